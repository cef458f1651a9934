#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class ChatWebContent;
class QStackedLayout;

// The support chat page: an app bar without title over an in-app web view of
// the installation's chat page. The view runs in a profile of its own that
// keeps nothing on disk, shows only web (http, https) pages of the chat's own
// site, and hands links to other sites to the system browser. The web engine
// is loaded when the first chat opens; a till that cannot load it shows the
// chat's error state.
class ChatScreenWebView : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Shown, Failed };

    explicit ChatScreenWebView(QWidget* parent = nullptr);
    ~ChatScreenWebView() override;

    // The chat page's address: the installation's support chat page.
    static QString chatAddress();
    // A web address the page may show: valid, http or https, with a host.
    static bool isWebAddress(const QUrl& url);

    State state() const { return state_; }
    // The in-app web view; none when the chat address was refused or the web
    // engine could not be loaded.
    ChatWebContent* webView() const { return web_.get(); }

    // The app bar's back: one page back in the chat, or closes the dialog
    // from its first page.
    void goBack();

signals:
    void stateChanged(ChatScreenWebView::State state);

private:
    void setState(State state);
    void showFailure();

    State state_ = State::Loading;
    QStackedLayout* body_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* failure_ = nullptr;
    std::unique_ptr<ChatWebContent> web_;
};

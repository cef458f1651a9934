// The support chat's web view, built as a module of its own and loaded when
// the chat first opens (see chat_web_content.h). Only Qt is linked here.
#include "modules/home/screens/chat/chat_web_content.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace QtWebEngineCore {
// The engine's own set-up of the OpenGL context its views share, which it
// runs as the application starts when it is linked into the program; loaded
// later, it is run here, before the first view.
Q_DECL_IMPORT void initialize();
} // namespace QtWebEngineCore

namespace {

// A window the chat page asks for (a link with a target): its first address
// goes to the system browser, then the page is gone.
class OutsideWindowPage : public QWebEnginePage {
public:
    OutsideWindowPage(QWebEngineProfile* profile, std::function<void(const QUrl&)> openOutside, QObject* parent)
        : QWebEnginePage(profile, parent), openOutside_(std::move(openOutside)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame) {
            if (isChatWebAddress(url)) openOutside_(url);
            else qWarning().noquote() << "The chat page asked to open a non-web address:" << url.scheme();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(const QUrl&)> openOutside_;
};

class ChatPage : public QWebEnginePage {
public:
    ChatPage(QWebEngineProfile* profile, const QUrl& home, std::function<void(const QUrl&)> openOutside,
             QObject* parent)
        : QWebEnginePage(profile, parent), home_(home), openOutside_(std::move(openOutside)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isMainFrame) {
            // Frames inside the chat page (its widgets) may come from other
            // sites, but never from the computer's own files or programs.
            const QString scheme = url.scheme();
            return isChatWebAddress(url) || scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
                   scheme == QLatin1String("blob");
        }
        if (!isChatWebAddress(url)) {
            qWarning().noquote() << "The chat page refused a non-web address:" << url.scheme();
            return false;
        }
        if (!isSameChatSite(url, home_)) {
            openOutside_(url);
            return false;
        }
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        return new OutsideWindowPage(profile(), openOutside_, this);
    }

private:
    QUrl home_;
    std::function<void(const QUrl&)> openOutside_;
};

class ChatWebView final : public ChatWebContent {
public:
    ChatWebView(QWidget* parent, const QUrl& home, Hooks hooks) : hooks_(std::move(hooks)) {
        // No name: the profile is kept in memory only, so nothing of the chat
        // (cookies, cache, storage) outlives the page or reaches the disk.
        profile_ = new QWebEngineProfile();
        view_ = new QWebEngineView(parent);
        view_->setPage(new ChatPage(profile_, home, hooks_.openOutside, view_));
        QObject::connect(view_->page(), &QWebEnginePage::loadingChanged, view_,
                         [this](const QWebEngineLoadingInfo& info) {
                             switch (info.status()) {
                             case QWebEngineLoadingInfo::LoadStartedStatus:
                                 hooks_.loading(Load::Started, 0, QString());
                                 break;
                             case QWebEngineLoadingInfo::LoadSucceededStatus:
                                 hooks_.loading(Load::Succeeded, 0, QString());
                                 break;
                             case QWebEngineLoadingInfo::LoadStoppedStatus:
                                 hooks_.loading(Load::Stopped, 0, QString());
                                 break;
                             case QWebEngineLoadingInfo::LoadFailedStatus:
                                 hooks_.loading(Load::Failed, info.errorCode(), info.errorString());
                                 break;
                             }
                         });
    }
    ~ChatWebView() override {
        // The page must be gone before its profile.
        delete view_;
        delete profile_;
    }

    QWidget* widget() const override { return view_; }
    void load(const QUrl& url) override {
        if (view_) view_->load(url);
    }
    void stop() override {
        if (view_) view_->stop();
    }
    bool onAPage() const override {
        return view_ && view_->history()->count() > 0 && view_->history()->currentItem().isValid();
    }
    bool canGoBack() const override { return view_ && view_->history()->canGoBack(); }
    void back() override {
        if (view_) view_->back();
    }
    QString title() const override { return view_ ? view_->title() : QString(); }
    QUrl url() const override { return view_ ? view_->url() : QUrl(); }
    void runJavaScript(const QString& script) override {
        if (view_) view_->page()->runJavaScript(script);
    }

private:
    Hooks hooks_;
    QPointer<QWebEngineProfile> profile_;
    QPointer<QWebEngineView> view_;
};

} // namespace

extern "C" Q_DECL_EXPORT void prepareChatWebContent() {
    if (!QOpenGLContext::globalShareContext()) QtWebEngineCore::initialize();
}

extern "C" Q_DECL_EXPORT ChatWebContent* createChatWebContent(QWidget* parent, const QUrl& home,
                                                              ChatWebContent::Hooks hooks) {
    prepareChatWebContent();
    return new ChatWebView(parent, home, std::move(hooks));
}

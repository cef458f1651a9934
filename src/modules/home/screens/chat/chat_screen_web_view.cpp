#include "modules/home/screens/chat/chat_screen_web_view.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_loading.h"
#include "common/components/text_view.h"
#include "common/controllers/common_controller.h"
#include "common/services/installation_settings.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QDebug>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// Chromium's code of a navigation that was stopped rather than failed: a
// refused link, or a page left before it finished.
constexpr int kChatNavigationAborted = -3;

int chatDefaultPort(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool chatSameSite(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           chatDefaultPort(a) == chatDefaultPort(b);
}

// Pages of other sites open in the system browser, never inside the till.
void openChatLinkOutside(const QUrl& url) {
    CommonController* common = registered<CommonController>();
    if (!common || !common->urlLauncher || !common->urlLauncher(url))
        qWarning().noquote() << "Could not launch " + url.toString();
}

// A window the chat page asks for (a link with a target): its first address
// goes to the system browser, then the page is gone.
class ChatOutsideWindowPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame) {
            if (ChatScreenWebView::isWebAddress(url)) openChatLinkOutside(url);
            else qWarning().noquote() << "The chat page asked to open a non-web address:" << url.scheme();
            deleteLater();
        }
        return false;
    }
};

class ChatWebPage : public QWebEnginePage {
public:
    ChatWebPage(QWebEngineProfile* profile, const QUrl& home, QObject* parent)
        : QWebEnginePage(profile, parent), home_(home) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isMainFrame) {
            // Frames inside the chat page (its widgets) may come from other
            // sites, but never from the computer's own files or programs.
            const QString scheme = url.scheme();
            return ChatScreenWebView::isWebAddress(url) || scheme == QLatin1String("about") ||
                   scheme == QLatin1String("data") || scheme == QLatin1String("blob");
        }
        if (!ChatScreenWebView::isWebAddress(url)) {
            qWarning().noquote() << "The chat page refused a non-web address:" << url.scheme();
            return false;
        }
        if (!chatSameSite(url, home_)) {
            openChatLinkOutside(url);
            return false;
        }
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return new ChatOutsideWindowPage(profile(), this); }

private:
    QUrl home_;
};

} // namespace

QString ChatScreenWebView::chatAddress() {
    return InstallationSettings::instance().supportChatUrl;
}

bool ChatScreenWebView::isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

ChatScreenWebView::ChatScreenWebView(QWidget* parent) : QWidget(parent) {
    const QUrl home(chatAddress(), QUrl::StrictMode);
    setObjectName(QStringLiteral("ChatScreenWebView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* appBar = new QWidget(this);
    appBar->setObjectName(QStringLiteral("chatAppBar"));
    appBar->setFixedHeight(48);
    auto* barRow = new QHBoxLayout(appBar);
    barRow->setContentsMargins(8, 0, 8, 0);
    auto* back = new BoxView();
    back->setObjectName(QStringLiteral("chatBack"));
    // The arrow points to the start of the reading direction: right in Arabic.
    back->bodyLayout()->addWidget(new IconView(AppIcons::kArrowBack, 24, AppColors::slate()));
    back->setPadding(Spacing::all(6));
    back->setCursor(Qt::PointingHandCursor);
    back->setOnTap([this] { goBack(); });
    barRow->addWidget(back, 0, Qt::AlignVCenter);
    barRow->addStretch(1);
    column->addWidget(appBar);

    auto* body = new QWidget(this);
    auto* cell = new QGridLayout(body);
    cell->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body, 1);

    failure_ = new QWidget(body);
    failure_->setObjectName(QStringLiteral("chatFailure"));
    auto* failureColumn = new QVBoxLayout(failure_);
    failureColumn->addStretch(1);
    auto* failureText =
        settings_dialogs::text(trKey(QStringLiteral("chat_not_opened_label")), 16, 700, QColor(), failure_);
    failureText->setObjectName(QStringLiteral("chatFailureText"));
    failureColumn->addWidget(failureText, 0, Qt::AlignHCenter);
    auto* address = settings_dialogs::text(chatAddress(), 13, 500, AppColors::muted(), failure_);
    address->setObjectName(QStringLiteral("chatAddress"));
    failureColumn->addWidget(address, 0, Qt::AlignHCenter);
    failureColumn->addStretch(1);
    cell->addWidget(failure_, 0, 0);
    failure_->hide();

    if (!isWebAddress(home)) {
        qWarning().noquote() << "The support chat address is not a web address:" << chatAddress();
        showFailure();
        return;
    }

    // No name: the profile is kept in memory only, so nothing of the chat
    // (cookies, cache, storage) outlives the page or reaches the disk.
    profile_ = new QWebEngineProfile(this);
    web_ = new QWebEngineView(body);
    web_->setObjectName(QStringLiteral("chatWebView"));
    web_->setPage(new ChatWebPage(profile_, home, web_));
    cell->addWidget(web_, 0, 0);

    loading_ = new ActivityIndicator(12, AppColors::mainBlue(), body);
    loading_->setObjectName(QStringLiteral("chatLoading"));
    cell->addWidget(loading_, 0, 0, Qt::AlignCenter);

    connect(web_->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            setState(State::Loading);
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            setState(State::Shown);
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            setState(web_->history()->count() > 0 && web_->history()->currentItem().isValid() ? State::Shown
                                                                                             : State::Failed);
            if (state_ == State::Failed) showFailure();
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (info.errorCode() == kChatNavigationAborted && web_->history()->currentItem().isValid()) {
                setState(State::Shown);
            } else {
                qWarning().noquote() << "The support chat page did not load:" << info.errorString();
                showFailure();
            }
            break;
        }
    });
    setState(State::Loading);
    web_->load(home);
}

ChatScreenWebView::~ChatScreenWebView() {
    // The page must be gone before its profile.
    delete web_;
    delete profile_;
}

QWebEngineView* ChatScreenWebView::webView() const {
    return web_;
}

void ChatScreenWebView::setState(State state) {
    if (failure_) failure_->setVisible(state == State::Failed);
    if (web_) web_->setVisible(state != State::Failed);
    if (loading_) loading_->setVisible(state == State::Loading);
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

void ChatScreenWebView::showFailure() {
    if (web_) web_->stop();
    setState(State::Failed);
}

void ChatScreenWebView::goBack() {
    if (web_ && web_->history()->canGoBack()) {
        web_->back();
        return;
    }
    if (Feedback* feedback = Feedback::instance()) feedback->closeDialog();
}

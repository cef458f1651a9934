/*
 * Builds the support chat page and keeps its three overlapping parts, the web view, the loading
 * mark and the failure text, in step with one state. The constructor checks the chat address,
 * loads the web engine's module and starts the page; a failure in the first two steps leaves the
 * page in its failed state without a web view. After that the module reports loading through a
 * hook, which setState turns into visibility and a stateChanged signal. Code that touches web_ or
 * loading_ outside the hook must therefore allow for null.
 */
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

#include "modules/home/screens/chat/chat_web_content.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGridLayout>
#include <QLibrary>
#include <QVBoxLayout>

namespace {

// Chromium's code of a navigation that was stopped rather than failed: a
// refused link, or a page left before it finished.
constexpr int kChatNavigationAborted = -3;

// Pages of other sites open in the system browser, never inside the till.
void openChatLinkOutside(const QUrl& url) {
    // The launcher is called inside this condition, so the warning covers three cases: no
    // controller, no launcher set, and a launcher that returned false.
    CommonController* common = registered<CommonController>();
    if (!common || !common->urlLauncher || !common->urlLauncher(url))
        qWarning().noquote() << "Could not launch " + url.toString();
}

// The message handler that was active before the module load; null outside that load.
// quietChatLoad is a plain function and cannot capture it, hence the global.
QtMessageHandler gChatLoadPassOn = nullptr;

// While the module loads and sets up, the engine's advice to set up its
// OpenGL context before the application is made is left out: loaded late on
// purpose, the module sets it up itself.
void quietChatLoad(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")) ||
         message == QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.")))
        return;
    // Messages other than the two above still reach the earlier handler, real load errors
    // included.
    if (gChatLoadPassOn) gChatLoadPassOn(type, context, message);
}

// The web view module's entry, loaded once, from the program's own folder;
// null (and said why) when it cannot be.
CreateChatWebContent chatWebModule() {
    // The static makes the outcome final, good or bad: after a failed load, later chats get the
    // same null entry without another try until the program restarts.
    static CreateChatWebContent entry = [] {
        // Kept loaded for the life of the till: the engine cannot be unloaded.
        auto* module = new QLibrary(QDir(QCoreApplication::applicationDirPath()).filePath(
            QString::fromLatin1(kChatWebModuleName)));
        gChatLoadPassOn = qInstallMessageHandler(quietChatLoad);
        const bool loaded = module->load();
        // The set-up runs while the quiet handler is still installed, because the advice it
        // filters can come from this step as well as from the load.
        if (loaded)
            if (auto prepare = reinterpret_cast<void (*)()>(module->resolve(kPrepareChatWebContent))) prepare();
        // The earlier handler goes back before the outcome is reported, so the warnings below take
        // the normal route.
        qInstallMessageHandler(gChatLoadPassOn);
        gChatLoadPassOn = nullptr;
        if (!loaded) {
            qWarning().noquote() << "The support chat's web view could not be loaded:" << module->errorString();
            return CreateChatWebContent(nullptr);
        }
        auto create = reinterpret_cast<CreateChatWebContent>(module->resolve(kCreateChatWebContent));
        if (!create) qWarning().noquote() << "The support chat's web view module has no entry:" << module->errorString();
        return create;
    }();
    return entry;
}

} // namespace

QString ChatScreenWebView::chatAddress() {
    return InstallationSettings::instance().supportChatUrl;
}

bool ChatScreenWebView::isWebAddress(const QUrl& url) {
    return isChatWebAddress(url);
}

ChatScreenWebView::ChatScreenWebView(QWidget* parent) : QWidget(parent) {
    // Strict parsing makes a malformed address an invalid QUrl instead of a repaired one, so the
    // isWebAddress check below refuses it.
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

    // The failure text, the web view and the loading mark share cell 0, 0 of this grid. The
    // loading mark is made last and so lies on top of the view, which stays visible while a page
    // loads.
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

    // The failure widgets are made before this check, so both early returns have something to
    // show. web_ and loading_ are still null there, which setState and showFailure allow for.
    if (!isWebAddress(home)) {
        qWarning().noquote() << "The support chat address is not a web address:" << chatAddress();
        showFailure();
        return;
    }

    const CreateChatWebContent create = chatWebModule();
    if (!create) {
        showFailure();
        return;
    }
    ChatWebContent::Hooks hooks;
    hooks.openOutside = openChatLinkOutside;
    // The hook uses web_ without a null check. That holds because loading begins with web_->load
    // at the end of the constructor, after web_ has been set.
    hooks.loading = [this](ChatWebContent::Load load, int errorCode, const QString& error) {
        switch (load) {
        case ChatWebContent::Load::Started:
            setState(State::Loading);
            break;
        case ChatWebContent::Load::Succeeded:
            setState(State::Shown);
            break;
        // A stop with a page still in the history keeps that page on screen; a stop before the
        // first page counts as a failure.
        case ChatWebContent::Load::Stopped:
            setState(web_->onAPage() ? State::Shown : State::Failed);
            if (state_ == State::Failed) showFailure();
            break;
        case ChatWebContent::Load::Failed:
            // Clicking a link to another site refuses the navigation in the view and can end here
            // with -3 while the chat page is still there, so that page is shown again. The same
            // code with no page loaded is a failure.
            if (errorCode == kChatNavigationAborted && web_->onAPage()) {
                setState(State::Shown);
            } else {
                qWarning().noquote() << "The support chat page did not load:" << error;
                showFailure();
            }
            break;
        }
    };
    web_.reset(create(body, home, std::move(hooks)));
    web_->widget()->setObjectName(QStringLiteral("chatWebView"));
    cell->addWidget(web_->widget(), 0, 0);

    loading_ = new ActivityIndicator(12, AppColors::mainBlue(), body);
    loading_->setObjectName(QStringLiteral("chatLoading"));
    cell->addWidget(loading_, 0, 0, Qt::AlignCenter);

    // state_ already starts as Loading, so this sets the visibility of the parts without emitting
    // stateChanged.
    setState(State::Loading);
    web_->load(home);
}

// The view and its profile go before the widgets they sit in.
ChatScreenWebView::~ChatScreenWebView() = default;

// Visibility is applied before the comparison with state_, so that a call repeating the current
// state still covers parts created since the last one. The signal is sent just on a real change. A
// failure inside the constructor is signalled before a caller can connect, so a caller has to read
// state() afterwards.
void ChatScreenWebView::setState(State state) {
    if (failure_) failure_->setVisible(state == State::Failed);
    if (web_ && web_->widget()) web_->widget()->setVisible(state != State::Failed);
    if (loading_) loading_->setVisible(state == State::Loading);
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

// Stops the view first, so a page still loading does not go on behind the failure text. Calling it
// when the state is already Failed emits no second signal.
void ChatScreenWebView::showFailure() {
    if (web_) web_->stop();
    setState(State::Failed);
}

// With no web view, as after a refused address, or on the first page of the history, back closes
// the dialog instead.
void ChatScreenWebView::goBack() {
    if (web_ && web_->canGoBack()) {
        web_->back();
        return;
    }
    if (Feedback* feedback = Feedback::instance()) feedback->closeDialog();
}

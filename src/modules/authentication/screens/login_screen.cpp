/*
 * Shows a short splash, then the sign-in screen, and runs the password sign-in behind it. The auth
 * controller holds the state that outlives the widgets: typed name and password, saved users, the
 * fast-login and loading flags. Typed text goes through two text holders into the controller, and
 * each rebuild reads it back from there. The controller's updates come back by tag: some replace
 * the whole card content, while "login" touches the button. A press of the button passes the
 * online test, then the checks for name, password and VPN, before the controller's login runs; its
 * completion callback does the landing.
 */
#include "modules/authentication/screens/login_screen.h"

#include "common/components/light_theme_hold.h"
#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/common_loading.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/services/feedback_routines.h"
#include "common/services/helpers.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/authentication/screens/animated_toggle.h"
#include "modules/authentication/screens/auth_widgets.h"
#include "modules/authentication/screens/password_input_text.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "routes/app_routes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

CommonController* common() {
    // Looked up on each call instead of being kept, so a controller registered later is found and
    // the callers must cope with null.
    auto& registry = Registry::instance();
    return registry.isRegistered<CommonController>() ? registry.find<CommonController>() : nullptr;
}

bool isOnline() {
    CommonController* c = common();
    // With no common controller there is no known connection state, and the till counts as online
    // so that the sign-in is not blocked.
    return c ? c->isOnline : true;
}

bool isMobile() {
    CommonController* c = common();
    return c ? c->isMobile : false;
}

QString loginText(const char* key) { return trKey(QString::fromLatin1(key)); }

// Drops white-space as it is typed or pasted.
InputFormatter noWhiteSpace() {
    // The formatter ignores the previous text and cleans the whole new one, so a pasted "ab c"
    // arrives as "abc" and leading or trailing blanks cannot end up in a name or password.
    return [](const QString&, const QString& typed) {
        QString kept = typed;
        kept.remove(QRegularExpression(QStringLiteral("\\s")));
        return kept;
    };
}

// One saved user: a tap picks it, a long press (or a right click) offers to
// delete it.
class SavedUserTile : public BoxView {
public:
    // The tile keeps its own copy of the user, so it does not depend on the controller's list
    // staying as it is. A user without a name gets an empty label.
    SavedUserTile(AuthController* auth, const LoginRequestModal& user) : auth_(auth), user_(user) {
        setObjectName(QStringLiteral("savedUserTile"));
        setProperty("userName", user.username.value_or(QStringLiteral("")));
        setFill(AppColors::white());
        setBorder(AppColors::argb(0xFFD5DCE6), 1);
        setRadius(10);
        setPadding(Spacing::all(4));
        // On a phone the width is 17% of the window, so a 400-pixel window gives a tile of 68;
        // elsewhere it is fixed at 85.
        const int width = isMobile() ? int(ViewMetrics::windowWidth() * 0.17) : 85;
        setBoxSize(width, 76);
        auto* column = new QWidget();
        auto* cl = new QVBoxLayout(column);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(2);
        bodyLayout()->addWidget(column);
        auto* icon = new IconView(QStringLiteral("person"), isMobile() ? 35 : 45, AppColors::muted());
        cl->addWidget(icon, 0, Qt::AlignHCenter);
        auto* name = new BodyText({.text = user.username.value_or(QStringLiteral("")), .padding = 0,
                                   .textAlign = TextAlign::Center, .color = AppColors::slate(), .maxLine = 1,
                                   .fontSize = ViewMetrics::windowWidth() >= 450 ? 12 : 10});
        name->setElide(true);
        cl->addWidget(name);
        setCursor(Qt::PointingHandCursor);
        // The timer makes the long press: a left press starts it, a release stops it, and if 600
        // ms pass first it fires once and asks about the deletion while the button is still down.
        press_.setSingleShot(true);
        press_.setInterval(600);
        QObject::connect(&press_, &QTimer::timeout, this, [this] {
            longPressed_ = true;
            askDelete();
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Cleared at each press; otherwise one long press would make the tile ignore the taps that
        // follow it.
        longPressed_ = false;
        if (event->button() == Qt::LeftButton) press_.start();
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        press_.stop();
        // A right click asks on release and never starts the timer. A left release picks the user
        // only if the long press has not fired and the pointer is still over the tile, so sliding
        // off cancels the tap.
        if (event->button() == Qt::RightButton) {
            askDelete();
        } else if (event->button() == Qt::LeftButton && !longPressed_ && rect().contains(event->pos())) {
            // Guard and user are copied into locals because the queued call must not reach back
            // into the tile, which may be gone by the time it runs.
            QPointer<AuthController> auth = auth_;
            const LoginRequestModal user = user_;
            // The strip is rebuilt by the pick; let this event finish first.
            QTimer::singleShot(0, auth, [auth, user] {
                if (auth) auth->selectSavedUser(user);
            });
        }
        event->accept();
    }

private:
    void askDelete() {
        // The answer can come after the strip was rebuilt and this tile destroyed, so the callback
        // captures the name and a guarded controller and never the tile itself.
        QPointer<AuthController> auth = auth_;
        const QString name = user_.username.value_or(QStringLiteral(""));
        AlertOptions options;
        options.okText = loginText("yes_label");
        options.cancelText = loginText("no_label");
        options.height = isMobile() ? 150 : 180;
        options.tapOutsideCloses = true;
        showAlert(QStringLiteral(""), loginText("Are_you_sure_you_want_to_delete_label") + name + questionMark(),
                  [auth, name] {
                      // The dialog is closed first and the deletion then runs on its own, so the
                      // question does not stay open while the deletion is in progress.
                      if (Feedback* f = feedback()) f->closeDialog();
                      if (auth) startDetached(auth->deleteSavedUser(name));
                  },
                  options);
    }

    QPointer<AuthController> auth_;
    LoginRequestModal user_;
    QTimer press_;
    bool longPressed_ = false;
};

} // namespace

// ---------------------------------------------------------------- splash

int& InitialLoadingScreen::delayMs() {
    // One value shared by all splash screens. It is read when a splash is constructed, so a change
    // has no effect on one already showing.
    static int ms = 1000;
    return ms;
}

InitialLoadingScreen::InitialLoadingScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InitialLoadingScreen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::mainBlue());
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* logoBox = new BoxView();
    logoBox->setFill(AppColors::white());
    logoBox->setRadius(16);
    logoBox->setPadding(Spacing::all(12));
    auto* logo = new QLabel();
    logo->setPixmap(AppIcons::asset(AppIcons::kLogoBlueAsset, QSize(200, 200)));
    logo->setAlignment(Qt::AlignCenter);
    logoBox->bodyLayout()->addWidget(logo);
    layout->addWidget(logoBox, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(new ActivityIndicator(10, AppColors::white()), 0, Qt::AlignHCenter);
    layout->addStretch();
    // The timer is bound to this widget, so a splash destroyed early does not navigate any more.
    // The route is tested when the time is up, not when the timer starts, because something else
    // may have opened the sign-in screen meanwhile.
    QTimer::singleShot(delayMs(), this, [] {
        Navigation* n = nav();
        if (n && n->currentRoute() != Routes::login) n->off(Routes::login);
    });
}

// ---------------------------------------------------------------- sign-in screen

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginScreen"));
    // Built in the light theme: a dark theme left from the last session (or
    // remembered at start) would draw light texts on the white card.
    holdLightTheme(this);
    auto& registry = Registry::instance();
    // The controller may be missing; the screen is still built then, with empty fields and without
    // saved users, which is why auth_ is tested before its uses below.
    auth_ = registry.isRegistered<AuthController>() ? registry.find<AuthController>() : nullptr;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::argb(0xFFE8EFF7));
    setPalette(pal);

    // The holders belong to the screen and not to the content, so they survive each rebuild while
    // the fields bound to them are replaced.
    userText_ = new TextHolder(this);
    passwordText_ = new TextHolder(this);
    // These two connections are made before any form exists. Qt calls slots in the order of
    // connection, so the form's own handlers for the same signals find the controller already
    // updated.
    connect(userText_, &TextHolder::textChanged, this, [this](const QString& t) {
        if (auth_) auth_->userName = t;
    });
    connect(passwordText_, &TextHolder::textChanged, this, [this](const QString& t) {
        if (auth_) auth_->passwordController = t;
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 24, 16, 24);
    outer->setSpacing(12);
    // The header: the logo with the name of the till under it.
    outer->addWidget(brandHeader(QSize(170, 60), 14), 0, Qt::AlignHCenter);

    // The card takes the window's width up to 460, so a phone-wide window
    // shows all of it.
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("loginCard"));
    card->setFill(AppColors::white());
    card->setRadius(16);
    card->setPadding(Spacing::all(16));
    card->setMaximumWidth(460);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The scroll area stays for the life of the screen; a rebuild exchanges only the widget inside
    // it.
    scroll_ = new QScrollArea();
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    card->bodyLayout()->addWidget(scroll_);
    outer->addWidget(card, 1, Qt::AlignHCenter);

    if (auth_) {
        // These tags can change which parts are shown, such as the strip or the choice between
        // form and fast login, so they lead to a full rebuild.
        onUpdate(auth_, {QStringLiteral("login-scroll"), QStringLiteral("switch-user"), QStringLiteral("finger-auth")},
                 this, [this] { scheduleRebuild(); });
        // The "login" tag leaves the form standing and exchanges only the button, so the fields
        // are not replaced when a sign-in starts or ends.
        onUpdate(auth_, {QStringLiteral("login")}, this, [this] {
            // The field follows a password the sign-in refused and took away.
            if (auth_ && auth_->passwordController.isEmpty() && !passwordText_->text().isEmpty())
                passwordText_->setText(QString());
            refreshLoginButton();
        });
    }
    // The texts are translated at the moment the widgets are made, so a change of language needs
    // new widgets.
    if (registry.isRegistered<LanguageController>())
        onUpdate(registry.find<LanguageController>(), {QStringLiteral("language")}, this, [this] { scheduleRebuild(); });
    rebuild();
}

void LoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen opens with the keyboard in the user name field.
    QPointer<LoginScreen> self(this);
    // Put off until the show event has been handled. Focus already inside this screen is left
    // where it is, and with the fast-login panel there is no user field to focus.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible() || !self->userField_) return;
        QWidget* focused = self->window()->focusWidget();
        if (focused && self->isAncestorOf(focused)) return;
        self->userField_->setFocus(Qt::OtherFocusReason);
    });
}

void LoginScreen::mousePressEvent(QMouseEvent* event) {
    // A tap outside a field removes the keyboard focus.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void LoginScreen::scheduleRebuild() {
    // Requests made before the queued rebuild runs are merged into it. Running from the event loop
    // also matters because a rebuild destroys the old content, and the request may come from a
    // click handler of a widget in that content.
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a request made from then on is queued again and not lost.
        rebuildQueued_ = false;
        rebuild();
    });
}

void LoginScreen::rebuild() {
    // A field that has the keyboard keeps it across the rebuild.
    QWidget* focused = window()->focusWidget();
    // Both answers are worked out before the old content is hidden, because hiding a focused field
    // takes its focus away.
    const bool userHadFocus = userField_ && focused == userField_;
    const bool passwordHadFocus = passwordField_ && focused == passwordField_;
    // The slot is a plain pointer into the content about to be destroyed, so it is cleared here;
    // only buildForm sets it again.
    buttonSlot_ = nullptr;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget();
    content_->setAutoFillBackground(true);
    QPalette white = content_->palette();
    white.setColor(QPalette::Window, AppColors::white());
    content_->setPalette(white);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // 1. The language toggle, at the left edge in both languages.
    auto* toggleRow = new QHBoxLayout();
    // Without a language controller Arabic is assumed, the same fallback that loginbuttonPress
    // uses for the request.
    const int languageId = Registry::instance().isRegistered<LanguageController>()
                               ? Registry::instance().find<LanguageController>()->languageId
                               : LanguageController::kArabicId;
    auto* toggle = new AnimatedToggle({QStringLiteral("العربية"), QStringLiteral("English")}, languageId, [] {
        auto& registry = Registry::instance();
        if (registry.isRegistered<LanguageController>())
            startDetached(registry.find<LanguageController>()->switchLanguage());
    });
    toggle->setObjectName(QStringLiteral("languageToggle"));
    toggleRow->setDirection(QBoxLayout::LeftToRight);
    toggleRow->addWidget(toggle);
    toggleRow->addStretch();
    auto* toggleHolder = new QWidget();
    // A horizontal layout is mirrored when its widget runs right to left, whatever direction the
    // layout itself is given. Fixing the direction on the holder is what keeps the toggle at the
    // left in Arabic.
    toggleHolder->setLayoutDirection(Qt::LeftToRight);
    toggleHolder->setLayout(toggleRow);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toggleHolder);
    // 2. The saved users.
    layout->addWidget(buildStrip());
    // 3. The form, or the fast-login panel.
    if (auth_ && auth_->isFastLogin) layout->addWidget(buildFastLoginTile());
    else layout->addWidget(buildForm());
    // 4. Room for an on-screen keyboard.
    if (auth_ && auth_->isKeyboardVisible()) layout->addSpacing(150);
    layout->addStretch();
    // The scroll area takes ownership of the new content and destroys the previous one here, which
    // also empties the guarded field pointers that still referred to it.
    scroll_->setWidget(content_);
    refreshLoginButton();
    // Focus can only be given back now that the new fields stand in the window. If the fast-login
    // panel has replaced the form, the pointers are null and nothing is focused.
    if (userHadFocus && userField_) userField_->setFocus(Qt::OtherFocusReason);
    if (passwordHadFocus && passwordField_) passwordField_->setFocus(Qt::OtherFocusReason);
}

QWidget* LoginScreen::buildStrip() {
    auto* strip = new QScrollArea();
    strip->setObjectName(QStringLiteral("savedUserStrip"));
    // With no saved users the strip stays in the layout at height 0. Otherwise 86 leaves 10 pixels
    // beyond the 76 of a tile.
    strip->setFixedHeight(auth_ && !auth_->savedUsers.isEmpty() ? 86 : 0);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    auto* row = new QWidget();
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(8);
    if (auth_)
        for (const LoginRequestModal& user : auth_->savedUsers) rl->addWidget(new SavedUserTile(auth_, user));
    rl->addStretch();
    strip->setWidget(row);
    return strip;
}

QWidget* LoginScreen::buildForm() {
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("loginForm"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new BodyText({.text = loginText("login_title"), .padding = 0, .textAlign = TextAlign::Center,
                                    .color = AppColors::slate(), .maxLine = 2, .fontSize = 20}));
    {
        // The previous form is still alive here and its handlers are still connected. Blocking the
        // signals keeps this refill from the controller from counting as typing, which could write
        // back into the controller or clear savedPasswordFor.
        const QSignalBlocker b1(userText_);
        const QSignalBlocker b2(passwordText_);
        userText_->setText(auth_ ? auth_->userName : QString());
        passwordText_->setText(auth_ ? auth_->passwordController : QString());
    }
    InputText::Params up;
    up.prefixIcon = QStringLiteral("mail");
    up.controller = userText_;
    up.maxLength = 40;
    up.color = AppColors::white();
    up.inputFormatters = {noWhiteSpace()};
    auto* user = new InputText(loginText("user_name_label"), up);
    user->setObjectName(QStringLiteral("userNameField"));
    userField_ = user->lineEdit();
    layout->addWidget(user, 0, Qt::AlignHCenter);
    // The form's new-user link shows only with one to three saved users and
    // both fields filled; a user whose name is typed again loses the stored
    // password.
    connect(userText_, &TextHolder::textChanged, form, [this] {
        // The controller already holds the new name at this point. If savedPasswordFor is "till1",
        // deleting the last character gives "till" and clears it; typing the "1" again does not
        // bring it back. The form is the context, so the handler ends with it.
        if (auth_ && auth_->userName != auth_->savedPasswordFor) auth_->savedPasswordFor = QStringLiteral("");
    });
    auto* password = new PasswordInputText(passwordText_, loginText("password_label"),
                                           {.inputFormatters = {noWhiteSpace()}, .onSubmit = [this] {
                                                // Enter signs in without the online test of the button.
                                                if (auth_) startDetached(loginbuttonPress(auth_));
                                            }});
    password->setObjectName(QStringLiteral("passwordField"));
    passwordField_ = password->lineEdit();
    layout->addWidget(password, 0, Qt::AlignHCenter);

    auto* links = new QHBoxLayout();
    // The state is cleared first and announced afterwards, because the rebuild that follows fills
    // the fields from the controller.
    auto* newUser = new LinkText(loginText("new_user_login_label"), QStringLiteral("person"), [this] {
        if (!auth_) return;
        auth_->userName = QStringLiteral("");
        auth_->passwordController = QStringLiteral("");
        auth_->savedPasswordFor = QStringLiteral("");
        auth_->update({QStringLiteral("switch-user"), QStringLiteral("login-scroll")});
    });
    newUser->setObjectName(QStringLiteral("newUserLink"));
    auto refreshNewUser = [this, newUser] {
        if (!auth_) return;
        // With no saved user, or with four, the link stays hidden even when both fields are
        // filled. The password test uses formPassword, the value a sign-in would send, and not the
        // text of the field.
        const int saved = int(auth_->savedUsers.size());
        const bool filled = !auth_->userName.isEmpty() && !auth_->formPassword().isEmpty();
        newUser->setVisible(saved >= 1 && saved <= 3 && filled);
    };
    // The link is the context of both connections, so they end with it and a later change of text
    // cannot reach a destroyed link.
    connect(userText_, &TextHolder::textChanged, newUser, refreshNewUser);
    connect(passwordText_, &TextHolder::textChanged, newUser, refreshNewUser);
    refreshNewUser();
    links->addWidget(newUser);
    links->addStretch();
    auto* forgot = new LinkText(loginText("forgot_password_label"), QString(), [] {
        // The reset needs the backend to send a code, so offline the tap gives a message and does
        // not open the screen.
        if (isOnline()) {
            if (Navigation* n = nav()) n->to(Routes::login + Routes::forgetPassword);
        } else {
            showOKtoast(loginText("you_are_offline_label"), {.toastType = ToastType::FAILED});
        }
    });
    forgot->setObjectName(QStringLiteral("forgotLink"));
    links->addWidget(forgot);
    layout->addLayout(links);

    // Left empty here; refreshLoginButton fills it once the content is in place and later swaps
    // the button in it without touching the fields.
    buttonSlot_ = new QWidget();
    auto* bl = new QVBoxLayout(buttonSlot_);
    bl->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttonSlot_, 0, Qt::AlignHCenter);

    auto* support = new LinkText(loginText("support_center_label"), QString(), [] {
        if (CommonController* c = common()) c->onPressedWindows();
    });
    support->setObjectName(QStringLiteral("supportLink"));
    layout->addWidget(support, 0, Qt::AlignHCenter);
    return form;
}

void LoginScreen::refreshLoginButton() {
    if (!buttonSlot_) {
        // The fast-login panel shows the sign-in's progress itself.
        if (auth_ && auth_->isFastLogin) scheduleRebuild();
        return;
    }
    QLayout* bl = buttonSlot_->layout();
    // Taking an item out of a layout does not delete its widget, so both need handling. The widget
    // is hidden at once so that old and new do not show together, but deleted later because this
    // can run inside the old button's own click handler.
    while (QLayoutItem* item = bl->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // During a sign-in the loading button takes the place of the real one, so there is nothing to
    // press a second time.
    if (auth_ && auth_->isLoading) {
        auto* busy = new PrimaryLoadingButton({.height = 45, .radius = 8, .color = AppColors::mainBlue()});
        busy->setObjectName(QStringLiteral("loginBusy"));
        bl->addWidget(busy);
    } else {
        auto* button = new PrimaryButton({.height = 45, .radius = 8, .width = 380, .text = loginText("login_button_label"),
                                          .color = AppColors::mainBlue(), .textColor = {}, .onClick = [this] {
                                              pressLogin();
                                          }});
        button->setObjectName(QStringLiteral("loginButton"));
        bl->addWidget(button);
    }
}

void LoginScreen::pressLogin() {
    // Catches a press that arrives after loading has begun but before the button has been
    // exchanged.
    if (!auth_ || auth_->isLoading) return;
    if (!isOnline()) {
        showOKtoast(loginText("you_are_offline_label"), {.title = loginText("error_label"), .toastType = ToastType::FAILED});
        return;
    }
    startDetached(loginbuttonPress(auth_));
}

QCoro::Task<> LoginScreen::loginbuttonPress(AuthController* authPtr) {
    // This is a static coroutine that may outlive the screen, so it works only with the
    // controller, and through a guard that turns null if the controller is destroyed while it is
    // suspended.
    QPointer<AuthController> auth(authPtr);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    if (!auth) co_return;
    // The name is checked before the password, so with both missing one message appears and not
    // two.
    if (auth->userName.isEmpty()) {
        showOKtoast(loginText("user_is_required"), {.title = loginText("field_missing"), .toastType = ToastType::FAILED});
        co_return;
    }
    const QString password = auth->formPassword();
    if (password.isEmpty()) {
        showOKtoast(loginText("password_is_required"), {.title = loginText("field_missing"), .toastType = ToastType::FAILED});
        co_return;
    }
    LoginRequestModal request;
    request.grantType = QStringLiteral("password");
    request.username = auth->userName;
    request.password = password;
    // The language is read when the sign-in is pressed, so the request carries the one in force
    // then.
    const int languageId = Registry::instance().isRegistered<LanguageController>()
                               ? Registry::instance().find<LanguageController>()->languageId
                               : LanguageController::kArabicId;
    request.languageId = QString::number(languageId);
    request.fingerEnabled = QStringLiteral("N");
    request.rememberMe = QStringLiteral("N");
    const bool vpn = co_await isVpnActive();
    // The controller can disappear while the VPN check is pending, so the guard is tested again
    // before anything else uses it.
    if (!auth) co_return;
    // An active VPN ends the attempt after the warning; no login request is made.
    if (vpn) {
        co_await showVPActiveWarning();
        co_return;
    }
    // Called with the result of the login. On failure it does nothing, and on success it passes
    // openDay on to the landing, which runs detached. The guard is needed because the controller
    // may be gone by then.
    const LoginCompletion completion = [auth](bool ok, QString, bool openDay) {
        if (!auth || !ok) return;
        startDetached(auth->landAfterSignIn(openDay));
    };
    co_await auth->login(request, completion);
}

// ---------------------------------------------------------------- fast login

FastLoginTile::FastLoginTile(AuthController* authPtr, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fastLoginPanel"));
    // The handlers below capture this guard by value and not the panel, since a rebuild replaces
    // the panel while the controller lives on.
    QPointer<AuthController> auth(authPtr);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(new BodyText({.text = loginText("login_title"), .padding = 0, .textAlign = TextAlign::Center,
                                    .color = AppColors::slate(), .maxLine = 2, .fontSize = 20}));
    layout->addWidget(new BodyText({.text = auth ? auth->fastLoginUserName : QString(), .padding = 0,
                                    .textAlign = TextAlign::Center, .color = AppColors::mainBlue(), .maxLine = 1,
                                    .fontSize = 16}));
    // Fast login knows only a user name, so the saved user is searched for by that name. The first
    // match is verified and the search stops; with no match the tap does nothing, and a tap during
    // a sign-in is ignored.
    auto startFinger = [auth] {
        if (!auth || auth->isLoading) return;
        for (const LoginRequestModal& user : auth->savedUsers)
            if (user.username == auth->fastLoginUserName) {
                startDetached(auth->fingerAuthenticationCheck(user));
                return;
            }
    };
    auto* verify = new BoxView();
    verify->setObjectName(QStringLiteral("fingerButton"));
    verify->bodyLayout()->setSpacing(6);
    // The choice is made once, at construction. The panel does not follow the loading flag by
    // itself; a new panel has to be built to show the change.
    if (auth && auth->isLoading) verify->bodyLayout()->addWidget(new ActivityIndicator(10, AppColors::mainBlue()), 0, Qt::AlignHCenter);
    else verify->bodyLayout()->addWidget(new IconView(QStringLiteral("fingerprint"), 70, AppColors::mainBlue()), 0, Qt::AlignHCenter);
    verify->bodyLayout()->addWidget(new BodyText({.text = loginText("fast_login_label"), .padding = 0,
                                                  .textAlign = TextAlign::Center, .color = AppColors::slate(),
                                                  .maxLine = 1, .fontSize = 14}));
    verify->setOnTap(startFinger);
    layout->addWidget(verify, 0, Qt::AlignHCenter);
    auto* newUser = new LinkText(loginText("new_user_login_label"), QStringLiteral("person"), [auth] {
        if (!auth) return;
        auth->userName = QStringLiteral("");
        auth->passwordController = QStringLiteral("");
        auth->savedPasswordFor = QStringLiteral("");
        // This must be set before the update, because the rebuild it triggers reads the flag to
        // choose between this panel and the form.
        auth->isFastLogin = false;
        auth->update({QStringLiteral("switch-user"), QStringLiteral("finger-auth"), QStringLiteral("login-scroll")});
    });
    newUser->setObjectName(QStringLiteral("fastNewUserLink"));
    layout->addWidget(newUser, 0, Qt::AlignHCenter);
}

// Made without a parent; adding it to the layout in rebuild hands it over to the content, with
// which it is destroyed.
QWidget* LoginScreen::buildFastLoginTile() { return new FastLoginTile(auth_); }

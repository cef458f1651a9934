/*
 * Runs the two steps of a password reset: the first screen sends the user name, the second takes
 * the code and a new password. The steps share their state through the authentication controller,
 * from which the second screen reads the user name and the transaction number. Both screens listen
 * for the controller's "forgot" update and then rebuild the contents of small slot widgets, so a
 * button gives way to a loading one while a request runs. The second screen also has a timer that
 * redraws the resend countdown until a link takes its place.
 */
#include "modules/authentication/screens/forgot_password_screens.h"

#include "common/components/light_theme_hold.h"
#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/texts.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/authentication/screens/auth_widgets.h"
#include "modules/authentication/screens/password_input_text.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString tk(const char* key) { return trKey(QString::fromLatin1(key)); }

// Null when no controller is registered; the screens still build then, and their actions return
// early.
AuthController* authController() {
    auto& registry = Registry::instance();
    return registry.isRegistered<AuthController>() ? registry.find<AuthController>() : nullptr;
}

// Inside the screens' own functions `clearFocus()` is the screen's own (which
// holds no focus): the field being typed in is the one to leave.
void dropInputFocus() {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
}

void forgotFailed(const char* titleKey, const char* textKey) {
    showOKtoast(tk(textKey), {.title = tk(titleKey), .toastType = ToastType::FAILED});
}

// The page under both reset screens: white, scrolling, centred column.
QVBoxLayout* page(QWidget* screen) {
    holdLightTheme(screen);
    // A child widget does not paint its palette's window colour unless this is on, so the white
    // set below depends on it.
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, AppColors::white());
    screen->setPalette(pal);
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the size of the viewport, so the stretch the screens add at the end has
    // room to take, and scrolling starts once the content is taller.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    scroll->setWidget(body);
    layout->addWidget(resetScreenHeader());
    return layout;
}

QWidget* busyOrButton(bool busy, const QString& text, const QString& name, std::function<void()> onClick) {
    // While busy the click handler is dropped, so the button cannot start a second request. The
    // object name tells the two states apart, as "submitButton" and "submitButtonBusy".
    if (busy) {
        auto* w = new PrimaryLoadingButton({.height = 45, .radius = 8, .color = AppColors::mainBlue()});
        w->setObjectName(name + QStringLiteral("Busy"));
        return w;
    }
    auto* b = new PrimaryButton({.height = 45, .radius = 8, .width = 380, .text = text,
                                 .color = AppColors::mainBlue(), .textColor = {}, .onClick = std::move(onClick)});
    b->setObjectName(name);
    return b;
}

// Empties the slot and puts the new content in; null content leaves it empty. The slot must
// already have a layout, as those from newSlot() do.
void replaceIn(QWidget* slot, QWidget* content) {
    QLayout* l = slot->layout();
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, because the old widget may be the button whose
            // click is still being handled. Hiding it first keeps it from showing beside its
            // replacement.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    if (content) l->addWidget(content);
}

QWidget* newSlot() {
    auto* slot = new QWidget();
    auto* l = new QVBoxLayout(slot);
    l->setContentsMargins(0, 0, 0, 0);
    return slot;
}
} // namespace

// ---------------------------------------------------------------- user name

ForgotPasswordScreen::ForgotPasswordScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ForgotPasswordScreen"));
    auth_ = authController();
    QVBoxLayout* layout = page(this);
    layout->addWidget(new BodyText({.text = tk("forgot_password_label"), .padding = 0, .textAlign = TextAlign::Center,
                                    .color = AppColors::slate(), .maxLine = 2, .fontSize = 22}));
    layout->addWidget(new BodyText({.text = tk("forgot_description_label"), .padding = 0,
                                    .textAlign = TextAlign::Center, .color = AppColors::muted(), .maxLine = 3,
                                    .fontSize = 14}));
    userText_ = new TextHolder(this);
    InputText::Params p;
    p.prefixIcon = QStringLiteral("mail");
    p.controller = userText_;
    p.maxLength = 40;
    p.color = AppColors::white();
    auto* user = new InputText(tk("user_name_label"), p);
    user->setObjectName(QStringLiteral("forgotUserField"));
    // Enter sends the name, as the button does.
    user->setOnSubmit([this] {
        // Enter does not pass through the button, so the swap to the loading button does not stop
        // it; a running request has to be checked here as well.
        if (!auth_ || auth_->isLoading) return;
        submit();
    });
    layout->addWidget(user, 0, Qt::AlignHCenter);
    buttonSlot_ = newSlot();
    layout->addWidget(buttonSlot_, 0, Qt::AlignHCenter);
    layout->addStretch();
    // The slot must exist before this, since the handler fills it. The direct call below shows the
    // first button without waiting for an update.
    if (auth_) onUpdate(auth_, {QStringLiteral("forgot")}, this, [this] { refreshButton(); });
    refreshButton();
}

// A press that no child has taken ends up here, so a tap on the empty page leaves the input field.
void ForgotPasswordScreen::mousePressEvent(QMouseEvent* event) {
    dropInputFocus();
    QWidget::mousePressEvent(event);
}

void ForgotPasswordScreen::refreshButton() {
    replaceIn(buttonSlot_, busyOrButton(auth_ && auth_->isLoading, tk("submit_label"), QStringLiteral("submitButton"),
                                        [this] { submit(); }));
}

void ForgotPasswordScreen::submit() {
    if (!auth_) return;
    // The code screen shows neither countdown nor link while this flag is set, so a mark left from
    // an earlier reset is cleared before a new one starts.
    auth_->isOtpResent = false;
    dropInputFocus();
    const QString name = userText_->text();
    if (name.isEmpty()) {
        forgotFailed("field_missing_label", "user_is_required");
        return;
    }
    ForgotRequestModel request;
    request.userName = name;
    startDetached(auth_->forgotPassword(request));
}

// ---------------------------------------------------------------- code

QString ForgotOTPScreen::resendClock(qint64 secondsLeft) {
    // A time already past counts as zero. 30 gives "00:30" and 95 gives "01:35"; two digits are
    // the least width, so 6000 gives "100:00".
    const qint64 seconds = qMax<qint64>(0, secondsLeft);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Returned by reference, so a caller can change the wait. A screen reads it once when built, so a
// change reaches only screens made later.
qint64& ForgotOTPScreen::resendDelayMs() {
    static qint64 ms = 30000;
    return ms;
}

ForgotOTPScreen::ForgotOTPScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ForgotOTPScreen"));
    auth_ = authController();
    // A fixed end time rather than a count of ticks: a late tick delays the redraw but does not
    // lengthen the wait.
    resendTime_ = QDateTime::currentDateTime().addMSecs(resendDelayMs());
    QVBoxLayout* layout = page(this);
    auto* title = new BodyText({.text = QStringLiteral("P O S"), .padding = 0, .textAlign = TextAlign::Center,
                                .color = AppColors::slate(), .maxLine = 1, .fontSize = 22});
    layout->addWidget(title);
    layout->addWidget(new BodyText({.text = tk("forgot_pass_hint"), .padding = 0, .textAlign = TextAlign::Center,
                                    .color = AppColors::muted(), .maxLine = 3, .fontSize = 14}));
    // Six digits; the code counts only once all six are there.
    otp_ = new QLineEdit();
    otp_->setObjectName(QStringLiteral("otpField"));
    otp_->setMaxLength(6);
    // Zero to six digits are allowed so that the code can be typed piece by piece; codeText() is
    // what asks for all six. By default \d matches 0 to 9 alone, so Arabic-Indic digits are
    // refused.
    otp_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), otp_));
    otp_->setInputMethodHints(Qt::ImhDigitsOnly);
    otp_->setAlignment(Qt::AlignCenter);
    // Keeps the digits in left to right order when the application runs in Arabic.
    otp_->setLayoutDirection(Qt::LeftToRight);
    otp_->setPlaceholderText(QStringLiteral("– – – – – –"));
    otp_->setFixedSize(260, 52);
    QFont f = otp_->font();
    f.setPixelSize(24);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 14);
    otp_->setFont(f);
    otp_->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #9096B1;border-radius:8px;background:white;}"));
    layout->addWidget(otp_, 0, Qt::AlignHCenter);
    resendSlot_ = newSlot();
    layout->addWidget(resendSlot_, 0, Qt::AlignHCenter);

    password_ = new TextHolder(this);
    confirm_ = new TextHolder(this);
    auto* pw = new PasswordInputText(password_, tk("password_label"), {});
    pw->setObjectName(QStringLiteral("newPasswordField"));
    layout->addWidget(pw, 0, Qt::AlignHCenter);
    auto* cf = new PasswordInputText(confirm_, tk("confirm_password_label"), {});
    cf->setObjectName(QStringLiteral("confirmPasswordField"));
    layout->addWidget(cf, 0, Qt::AlignHCenter);
    buttonSlot_ = newSlot();
    layout->addWidget(buttonSlot_, 0, Qt::AlignHCenter);
    layout->addStretch();

    // Must be made before the first refresh below, which may already stop it.
    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, [this] { refreshResend(); });
    tick_->start();
    if (auth_) onUpdate(auth_, {QStringLiteral("forgot")}, this, [this] { refreshForgotRegion(); });
    refreshForgotRegion();
}

void ForgotOTPScreen::mousePressEvent(QMouseEvent* event) {
    dropInputFocus();
    QWidget::mousePressEvent(event);
}

// Gives the code or an empty string, so callers test for empty: "12345" gives an empty string,
// "123456" gives itself.
QString ForgotOTPScreen::codeText() const {
    const QString code = otp_->text();
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    return sixDigits.match(code).hasMatch() ? code : QString();
}

void ForgotOTPScreen::refreshForgotRegion() {
    refreshResend();
    replaceIn(buttonSlot_, busyOrButton(auth_ && auth_->isLoading, tk("continue_label"),
                                        QStringLiteral("continueButton"), [this] { pressContinue(); }));
}

// Picks one of three states for the slot: empty, countdown or link. It runs on each tick and on
// each "forgot" update, so it has to bear being called again in the same state.
void ForgotOTPScreen::refreshResend() {
    if (!auth_ || auth_->isOtpResent) {
        replaceIn(resendSlot_, nullptr);
        // After a resend there is nothing left to count, and nothing here starts the timer again.
        tick_->stop();
        return;
    }
    const qint64 left = QDateTime::currentDateTime().msecsTo(resendTime_);
    if (left > 0) {
        // Rounds up to whole seconds: 29400 ms left shows "00:30" and 1 ms shows "00:01", so the
        // countdown does not reach "00:00" before the link appears.
        const QString clock = resendClock((left + 999) / 1000);
        auto* countdown = new BodyText({.text = tk("resend_in_x_sec") + QStringLiteral(" ") + clock, .padding = 0,
                                        .textAlign = TextAlign::Center, .color = AppColors::muted(), .maxLine = 1,
                                        .fontSize = 13});
        countdown->setObjectName(QStringLiteral("resendCountdown"));
        replaceIn(resendSlot_, countdown);
        return;
    }
    tick_->stop();
    // Later updates still come here after the timer has stopped; a link already in place is kept
    // instead of being rebuilt.
    if (resendSlot_->findChild<QWidget*>(QStringLiteral("resendLink"))) return;
    auto* link = new LinkText(tk("resend_label"), QString(), [this] {
        if (!auth_) return;
        dropInputFocus();
        ReSendOtpRequestModel request;
        // Read at the tap and not when the link is built, so it is the number the controller holds
        // at that moment.
        request.smsTxnNo = auth_->sendOtpResponse.smsTxnNo;
        startDetached(auth_->reSendOTP(request));
    });
    link->setObjectName(QStringLiteral("resendLink"));
    replaceIn(resendSlot_, link);
}

// The checks run in order and the first that fails shows its message and ends the press, so one
// press gives at most one message and sends nothing incomplete.
void ForgotOTPScreen::pressContinue() {
    if (!auth_) return;
    dropInputFocus();
    const QString code = codeText();
    if (code.isEmpty()) {
        forgotFailed("field_missing_label", "otp_is_required");
        return;
    }
    if (password_->text().isEmpty()) {
        forgotFailed("field_missing_label", "password_is_required");
        return;
    }
    if (password_->text() != confirm_->text()) {
        forgotFailed("error_label", "password_confirm_do_not_match");
        return;
    }
    SetNewPasswordRequestModel request;
    // The name is not asked for again. It comes from the request kept in the controller, and the
    // transaction number from the kept reply, so both must be there before this screen is used.
    request.userName = auth_->forgotRequest.userName;
    request.password = password_->text();
    request.smsTxnNo = auth_->sendOtpResponse.smsTxnNo;
    request.otp = code;
    startDetached(auth_->setNewPassword(request));
}

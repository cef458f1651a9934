/*
 * Shows the change password dialog and sends the change. Opening it clears three shared text
 * holders and builds the form around them; the update button starts a coroutine that checks the
 * texts, awaits the auth controller and clears them again. The texts live outside the widgets
 * because each "reset_boxes" update builds the form anew, as a tap on an eye does. The
 * "back-change-password" and "changepassword" updates redraw single buttons only.
 */
#include "modules/home/screens/sub_screens/change_password_alert.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/screens/sub_screens/change_password_input_text.h"
#include "modules/home/screens/sub_screens/home_settings_alert.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

namespace {

namespace sd = settings_dialogs;

// On while a request is out, so that a second start returns at once. It belongs to the file and
// not to a dialog, so closing and reopening the dialog does not lift it.
bool updateRunning = false;

void failedCheck(const char* key) {
    showOKtoast(trKey(QString::fromLatin1(key)),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

// One labelled password field whose eye flips flag.
void addField(QVBoxLayout* column, const char* labelKey, const char* name, TextHolder* entry, bool CommonController::*flag,
              QWidget* parent) {
    CommonController* common = registered<CommonController>();
    // The member pointer lets one function serve the three fields, each with its own flag. Without
    // a common controller the text starts hidden.
    const bool hidden = common ? common->*flag : true;
    column->addWidget(sd::heading(trKey(QString::fromLatin1(labelKey)), parent));
    auto* field = new ChangePasswordInputText({.fillColor = AppColors::white(),
                                               .controller = entry,
                                               .hidden = hidden,
                                               .onEyeTap = [flag] {
                                                   CommonController* c = registered<CommonController>();
                                                   if (!c) return;
                                                   c->*flag = !(c->*flag);
                                                   // Rebuilds the whole form, which is how the field
                                                   // gets its new hidden state and the other eye icon.
                                                   // What was typed survives, as it is kept in the
                                                   // TextHolder.
                                                   c->update({QStringLiteral("reset_boxes")});
                                               },
                                               .eyeIcon = hidden ? QStringLiteral("eye") : QStringLiteral("eye_off"),
                                               .hint = QStringLiteral(""),
                                               .textColor = {}},
                                              parent);
    field->setObjectName(QString::fromLatin1(name));
    // The field itself reads left to right; it stands under its label, at the
    // start of the dialog's reading direction.
    column->addWidget(field, 0, layoutIsRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    column->addSpacing(6);
}

QWidget* button(const char* key, const QColor& color, const char* name, std::function<void()> onClick) {
    auto* b = new SecondaryColoredButton({.height = 42,
                                          .radius = 8,
                                          .text = trKey(QString::fromLatin1(key)),
                                          .padding = Spacing::h(22),
                                          .color = color,
                                          .onClick = std::move(onClick)});
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Empties the texts but keeps the holders, so fields that are bound to them stay valid.
void ChangePasswordEntries::clear() {
    oldpasswordchange->clear();
    newpasswordchange->clear();
    confirmPasswordchange->clear();
}

ChangePasswordEntries& changePasswordEntries() {
    // Made at the first call and owned by the application object, which therefore has to exist by
    // then; the entries must not be used after it is gone.
    static ChangePasswordEntries entries{new TextHolder(qApp), new TextHolder(qApp), new TextHolder(qApp)};
    return entries;
}

QCoro::Task<> updateChangedPassword() {
    if (updateRunning) co_return;
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    // Guarded because the controller may be destroyed while the request is awaited; that is why it
    // is tested a second time before the last update.
    QPointer<AuthController> auth = registered<AuthController>();
    if (!auth) co_return;
    auth->update({QStringLiteral("back-change-password")});
    ChangePasswordEntries& entries = changePasswordEntries();
    const QString oldPassword = entries.oldpasswordchange->text();
    const QString newPassword = entries.newpasswordchange->text();
    const QString confirmation = entries.confirmPasswordchange->text();
    // Blanks are content: only the empty text is missing, and the two new
    // passwords are compared as typed.
    if (oldPassword.isEmpty()) co_return failedCheck("old_password_is_required");
    if (newPassword.isEmpty()) co_return failedCheck("new_password_is_required");
    if (confirmation.isEmpty()) co_return failedCheck("confirm_password_is_required");
    if (newPassword != confirmation) co_return failedCheck("password_confirm_do_not_match");

    // Set only after the checks, so a refused attempt does not block the next one. No co_await
    // stands between the test at the top and this line, so two starts can't both get through.
    updateRunning = true;
    ChangePasswordRequestModel request;
    request.userId = auth->userId;
    request.userPassword = newPassword;
    request.oldPassword = oldPassword;
    co_await auth->changePassword(request);
    updateRunning = false;
    // What was typed never outlives the attempt.
    changePasswordEntries().clear();
    if (auth) auth->update({QStringLiteral("back-change-password")});
    if (CommonController* common = registered<CommonController>()) common->update({QStringLiteral("reset_boxes")});
}

QPointer<QWidget> changePasswordAlert() {
    // A dialog closed without an update leaves its texts in the shared entries, so each opening
    // starts by emptying them.
    changePasswordEntries().clear();
    AuthController* auth = registered<AuthController>();
    CommonController* common = registered<CommonController>();
    // The callbacks below are made before the dialog exists, so they share this slot, which is
    // filled from openDialog at the end. The pointer inside does not keep the page alive and turns
    // null with it.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("ChangePasswordAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sd::titleBar(QStringLiteral("password_key"), trKey(QStringLiteral("change_password_label")),
                               [page] { sd::closeDialog(*page); }, content));

    auto* body = new RebuildRegion(common, {QStringLiteral("reset_boxes")}, [page, auth]() -> QWidget* {
        auto* box = new QWidget();
        auto* fields = new QVBoxLayout(box);
        fields->setContentsMargins(20, 16, 20, 16);
        fields->setSpacing(4);
        ChangePasswordEntries& entries = changePasswordEntries();
        addField(fields, "old_password_label", "oldPasswordField", entries.oldpasswordchange,
                 &CommonController::isOldPasswordHidden, box);
        addField(fields, "new_password_label", "newPasswordField", entries.newpasswordchange,
                 &CommonController::isNewPasswordHidden, box);
        addField(fields, "confirm_password_label", "confirmPasswordField", entries.confirmPasswordchange,
                 &CommonController::isConfirmPasswordHidden, box);
        fields->addSpacing(10);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(12);
        buttons->addStretch();
        buttons->addWidget(new RebuildRegion(auth, {QStringLiteral("back-change-password")}, [page]() -> QWidget* {
            return button("back_label", AppColors::secondaryOrange(), "backButton", [page] {
                // Back puts the settings dialog in this one's place, whereas the title bar's
                // button just closes.
                sd::closeDialog(*page);
                homeSettingsAlert();
            });
        }, box));
        // Redrawn on both tags, so it can change to the loading mark and back during a request
        // without the fields being rebuilt.
        buttons->addWidget(new RebuildRegion(auth, {QStringLiteral("changepassword"), QStringLiteral("back-change-password")},
                                             [auth = QPointer<AuthController>(auth)]() -> QWidget* {
            // While the controller is loading, the loading button takes the place of the real one
            // and carries no click action.
            if (auth && auth->isLoading) {
                auto* loading = new SecondaryLoadingButton({.height = 42, .width = 110, .color = AppColors::confirmGreen()});
                loading->setObjectName(QStringLiteral("updateLoading"));
                return loading;
            }
            return button("update_label", AppColors::confirmGreen(), "updateButton",
                          [] { sales_reply::detach(updateChangedPassword(), "changing the password"); });
        }, box));
        buttons->addWidget(button("reset_label", AppColors::mainBlue(), "resetButton", [] {
            // Empties the three fields and rebuilds the form. The hidden flags are not touched
            // here, so a password set to visible stays that way.
            changePasswordEntries().clear();
            if (CommonController* c = registered<CommonController>()) c->update({QStringLiteral("reset_boxes")});
        }));
        buttons->addStretch();
        fields->addLayout(buttons);
        fields->addStretch();
        return box;
    }, content);
    column->addWidget(body, 1);
    *page = sd::openDialog(content, sd::settingsDialogSize);
    return *page;
}

/*
 * Lets another saved user take over the till. Tiles are built from the authentication controller's
 * saved users, and tapping one either starts a fingerprint check or opens a small password dialog.
 * That dialog copies what it needs, closes itself and then starts the switch, which runs detached.
 * A callback that closes the hosting dialog travels from the tile to the password dialog, so each
 * step can decide when the host goes away. Tiles and the login button sit in regions that rebuild
 * on the controller's tagged updates.
 */
#include "modules/home/screens/sub_screens/switch_user_alert.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/flow_layout.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/user_switch.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {

// Without a registered common controller the layout counts as desktop.
bool mobileLayout() {
    CommonController* common = registered<CommonController>();
    return common && common->isMobile;
}

// Chooses between the two ways to switch. A fingerprint user closes the host wherever the tile
// sits and never sees the password dialog. Another user closes it here only from the top bar; from
// the saved-users dialog the host stays open behind the password dialog.
void tileAction(const LoginRequestModal& user, bool fromHome, std::function<void()> closeHost) {
    const bool fingerprint = user.fingerEnabled == QStringLiteral("Y");
    // The top bar's dialog closes before the tile acts; the saved-users
    // dialog stays beneath the switch dialog until Login.
    if (closeHost && (fromHome || fingerprint)) closeHost();
    if (fingerprint) {
        if (AuthController* auth = registered<AuthController>())
            sales_reply::detach(auth->fingerAuthenticationCheck(user, true), "the fingerprint switch");
        return;
    }
    // A top bar tile has already closed its host, so it passes an empty callback. Otherwise the
    // closer goes along for login() to run later.
    openSwitchUserAlert(user, fromHome ? std::function<void()>() : closeHost);
}

QWidget* savedUserTile(const LoginRequestModal& user, bool fromHome, bool lowWidth,
                       std::function<void()> closeHost) {
    auto* tile = new BoxView();
    tile->setObjectName(QStringLiteral("savedUserTile"));
    tile->setFill(ThemeColor::Card);
    tile->setRadius(8);
    tile->setPadding(Spacing::all(8));
    // Equal minimum and maximum fix the width, so a long name cannot stretch the tile. A top bar
    // strip tile gets 150, while a popup tile (lowWidth) or a saved-users dialog tile gets 200.
    const int width = fromHome && !lowWidth ? 150 : 200;
    tile->setMinimumWidth(width);
    tile->setMaximumWidth(width);
    QBoxLayout* row = tile->bodyLayout();
    row->setDirection(QBoxLayout::LeftToRight);
    row->setSpacing(8);
    row->addWidget(new IconView(QStringLiteral("person"), 22, AppColors::mainBlue(), tile->body()));
    const QString name = user.username.value_or(QStringLiteral(""));
    auto* label = settings_dialogs::text(name, 13, 600, QColor(), tile->body());
    label->setObjectName(QStringLiteral("savedUserName"));
    label->setMaxLines(1);
    row->addWidget(label, 1);
    if (user.fingerEnabled == QStringLiteral("Y"))
        row->addWidget(new IconView(QStringLiteral("fingerprint"), 18, AppColors::muted(), tile->body()));
    // The user is captured by value: the tap comes later, when the controller's list, which the
    // loop's reference points into, may have changed.
    tile->setOnTap([user, fromHome, closeHost] { tileAction(user, fromHome, closeHost); });
    return tile;
}

} // namespace

// Entries with a missing or empty name get no tile, and without an authentication controller the
// list is empty. The tiles have no parent yet, so the caller must put them into a layout or they
// leak.
QList<QWidget*> generateChildren(bool fromHome, bool lowWidth, std::function<void()> closeHost) {
    QList<QWidget*> tiles;
    AuthController* auth = registered<AuthController>();
    if (!auth) return tiles;
    for (const LoginRequestModal& user : auth->savedUsers)
        if (user.username && !user.username->isEmpty())
            tiles << savedUserTile(user, fromHome, lowWidth, closeHost);
    return tiles;
}

// ------------------------------------------------------------ switch dialog

SwitchUserAlert::SwitchUserAlert(std::optional<LoginRequestModal> savedUser,
                                 std::function<void()> closeBeneath, QWidget* parent)
    : QWidget(parent), savedUser_(std::move(savedUser)), closeBeneath_(std::move(closeBeneath)) {
    setObjectName(QStringLiteral("SwitchUserAlert"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(16);
    const QString name = savedUser_ ? savedUser_->username.value_or(QStringLiteral("")) : QStringLiteral("");
    auto* title = settings_dialogs::text(name, 16, 700, QColor(), this);
    title->setObjectName(QStringLiteral("switchUserName"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    // The stored password is never put into the field: an empty field stands
    // for it, and what is typed is never shown.
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("switchUserPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(40);
    password_->setPlaceholderText(trKey(QStringLiteral("password_label")));
    password_->setMinimumHeight(44);
    password_->setStyleSheet(QStringLiteral("QLineEdit{background:white;color:black;border:1px solid #D0D5DD;"
                                            "border-radius:8px;padding:0 10px;}"));
    // Enter in the field takes the same path as the login button.
    connect(password_, &QLineEdit::returnPressed, this, &SwitchUserAlert::login);
    column->addWidget(password_);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* no = new SecondaryButton(
        {.text = trKey(QStringLiteral("no_label")), .onClick = [this] { close(); }}, this);
    no->setObjectName(QStringLiteral("switchUserNo"));
    // The two buttons are of one width.
    no->setFixedWidth(PrimaryButton::kMinWidth);
    buttons->addWidget(no, 1);
    // The button reads whether a switch is running each time it is built, so the "user-switch"
    // update is what greys it or makes it usable again.
    auto* loginRegion = new RebuildRegion(
        registered<AuthController>(), {QStringLiteral("user-switch")},
        [this] {
            auto* button = new PrimaryButton({.width = PrimaryButton::kMinWidth,
                                              .text = trKey(QStringLiteral("login_button_label")),
                                              .color = AppColors::mainBlue(),
                                              .onClick = [this] { login(); }});
            button->setObjectName(QStringLiteral("switchUserLogin"));
            button->setEnabled(!user_switch::isRunning());
            return button;
        },
        this);
    buttons->addWidget(loginRegion, 1);
    column->addLayout(buttons);
}

void SwitchUserAlert::close() {
    settings_dialogs::closeDialog(page);
}

// Starts the switch with the typed text; an empty text is passed on as it is. The running check is
// repeated here because Enter reaches this method even while the button is disabled.
void SwitchUserAlert::login() {
    if (user_switch::isRunning()) return;
    const QString typed = password_->text();
    password_->clear();
    // The user and the callback are copied to locals before close(), as closing the page can end
    // this widget's life. Nothing after close() may touch a member.
    std::optional<LoginRequestModal> user = savedUser_;
    std::function<void()> beneath = closeBeneath_;
    close();
    // On the desktop layout the saved-users dialog stays open after Login.
    if (beneath && mobileLayout()) beneath();
    // The route opened without a saved user has nobody to switch to.
    if (!user) return;
    sales_reply::detach(user_switch::switchUser(*user, typed), "the user switch");
}

QPointer<QWidget> openSwitchUserAlert(const LoginRequestModal& savedUser,
                                      std::function<void()> closeBeneath) {
    auto* body = new SwitchUserAlert(savedUser, std::move(closeBeneath));
    AlertFrame frame;
    frame.tapOutsideCloses = false;
    frame.width = 250;
    frame.height = 300;
    frame.radius = 12;
    // The page exists only once alert() returns. It is stored in the body because close() finds
    // the dialog through it.
    body->page = alert(body, frame);
    return body->page;
}

// ------------------------------------------------------------ saved users

QSize savedUserAlertSize(QSize window, bool mobile) {
    // On the desktop both sides come from the width alone: 1600 wide gives 1040 by 720, and
    // exactly 1500 still takes the smaller factors, giving 900 by 825. A 400 by 800 mobile window
    // gives 360 by 480.
    const double w = window.width(), h = window.height();
    if (mobile) return QSize(qRound(w * 0.9), qRound(h * 0.6));
    return w > 1500 ? QSize(qRound(w * 0.65), qRound(w * 0.45)) : QSize(qRound(w * 0.6), qRound(w * 0.55));
}

QPointer<QWidget> savedUserAlert() {
    // The closer is needed by the title bar and tiles before the page exists. They share this
    // holder, which is filled when the dialog opens, so a later tap finds the real page.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto closeThis = [page] { settings_dialogs::closeDialog(*page); };
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("SavedUserAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(settings_dialogs::titleBar(
        QStringLiteral("person"), trKey(QStringLiteral("switch_users_label")), closeThis, content));
    auto* tiles = new RebuildRegion(
        registered<AuthController>(), {QStringLiteral("switch-alert")},
        [closeThis] {
            // Each rebuild creates a fresh box and fresh tiles from the current saved users, all
            // carrying the same closer.
            auto* box = new QWidget();
            auto* flow = new FlowLayout(box, 12);
            flow->setContentsMargins(16, 16, 16, 16);
            for (QWidget* tile : generateChildren(false, false, closeThis))
                flow->addWidget(tile);
            return box;
        },
        content);
    column->addWidget(settings_dialogs::verticalScroll(tiles), 1);
    *page = settings_dialogs::openDialog(
        content, QSizeF(savedUserAlertSize(ViewMetrics::windowSize(), mobileLayout())));
    return *page;
}

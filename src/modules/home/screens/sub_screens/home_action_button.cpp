/*
 * Builds the till's home menu and the button that opens it. openMenu assembles a fresh body of
 * merchant card, two-column tile grid and version line, and keeps the resulting page in one shared
 * pointer that closeMenu reads. Tiles mostly hand their tap to home_menu or menu_common, often
 * with closeMenu as a callback, so the called action chooses when the menu goes away. Awaited
 * entries run detached. The merchant card, online tile and sync mark sit in regions that are
 * rebuilt on controller tags while the menu is open.
 */
#include "modules/home/screens/sub_screens/home_action_button.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/on_off_switch.h"
#include "common/components/common_button.h"
#include "common/components/common_image_container.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/turning_sync_mark.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "common/crenn/offline_sync_alert.h"
#include "common/services/installation_settings.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/menu_actions.h"
#include "modules/home/controllers/menu_common.h"
#include "modules/home/screens/sub_screens/home_settings_alert.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands at global scope,
// ahead of the unnamed one.
static void initMenuResources() {
    Q_INIT_RESOURCE(home);
}

namespace {

// The page of the latest opening. As a QPointer it turns null when the page is destroyed, so no
// reset is needed after closing.
QPointer<QWidget>& menuPage() {
    static QPointer<QWidget> page;
    return page;
}

void closeMenu() {
    settings_dialogs::closeDialog(menuPage());
}

// Runs an entry's awaited steps, a second tap on it meanwhile ignored.
void runEntry(const char* entry, std::function<QCoro::Task<>()> steps) {
    // The name is both the key under which runAlone refuses a second run and the end of the task's
    // description. Entries sharing a name therefore block each other.
    const QString name = QString::fromLatin1(entry);
    runDetached(menu_common::runAlone(name, std::move(steps)), QStringLiteral("The menu entry ") + name);
}

// Turns the box's own body layout into a top-to-bottom column and returns the body as parent for
// its contents. The vertical centring is not done here: callers add one stretch before and one
// after their widgets.
QWidget* centredColumn(BoxView* box) {
    QBoxLayout* column = box->bodyLayout();
    column->setDirection(QBoxLayout::TopToBottom);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    return box->body();
}

TextView* tileLabel(const QString& text, const std::optional<QColor>& colour, QWidget* parent) {
    // Without a colour an invalid QColor is passed, which leaves the text style's own colour in
    // place.
    auto* label = settings_dialogs::text(text, 13, 600, colour.value_or(QColor()), parent);
    label->setObjectName(QStringLiteral("tileLabel"));
    label->setMaxLines(2);
    label->setElide(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// Built from the AuthController's current values, and again whenever its "login" tag is updated.
// Without that controller the logo and branch code are empty and the card is still drawn.
QWidget* userCard() {
    AuthController* auth = registered<AuthController>();
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("menuUserCard"));
    card->setFill(ThemeColor::Card);
    card->setRadius(10);
    card->setPadding(Spacing::all(8));
    QBoxLayout* row = card->bodyLayout();
    row->setDirection(QBoxLayout::LeftToRight);
    row->setSpacing(10);
    const QString logo = auth ? auth->merchantLogoUrl : QString();
    const QString defaultLogo = InstallationSettings::instance().defaultLogoUrl;
    PictureFrame* picture = nullptr;
    if (logo.isEmpty() && defaultLogo.isEmpty()) {
        // No logo and no default one installed: the till's own logo rather
        // than an empty frame.
        picture = new ImageContainerLocal(45, 45, card->body());
    } else {
        // A merchant logo is shown with the default logo as its placeholder. When the merchant has
        // none, the default logo serves as both url and placeholder.
        picture = new ImageContainer({.height = 45,
                                      .radius = 8,
                                      .width = 45,
                                      .url = logo.isEmpty() ? defaultLogo : logo,
                                      .fit = ImageFit::Contain,
                                      .placeholderUrl = defaultLogo,
                                      .appLogoWhenNone = true},
                                     card->body());
    }
    picture->setObjectName(QStringLiteral("merchantLogo"));
    row->addWidget(picture);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* name = settings_dialogs::text(menu_common::merchantCardName(), 14, 700, QColor(), card->body());
    name->setObjectName(QStringLiteral("merchantName"));
    name->setMaxLines(1);
    column->addWidget(name);
    auto* branch = settings_dialogs::text(auth ? auth->branchCode : QString(), 12, 500, AppColors::muted(),
                                          card->body());
    branch->setObjectName(QStringLiteral("branchCode"));
    branch->setMaxLines(1);
    column->addWidget(branch);
    row->addLayout(column, 1);
    return card;
}

QWidget* onlineTile() {
    CommonController* common = registered<CommonController>();
    // Without a controller the till is drawn as offline.
    const bool online = common && common->isOnline;
    // The card takes no tap itself: a tap beside the switch closes the menu.
    BoxView* card = HomeAlertBodyItem::card();
    card->setObjectName(QStringLiteral("menuOnline"));
    QWidget* body = centredColumn(card);
    auto* toggle = new OnOffSwitch(online, QSize(44, 24), AppColors::confirmGreen(), body);
    toggle->setObjectName(QStringLiteral("onlineSwitch"));
    // The tap only asks for the switch; the label below is not touched here. It follows when the
    // "offline-switch" tag rebuilds the whole tile from isOnline.
    QObject::connect(toggle, &QAbstractButton::clicked, toggle,
                     [](bool on) { menu_common::switchOnline(on, true); });
    card->bodyLayout()->addStretch(1);
    card->bodyLayout()->addWidget(toggle, 0, Qt::AlignHCenter);
    // This label names the present state, unlike the theme tile's, which names the state a tap
    // leads to.
    card->bodyLayout()->addWidget(
        tileLabel(trKey(online ? QStringLiteral("online_label") : QStringLiteral("offline_label")),
                  std::nullopt, body));
    card->bodyLayout()->addStretch(1);
    return card;
}

void openSyncDialog() {
    const QSize window = ViewMetrics::windowSize();
    AlertFrame frame;
    // Leaves 100 pixels in each direction: a 1280 by 800 window gives a 1180 by 700 dialog.
    frame.width = window.width() - 100;
    frame.height = window.height() - 100;
    frame.tapOutsideCloses = false;
    alert(OfflineSyncAlert::framed(new OfflineSyncAlert(0)), frame);
}

// The icon is left empty so that the tile's constructor adds no picture of its own; the rebuilt
// mark takes that place.
QWidget* syncTile() {
    auto* tile = new HomeAlertBodyItem(
        {.icon = QString(), .label = trKey(QStringLiteral("sync_data_label")), .onTap = [] {
             // This coroutine lambda must stay without captures. The closure is gone once the tap
             // handler returns, while the coroutine may still be suspended, and captures would be
             // read from the dead closure.
             auto steps = []() -> QCoro::Task<> {
                 // The dialog opens only when syncData answers true; closing the menu is left to
                 // syncData through the callback.
                 const bool open = co_await home_menu::syncData(closeMenu);
                 if (open) openSyncDialog();
             };
             runDetached(steps(), QStringLiteral("The sync data entry"));
         }});
    tile->setObjectName(QStringLiteral("menuSync"));
    // The mark turns while an upload runs.
    auto* mark = new RebuildRegion(
        registered<CommonController>(), {QStringLiteral("sync-data")},
        [] {
            // Looked up again at each rebuild, so the choice follows isSyncing at that moment.
            CommonController* common = registered<CommonController>();
            if (common && common->isSyncing) return static_cast<QWidget*>(new TurningSyncMark(30));
            auto* still = new IconView(QStringLiteral("sync"), 30, HomeAlertBodyItem::defaultIconColour());
            still->setObjectName(QStringLiteral("syncStill"));
            return static_cast<QWidget*>(still);
        },
        tile->body());
    // With no icon the layout holds the leading stretch at 0, the label at 1 and the closing
    // stretch at 2. Inserting at 1 puts the mark between the stretch and the label; index 0 would
    // put it above the stretch and break the centring.
    tile->bodyLayout()->insertWidget(1, mark, 0, Qt::AlignHCenter);
    return tile;
}

QWidget* languageTile() {
    LanguageController* languages = registered<LanguageController>();
    // Arabic counts as the current language when no controller is registered.
    const bool arabic = !languages || languages->languageId == LanguageController::kArabicId;
    BoxView* card = HomeAlertBodyItem::card();
    card->setObjectName(QStringLiteral("menuLanguage"));
    QWidget* body = centredColumn(card);
    // Both buttons run under the one name "language", so while a change is running a tap on either
    // of them is ignored.
    auto button = [body](const char* name, const QString& text, bool current, bool toArabic) {
        auto* b = new SecondaryButton(
            {.height = 30,
             .text = text,
             .padding = Spacing::h(8),
             .color = current ? AppColors::mainBlue() : AppColors::lightPanel(),
             .textColor = current ? AppColors::white() : AppColors::slate(),
             .onClick =
                 [toArabic] {
                     runEntry("language", [toArabic] { return home_menu::language(toArabic, closeMenu); });
                 }},
            body);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("current", current);
        return b;
    };
    card->bodyLayout()->addStretch(1);
    card->bodyLayout()->addWidget(button("arabicButton", QStringLiteral("العربية"), arabic, true));
    card->bodyLayout()->addWidget(button("englishButton", QStringLiteral("English"), !arabic, false));
    card->bodyLayout()->addStretch(1);
    return card;
}

QWidget* menuBody() {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("homeMenu"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    // The region rebuilds the card alone, so a login change leaves the tiles below untouched.
    column->addWidget(new RebuildRegion(
        registered<AuthController>(), {QStringLiteral("login")}, [] { return userCard(); }, content));

    auto* tiles = new QWidget();
    tiles->setObjectName(QStringLiteral("menuTiles"));
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(8);
    // Collects the tiles in display order; they get their grid places only at the end, so an
    // optional tile such as live orders simply shifts the later ones.
    QList<QWidget*> items;
    items << new RebuildRegion(
        registered<CommonController>(), {QStringLiteral("offline-switch")}, [] { return onlineTile(); },
        tiles);
    items << syncTile();
    if (home_menu::liveOrdersShown()) {
        // Without the permission it is drawn grey and still reports the refusal.
        const bool greyed = !menu_common::liveOrderPermitted();
        const std::optional<QColor> grey =
            greyed ? std::optional<QColor>(AppColors::muted()) : std::optional<QColor>();
        auto* live = new HomeAlertBodyItem({.icon = QStringLiteral("live_order"),
                                            .label = trKey(QStringLiteral("live_order_label")),
                                            .labelColour = grey,
                                            .iconColour = grey,
                                            .onTap = [] { home_menu::liveOrders(closeMenu); }});
        live->setObjectName(QStringLiteral("menuLiveOrders"));
        live->setProperty("greyed", greyed);
        items << live;
    }
    // Captures items by reference, which holds because it is called only within this function. The
    // tap callbacks outlive the function and capture nothing from it.
    auto tile = [&items](const char* name, const char* icon, const QString& label,
                         std::function<void()> onTap) {
        auto* item = new HomeAlertBodyItem(
            {.icon = QString::fromLatin1(icon), .label = label, .onTap = std::move(onTap)});
        item->setObjectName(QString::fromLatin1(name));
        items << item;
    };
    tile("menuTerminal", "terminal", trKey(QStringLiteral("terminal_label")),
         [] { home_menu::terminal(closeMenu); });
    tile("menuCloseTerminal", "close_terminal", trKey(QStringLiteral("close_terminal_label")),
         [] { runEntry("close-terminal", [] { return home_menu::closeTerminal(closeMenu); }); });
    tile("menuInvoiceList", "invoice", trKey(QStringLiteral("invoice_list_label")),
         [] { runEntry("invoice-list", [] { return home_menu::invoiceList(closeMenu); }); });
    // The menu is closed before the settings dialog opens, so the two do not lie on top of each
    // other.
    tile("menuSettings", "settings", trKey(QStringLiteral("settings_label")), [] {
        closeMenu();
        homeSettingsAlert();
    });
    items << languageTile();
    ThemeController* theme = registered<ThemeController>();
    // A missing controller counts as the light theme, so the tile then offers the dark one.
    const bool light = !theme || theme->isLightTheme();
    tile("menuTheme", "theme", trKey(light ? QStringLiteral("dark_label") : QStringLiteral("light_label")),
         [] { runEntry("theme", [] { return home_menu::theme(closeMenu); }); });
    tile("menuSupport", "chat", trKey(QStringLiteral("support_center_label")), [] { home_menu::support(); });
    tile("menuSignOut", "logout", trKey(QStringLiteral("sign_out_label")), [] {
        // signOut may end the matter itself by answering false; only true leads to the
        // confirmation.
        if (!home_menu::signOut(closeMenu)) return;
        // Measured at the tap, not when the menu was built. An 800 by 1280 window passes 0.7, a
        // 1280 by 800 one passes 0.25, and a square one also 0.25.
        const QSize window = ViewMetrics::windowSize();
        menu_common::openSignOutConfirmation(window.width() < window.height() ? 0.7 : 0.25);
    });
    // Fills two columns row by row: tile 5 lands in row 2, column 1. With live orders there are 11
    // tiles, and the last one stands alone in row 5.
    for (int i = 0; i < items.size(); ++i)
        grid->addWidget(items[i], i / 2, i % 2, Qt::AlignCenter);
    // Gives the spare height to the first unused row, so the tiles stay together at the top. Ten
    // tiles fill rows 0 to 4 and row 5 stretches; eleven fill 0 to 5 and row 6 stretches.
    grid->setRowStretch(int(items.size() + 1) / 2, 1);
    column->addWidget(settings_dialogs::verticalScroll(tiles), 1);

    CommonController* common = registered<CommonController>();
    auto* version = settings_dialogs::text(QStringLiteral("V ") + (common ? common->appVersion : QString()),
                                           12, 500, AppColors::muted(), content);
    version->setObjectName(QStringLiteral("versionLine"));
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);
    return content;
}

} // namespace

// The body holds stretch, optional icon, label, stretch, in that order. syncTile relies on this
// order when it inserts its mark by index, so a change here must be matched there.
HomeAlertBodyItem::HomeAlertBodyItem(const Params& params, QWidget* parent) : BoxView(parent) {
    setObjectName(QStringLiteral("HomeAlertBodyItem"));
    setFill(ThemeColor::Card);
    setRadius(10);
    setBoxSize(kWidth, kHeight);
    if (params.shadows) setShadows(*params.shadows);
    QWidget* body = centredColumn(this);
    bodyLayout()->addStretch(1);
    if (!params.icon.isEmpty()) {
        auto* picture = new IconView(params.icon, 30, params.iconColour.value_or(defaultIconColour()), body);
        picture->setObjectName(QStringLiteral("tileIcon"));
        bodyLayout()->addWidget(picture, 0, Qt::AlignHCenter);
    }
    bodyLayout()->addWidget(tileLabel(params.label, params.labelColour, body));
    bodyLayout()->addStretch(1);
    setOnTap(params.onTap);
}

// Repeats the fill, radius and size of the constructor above but sets no tap action, for tiles
// whose inner switch or buttons take the taps. Keep both in step, or the grid shows uneven tiles.
BoxView* HomeAlertBodyItem::card(QWidget* parent) {
    auto* box = new BoxView(parent);
    box->setFill(ThemeColor::Card);
    box->setRadius(10);
    box->setBoxSize(kWidth, kHeight);
    return box;
}

// Picks main blue for the light theme or when no controller is registered, and white for the dark
// one, as the theme stands at the call.
QColor HomeAlertBodyItem::defaultIconColour() {
    ThemeController* theme = registered<ThemeController>();
    return !theme || theme->isLightTheme() ? AppColors::mainBlue() : AppColors::white();
}

HomeActionButton::HomeActionButton(QWidget* parent) : BoxView(parent) {
    // openMenu repeats these two set-up calls because it is static and can be reached without a
    // button having been built.
    initMenuResources();
    settings_dialogs::ensureIcons();
    setObjectName(QStringLiteral("HomeActionButton"));
    setFill(ThemeColor::Card);
    setRadius(8);
    setBoxSize(48, 48);
    bodyLayout()->addWidget(new IconView(QStringLiteral("menu"), 24, AppColors::mainBlue(), body()), 0,
                            Qt::AlignCenter);
    setOnTap([] { openMenu(); });
}

QPointer<QWidget> HomeActionButton::openMenu() {
    initMenuResources();
    settings_dialogs::ensureIcons();
    AlertFrame frame;
    frame.width = kMenuWidth;
    frame.height = kMenuHeight;
    frame.tapOutsideCloses = true;
    frame.radius = 12;
    frame.alignment = Qt::AlignTop | (menu_common::englishLayout() ? Qt::AlignRight : Qt::AlignLeft);
    // The body is built before the page is known. That works because closeMenu reads menuPage() at
    // the tap and not while the tiles are being made.
    menuPage() = alert(menuBody(), frame);
    return menuPage();
}

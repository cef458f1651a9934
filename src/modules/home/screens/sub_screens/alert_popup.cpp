/*
 * Draws the button that opens the mobile menu and builds the menu from the registered controllers.
 * A tap goes from the button's release handler to openMenu, which hands a new MobileMenu to the
 * dialog host; its constructor stacks the user card, the scrolling entries and the version line.
 * Parts that change while the menu is open sit in a RebuildRegion, whose builder reads the
 * controllers afresh each time. Row taps go to the mobile_menu actions, apart from support and
 * settings, which open their pages from here.
 */
#include "modules/home/screens/sub_screens/alert_popup.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/on_off_switch.h"
#include "common/components/box_view.h"
#include "common/components/common_image_container.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/turning_sync_mark.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/menu_common.h"
#include "modules/home/controllers/mobile_menu_actions.h"
#include "modules/home/screens/chat/chat_screen_web_view.h"
#include "modules/home/screens/home.h"
#include "modules/home/screens/sub_screens/home_settings_alert.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

// Q_INIT_RESOURCE can't be used inside a namespace, so this helper stands at file level, ahead of
// the unnamed one. Calling it again is harmless, and the button, openMenu and the menu each do so
// before they make icons.
static void initMobileMenuResources() {
    Q_INIT_RESOURCE(mobile_menu);
}

namespace {

// The on/off switch at the end of the language and online rows; a change,
// by tap or by hand, runs onChange.
OnOffSwitch* menuSwitch(bool on, std::function<void(bool)> onChange) {
    auto* toggle = new OnOffSwitch(on, QSize(40, 22), AppColors::mainBlue());
    // Connected after the switch has got its starting value, so building a row does not run
    // onChange. The switch is sender and context at once, so the callback ends with it.
    QObject::connect(toggle, &QAbstractButton::toggled, toggle, [onChange](bool value) {
        if (onChange) onChange(value);
    });
    return toggle;
}

// One row of the menu: a picture, the label and, for the switch rows, the
// switch. A tappable row runs its action; the switch rows keep a tap beside
// the switch for themselves, so that it does nothing.
class MenuRow : public QWidget {
public:
    // Takes over picture and trailing by making them its children. The picture must not be null;
    // trailing may be, and then the label has the rest of the row to itself. An empty onTap gives
    // a row without hand cursor or action.
    MenuRow(const QString& name, QWidget* picture, const QString& label, std::function<void()> onTap,
            QWidget* trailing = nullptr)
        : onTap_(std::move(onTap)) {
        setObjectName(name);
        // Five percent of the window height, but at least 24: a window 800 high gives 40, one 400
        // high gives 24 instead of 20. It is read once, when the row is made.
        setFixedHeight(qMax(24, qRound(ViewMetrics::windowHeight() * 0.05)));
        if (onTap_) setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(12);
        picture->setParent(this);
        // The fixed size also holds for a RebuildRegion passed as picture, so the label does not
        // move when the region swaps its content.
        picture->setFixedSize(20, 20);
        row->addWidget(picture);
        auto* text = settings_dialogs::text(label, 14, 500, QColor(), this);
        text->setObjectName(QStringLiteral("menuRowLabel"));
        text->setMaxLines(1);
        row->addWidget(text, 1);
        if (trailing) {
            trailing->setParent(this);
            row->addWidget(trailing);
        }
    }

protected:
    // The press has to be accepted for the release to be delivered to this row; otherwise both
    // would go on to the parent.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // A release outside the row cancels the tap. Nothing of the row is used after the call,
        // which matters for actions that close the menu.
        if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
    }

private:
    std::function<void()> onTap_;
};

// The colour is read from the theme at the moment of the call. The icon has no parent yet; the row
// or region that receives it takes it over.
QWidget* glyph(const QString& name) {
    return new IconView(name, 20, AppTheme::instance().current().icon);
}

QWidget* divider() {
    auto* line = new QWidget();
    line->setObjectName(QStringLiteral("menuDivider"));
    line->setFixedHeight(1);
    // A plain child widget paints no background by itself; with this on, the palette's Window
    // colour set below fills the line.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppTheme::instance().current().divider);
    line->setPalette(palette);
    return line;
}

// Rebuilds on every update of the controller that carries no tag.
RebuildRegion* onGeneralUpdate(Controller* controller, std::function<QWidget*()> build) {
    // The region is given no controller and no tags, so rebuilding hangs on the connection below
    // alone, which lets through updates with an empty tag list. An update tagged "terminal", for
    // example, leaves the row as it is. With a null controller no connection is made.
    auto* region = new RebuildRegion(nullptr, {}, std::move(build));
    if (controller) {
        QPointer<RebuildRegion> guard(region);
        QObject::connect(controller, &Controller::updated, region, [guard](const QStringList& tags) {
            if (guard && tags.isEmpty()) guard->rebuild();
        });
    }
    return region;
}

// A tap callback can't await, so the coroutine is started here and left to run by itself; what is
// the name it is given for that.
void detachTap(QCoro::Task<> (*action)(), const char* what) {
    runDetached(action(), QString::fromLatin1(what));
}

QWidget* languageRow() {
    LanguageController* language = registered<LanguageController>();
    // The label offers the language that is not in use, written in that language: with Arabic
    // current it reads "English". It is worked out once per row, while the switch has its own
    // region and follows the "language-switch" updates.
    const bool arabic = language && language->languageId == LanguageController::kArabicId;
    auto* switchSlot = new RebuildRegion(language, {QStringLiteral("language-switch")}, [] {
        LanguageController* l = registered<LanguageController>();
        // The position comes from arabicSwitchOn, a separate value from the languageId that picks
        // the label, so the two need not change at the same moment.
        auto* toggle = menuSwitch(l && l->arabicSwitchOn, [](bool on) {
            runDetached(mobile_menu::onLanguageSwitch(on), QStringLiteral("the language switch"));
        });
        toggle->setObjectName(QStringLiteral("languageSwitch"));
        return toggle;
    });
    return new MenuRow(QStringLiteral("languageRow"), glyph(QStringLiteral("language")),
                       arabic ? QStringLiteral("English") : QStringLiteral("العربية"), {}, switchSlot);
}

QWidget* onlineRow() {
    CommonController* common = registered<CommonController>();
    // Without a common controller the row counts as online. Switch, picture and label share this
    // one value, and the "offline-switch" region in the menu rebuilds the whole row, so the three
    // change together.
    const bool online = !common || common->isOnline;
    auto* toggle = menuSwitch(online, [](bool on) { mobile_menu::onOnlineSwitch(on); });
    toggle->setObjectName(QStringLiteral("onlineSwitch"));
    return new MenuRow(QStringLiteral("onlineRow"),
                       glyph(online ? QStringLiteral("wifi") : AppIcons::kNoInternet),
                       trKey(online ? QStringLiteral("online_label") : QStringLiteral("offline_label")), {}, toggle);
}

QWidget* syncPicture() {
    CommonController* common = registered<CommonController>();
    if (common && common->isSyncing) return new TurningSyncMark(20);
    return glyph(QStringLiteral("sync"));
}

QWidget* syncRow() {
    // Only the picture is rebuilt on "sync-data"; the row, its label and its tap stay while the
    // mark starts or stops turning. Both pictures are made 20 wide, which is the room MenuRow
    // gives them.
    auto* picture = new RebuildRegion(registered<CommonController>(), {QStringLiteral("sync-data")}, syncPicture);
    picture->setObjectName(QStringLiteral("syncPicture"));
    return new MenuRow(QStringLiteral("syncDataRow"), picture, trKey(QStringLiteral("sync_data_label")),
                       [] { detachTap(mobile_menu::onSyncDataTap, "the sync data entry"); });
}

// Here name is the object name, icon the picture's name and label a translation key, not the text
// shown. All three are read as Latin-1, so they have to be plain literals.
QWidget* tapRow(const char* name, const char* icon, const char* label, std::function<void()> onTap) {
    return new MenuRow(QString::fromLatin1(name), glyph(QString::fromLatin1(icon)),
                       trKey(QString::fromLatin1(label)), std::move(onTap));
}

void openSupport() {
    const QSize window = ViewMetrics::windowSize();
    AlertFrame frame;
    // Leaves a narrow rim of the window free: a window of 400 by 800 gives a page of 390 by 780.
    frame.height = window.height() - 20;
    frame.width = window.width() - 10;
    alert(new ChatScreenWebView(), frame);
}

// Builder of the menu's "login" region: such an update makes the card anew with the logo, merchant
// name and branch of that moment. The terminal line has a region of its own inside, so a
// "terminal" update does not touch the rest of the card.
QWidget* mobileUserCard() {
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("menuUserCard"));
    card->setFill(ThemeColor::Card);
    card->setRadius(10);
    card->setBoxSize(MobileMenu::kWidth, 75);
    card->setPadding(Spacing::hv(10, 6));
    QBoxLayout* row = card->bodyLayout();
    row->setDirection(QBoxLayout::LeftToRight);
    row->setSpacing(10);
    AuthController* auth = registered<AuthController>();
    const QString logoUrl = auth ? auth->merchantLogoUrl : QString();
    QWidget* logo = nullptr;
    if (logoUrl.isEmpty()) {
        // No logo: the room stays, empty, so the texts stand where they always do.
        logo = new QWidget(card->body());
    } else {
        ImageContainer::Params params;
        params.width = 45;
        params.height = 45;
        params.url = logoUrl;
        params.appLogoWhenNone = true;
        logo = new ImageContainer(params, card->body());
    }
    logo->setObjectName(QStringLiteral("menuMerchantLogo"));
    logo->setFixedSize(45, 45);
    row->addWidget(logo, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    auto* name = settings_dialogs::text(menu_common::merchantCardName(), 14, 700, QColor(), card->body());
    name->setObjectName(QStringLiteral("menuMerchantName"));
    name->setMaxLines(2);
    // Of the card's 250, the side padding takes 20, the logo 45 and the gap 10, which leaves 175
    // for the texts; the name is held to 150 of it and may wrap to a second line.
    name->setFixedWidth(150);
    column->addWidget(name);
    auto* branch = settings_dialogs::text(auth ? auth->branchCode : QString(), 12, 500, AppColors::muted(),
                                          card->body());
    branch->setObjectName(QStringLiteral("menuBranchCode"));
    branch->setMaxLines(1);
    column->addWidget(branch);
    column->addWidget(new RebuildRegion(registered<TerminalController>(), {QStringLiteral("terminal")},
                                        []() -> QWidget* {
                                            const QString line = MobileMenu::terminalLine();
                                            // A null result leaves the region empty but still in
                                            // the column, so a later "terminal" update can bring
                                            // the line in.
                                            if (line.isEmpty()) return nullptr;
                                            auto* text = settings_dialogs::text(line, 12, 500, AppColors::muted());
                                            text->setObjectName(QStringLiteral("menuTerminalLine"));
                                            text->setMaxLines(1);
                                            text->setFixedWidth(115);
                                            return text;
                                        },
                                        card->body()));
    column->addStretch(1);
    row->addLayout(column, 1);
    return card;
}

} // namespace

AlertPopup::AlertPopup(QWidget* parent) : QWidget(parent) {
    initMobileMenuResources();
    setObjectName(QStringLiteral("AlertPopup"));
    SalesController::registerFactory();
    // onGeneralUpdate connects only to a controller that exists when the menu is built, so the
    // terminal controller has to be registered before the first tap.
    ensureRegistered<TerminalController>();
    const QSize window = ViewMetrics::windowSize();
    // A tenth of the window's width and a twentieth of its height, at least 24 each: 400 by 800
    // gives a button of 40 by 40.
    setFixedSize(qMax(24, qRound(window.width() * 0.10)), qMax(24, qRound(window.height() * 0.05)));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The fixed size is already in force here, so height() is the final one: a button 24 high gets
    // an icon of 24, a button 40 high one of 28.
    auto* picture = new IconView(QStringLiteral("menu"), qMin(28, height()), AppTheme::instance().current().icon,
                                 this);
    picture->setObjectName(QStringLiteral("hamburgerIcon"));
    layout->addWidget(picture, 0, Qt::AlignCenter);
}

void AlertPopup::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void AlertPopup::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (rect().contains(event->position().toPoint())) openMenu();
}

// Static, so it can run without a button having been made, which is why the resources are
// initialised here too. The returned pointer turns null once its widget is destroyed.
QPointer<QWidget> AlertPopup::openMenu() {
    initMobileMenuResources();
    const QSize window = ViewMetrics::windowSize();
    AlertFrame frame;
    frame.alignment = Qt::AlignTop | (menu_common::englishLayout() ? Qt::AlignRight : Qt::AlignLeft);
    frame.width = MobileMenu::kWidth;
    frame.height = window.height() - 50;
    frame.margin = Spacing::all(20);
    // The two cards bring their own fill and rounded corners, so the frame stays transparent and
    // square; the gap between them shows what lies behind the menu.
    frame.color = QColor(Qt::transparent);
    frame.tapOutsideCloses = true;
    frame.radius = 0;
    return alert(new MobileMenu(), frame);
}

QString MobileMenu::versionLine() {
    CommonController* common = registered<CommonController>();
    return QStringLiteral(" V ") + (common ? common->appVersion : QString());
}

QString MobileMenu::terminalLine() {
    TerminalController* terminal = registered<TerminalController>();
    // The terminal's English name alone decides whether there is a line: cashier "Ali" on terminal
    // "T1" gives "Ali-T1".
    if (!terminal || terminal->terminalNameEnglish.isEmpty()) return QString();
    return terminal->cashierName + QStringLiteral("-") + terminal->terminalNameEnglish;
}

MobileMenu::MobileMenu(QWidget* parent) : QWidget(parent) {
    initMobileMenuResources();
    setObjectName(QStringLiteral("MobileMenu"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The region needs the auth controller at this point, as the builder itself is passed without
    // arguments and looks the controller up again on each run.
    column->addWidget(new RebuildRegion(registered<AuthController>(), {QStringLiteral("login")}, mobileUserCard, this));

    auto* card = new BoxView(this);
    card->setObjectName(QStringLiteral("menuEntries"));
    card->setFill(ThemeColor::Card);
    card->setRadius(10);
    card->setBoxSize(kWidth, -1);
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    auto add = [rows](QWidget* row) {
        // The divider goes in front of a row and not behind it, so an entry left out by its
        // condition leaves no doubled line, and none stands at either end.
        if (rows->count() > 0) rows->addWidget(divider());
        rows->addWidget(row);
    };
    using namespace mobile_menu;
    TerminalController* terminal = registered<TerminalController>();
    add(languageRow());
    add(new RebuildRegion(registered<CommonController>(), {QStringLiteral("offline-switch")}, onlineRow));
    add(onGeneralUpdate(terminal, [] { return tapRow("salesRow", "shopping_bag", "sales_label", onSalesTap); }));
    add(tapRow("terminalRow", "terminal", "terminal_label", onTerminalTap));
    // Tested once, while the menu is built. openMenu makes a new MobileMenu each time, so a
    // changed answer shows at the next opening.
    if (reservationShown())
        add(tapRow("reservationRow", "calendar", "reservation_label",
                   [] { detachTap(onReservationTap, "the reservation entry"); }));
    add(tapRow("receiveCashRow", "cash", "receive_cash", onReceiveCashTap));
    add(tapRow("salesReturnRow", "sales_return", "sales_return_label", onSalesReturnTap));
    add(onGeneralUpdate(terminal, [] {
        return tapRow("closeTerminalRow", "close_terminal", "close_terminal_label",
                      [] { detachTap(onCloseTerminalTap, "the close terminal entry"); });
    }));
    if (liveOrderShown())
        add(tapRow("liveOrderRow", "live_order", "live_order_label",
                   [] { detachTap(onLiveOrderTap, "the live orders entry"); }));
    add(tapRow("invoiceListRow", "invoice", "invoice_list_label",
               [] { detachTap(onInvoiceListTap, "the invoice list entry"); }));
    add(syncRow());
    // The chat page opens above the menu, which is seen again when it closes.
    add(tapRow("supportRow", "chat", "support_center_label", openSupport));
    add(tapRow("settingsRow", "settings", "settings_label", [] {
        // The menu goes first, so the settings dialog does not stand above it as the support page
        // does.
        closeMenu();
        homeSettingsAlert();
    }));
    ThemeController* theme = registered<ThemeController>();
    // The entry names the theme that is not in use: with a light theme, or no theme controller, it
    // reads "dark_label".
    const bool light = !theme || theme->isLightTheme();
    add(tapRow("themeRow", "theme", light ? "dark_label" : "light_label",
               [] { detachTap(onThemeTap, "the theme entry"); }));
    add(tapRow("signOutRow", "logout", "sign_out_label", onSignOutTap));
    auto* scroll = new QScrollArea(card->body());
    scroll->setObjectName(QStringLiteral("menuScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the width of the viewport, so the labels are cut to fit and the
    // horizontal bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The list has its layout and rows by now; a layout added after this call would leave it
    // unseen. The scroll area owns the list from here on.
    scroll->setWidget(list);
    card->bodyLayout()->addWidget(scroll);
    // The stretch gives the entries the height that the user card and the version line leave; a
    // longer list scrolls inside it.
    column->addWidget(card, 1);

    // This line stands outside both cards, directly on the transparent frame, and so has a fixed
    // white instead of a card's text colour.
    auto* version = settings_dialogs::text(versionLine(), 12, 500, AppColors::white(), this);
    version->setObjectName(QStringLiteral("menuVersion"));
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);
}

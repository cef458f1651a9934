/*
 * Builds the bar along the top of the home screen: logo and cashier text, the saved users, then
 * the module buttons. The constructor makes sure the controllers it needs are registered and puts
 * the whole bar in a region that is built again on the "login" update. Inside it, smaller regions
 * redraw single pieces when the theme, the terminal, the saved users or the shown module change.
 * Builders read the controllers afresh at each run, so state belongs in the controllers and not in
 * the widgets, which are replaced.
 */
#include "modules/home/screens/sub_screens/top_view.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/theme_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/controllers/top_bar_actions.h"
#include "modules/home/screens/sub_screens/home_action_button.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/home/screens/sub_screens/switch_user_alert.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <memory>

// Q_INIT_RESOURCE declares an outside function, so it must be used outside any namespace; that is
// why this wrapper stands apart from the helpers below. The call registers the "home" resources
// even when they are linked in from a static library.
static void initHomeResources() {
    Q_INIT_RESOURCE(home);
}

namespace {

// Describes one button. It is copied into the region's builder and read at each rebuild, but the
// character pointers are copied as pointers, so they must outlive the region; the callers pass
// string literals.
struct ModuleButton {
    const char* name;  // object name
    const char* label; // translation key
    const char* icon;
    const char* module;  // the module drawn active
    QString terminalTag; // "" for any update of the terminal controller
    std::function<void()> onTap;
    // Greyed picture and greyed label.
    std::function<bool()> pictureGreyed;
    std::function<bool()> labelGreyed;
};

// Draws a button from the state of the moment; it does not follow changes itself, which is the
// work of moduleRegion. Grey wins over the active colour: an active button with a greyed picture
// keeps its blue fill but shows a grey glyph. Greying is only a look, as the tap callback is set
// in every case.
QWidget* moduleButton(const ModuleButton& b) {
    HomeController* home = registered<HomeController>();
    const bool active = home && home->moduleCode() == QLatin1String(b.module);
    const QColor activeText = AppColors::white();
    const QColor normal = AppColors::mainBlue();
    const QColor grey = AppColors::muted();
    auto* box = new BoxView();
    box->setObjectName(QString::fromLatin1(b.name));
    box->setProperty("active", active);
    box->setFill(active ? AppColors::mainBlue() : QColor());
    // An inactive button takes the theme's card colour in place of a fixed one.
    if (!active) box->setFill(ThemeColor::Card);
    box->setRadius(8);
    box->setPadding(Spacing::hv(12, 8));
    box->setBoxSize(-1, 48);
    QBoxLayout* row = box->bodyLayout();
    row->setDirection(QBoxLayout::LeftToRight);
    row->setSpacing(8);
    // An empty predicate means never greyed. The test must come first, because calling an empty
    // std::function throws. Picture and label are asked separately, as the returns button can grey
    // one without the other.
    const bool pictureGrey = b.pictureGreyed && b.pictureGreyed();
    const bool labelGrey = b.labelGreyed && b.labelGreyed();
    box->setProperty("pictureGreyed", pictureGrey);
    box->setProperty("labelGreyed", labelGrey);
    auto* picture = new IconView(QString::fromLatin1(b.icon), 22,
                                 pictureGrey ? grey : (active ? activeText : normal), box->body());
    picture->setObjectName(QStringLiteral("moduleIcon"));
    row->addWidget(picture);
    auto* label = settings_dialogs::text(trKey(QString::fromLatin1(b.label)), 14, 600,
                                         labelGrey ? grey : (active ? activeText : normal), box->body());
    label->setObjectName(QStringLiteral("moduleLabel"));
    label->setMaxLines(1);
    row->addWidget(label);
    box->setOnTap(b.onTap);
    return box;
}

// A button whose look follows the shown module and the terminal's updates.
QWidget* moduleRegion(const ModuleButton& b, QWidget* parent) {
    auto* outer = new QWidget(parent);
    auto* column = new QVBoxLayout(outer);
    column->setContentsMargins(0, 0, 0, 0);
    auto* region = new RebuildRegion(
        nullptr, {}, [b] { return moduleButton(b); }, outer);
    // The rebuild lambda holds a guarded pointer, which turns null if the region is destroyed, so
    // a late call does nothing.
    QPointer<RebuildRegion> guard(region);
    auto rebuild = [guard] {
        if (guard) guard->rebuild();
    };
    // With the region as context object, Qt drops this connection when the region dies. That
    // matters because the controller can outlive many bars, each login update making new regions.
    if (HomeController* home = registered<HomeController>())
        QObject::connect(&home->moduleCode, &ObservableBase::changed, region, rebuild);
    if (TerminalController* terminal = registered<TerminalController>()) {
        // An empty tag listens to every update of the terminal controller; otherwise only updates
        // carrying the tag redraw the button.
        if (b.terminalTag.isEmpty())
            QObject::connect(terminal, &Controller::updated, region, rebuild);
        else
            onUpdate(terminal, {b.terminalTag}, region, rebuild);
    }
    column->addWidget(region);
    return outer;
}

} // namespace

TopView::TopView(QWidget* parent) : QWidget(parent) {
    initHomeResources();
    setObjectName(QStringLiteral("TopView"));
    auto& registry = Registry::instance();
    home_ = registered<HomeController>();
    // A new terminal controller; one already registered stays.
    registry.put<TerminalController>(new TerminalController());
    // Read back from the registry after the put, since an earlier controller may have been kept
    // instead of the new one. This must come before the bar is built, as build() hands terminal_
    // to the cashier text's region.
    terminal_ = registered<TerminalController>();
    if (!registry.isRegistered<ReceiveCashController>()) registry.lazyPut<ReceiveCashController>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RebuildRegion(
        registered<AuthController>(), {QStringLiteral("login")}, [this] { return build(); }, this));
}

// Joins cashier and terminal name with a hyphen, so "Sara" at "Till 2" reads "Sara-Till 2". The
// language is told from the "01_rtl" translation: "left" picks the English name, anything else the
// Arabic one. An empty English name gives an empty text in both languages.
QString TopView::cashierTerminalText() {
    TerminalController* terminal = registered<TerminalController>();
    if (!terminal || terminal->terminalNameEnglish.isEmpty()) return QString();
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    return terminal->cashierName + QStringLiteral("-") +
           (english ? terminal->terminalNameEnglish : terminal->terminalNameArabic);
}

// Gives a scrolling strip of tiles on a wide window, else a button that opens the tiles in a
// popup. The width is looked at when the bar is built, so the choice holds until the next build.
QWidget* TopView::savedUsers(QWidget* parent) {
    AuthController* auth = registered<AuthController>();
    // With nobody saved there is no one to switch to: the strip (or its
    // button) takes no room in the bar until a user is saved.
    const auto hideWhenNobodySaved = [auth](QWidget* widget) {
        // Runs once at once to set the first state, then on each "switch-user" update. Without an
        // authentication controller the widget stays hidden.
        const auto follow = [auth, widget] { widget->setVisible(auth && !auth->savedUsers.isEmpty()); };
        follow();
        if (auth) onUpdate(auth, {QStringLiteral("switch-user")}, widget, follow);
    };
    if (ViewMetrics::windowWidth() >= kSavedUserStripMinWidth) {
        auto* card = new BoxView(parent);
        card->setObjectName(QStringLiteral("savedUserStrip"));
        card->setFill(ThemeColor::Card);
        card->setRadius(10);
        card->setPadding(Spacing::all(6));
        // At a window width of 1600 the card is 576 wide, 564 inside its padding. Three tiles of
        // 150 with gaps of 8 need 466 and fit; a fourth needs 624, and the row scrolls sideways.
        card->setFixedWidth(qRound(ViewMetrics::windowWidth() * 0.36));
        auto* region = new RebuildRegion(
            auth, {QStringLiteral("switch-user")},
            [] {
                auto* row = new QWidget();
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                line->setSpacing(8);
                // No closer is passed, since the strip is part of the bar and there is no dialog
                // to close.
                for (QWidget* tile : generateChildren(true, false))
                    line->addWidget(tile);
                line->addStretch(1);
                auto* scroll = new QScrollArea();
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setWidgetResizable(true);
                scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                scroll->setWidget(row);
                scroll->setFixedHeight(56);
                return scroll;
            },
            card->body());
        card->bodyLayout()->addWidget(region);
        hideWhenNobodySaved(card);
        return card;
    }
    auto* button = new BoxView(parent);
    button->setObjectName(QStringLiteral("switchUsersButton"));
    button->setFill(ThemeColor::Card);
    button->setRadius(8);
    button->setPadding(Spacing::hv(12, 8));
    QBoxLayout* row = button->bodyLayout();
    row->setDirection(QBoxLayout::LeftToRight);
    row->setSpacing(8);
    row->addWidget(new IconView(QStringLiteral("person"), 22, AppColors::mainBlue(), button->body()));
    auto* label = settings_dialogs::text(trKey(QStringLiteral("switch_users_label")), 14, 600,
                                         AppColors::mainBlue(), button->body());
    label->setMaxLines(1);
    row->addWidget(label);
    button->setOnTap([] {
        // The tiles need a way to close the popup before it is open. The shared holder is filled
        // by the assignment at the end of this handler, and the closer reads it only when a tile
        // is tapped.
        auto page = std::make_shared<QPointer<QWidget>>();
        auto closeThis = [page] { settings_dialogs::closeDialog(*page); };
        auto* content = new QWidget();
        content->setObjectName(QStringLiteral("savedUsersPopup"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(8, 8, 8, 8);
        auto* region =
            new RebuildRegion(registered<AuthController>(), {QStringLiteral("switch-user")}, [closeThis] {
                auto* list = new QWidget();
                auto* tiles = new QVBoxLayout(list);
                tiles->setContentsMargins(0, 0, 0, 0);
                tiles->setSpacing(8);
                // These tiles count as top bar tiles, so the popup closes before one acts. The
                // low-width form makes them 200 wide, which fits the 224 left between the margins
                // of the 240 wide frame.
                for (QWidget* tile : generateChildren(true, true, closeThis))
                    tiles->addWidget(tile);
                tiles->addStretch(1);
                return list;
            });
        column->addWidget(settings_dialogs::verticalScroll(region));
        AlertFrame frame;
        // Under the bar, at the reading direction's start.
        frame.alignment = Qt::AlignTop | (QApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight
                                                                                             : Qt::AlignLeft);
        frame.tapOutsideCloses = true;
        frame.width = 240;
        frame.height = 300;
        frame.radius = 12;
        frame.margin = Spacing::all(20);
        *page = alert(content, frame);
    });
    hideWhenNobodySaved(button);
    return button;
}

// Runs again at each "login" update and returns a whole new bar. Widgets made here must therefore
// not be kept in members or captured without a guard.
QWidget* TopView::build() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("topBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);

    auto* identity = new QWidget(bar);
    auto* identityColumn = new QVBoxLayout(identity);
    identityColumn->setContentsMargins(0, 0, 0, 0);
    identityColumn->setSpacing(4);
    // The product logo and "POS", always left to right.
    ThemeController* theme = registered<ThemeController>();
    // This region has no controller or tags, so it redraws only through the theme connection
    // below.
    auto* logoRegion = new RebuildRegion(
        nullptr, {},
        [] {
            auto* logoRow = new QWidget();
            logoRow->setLayoutDirection(Qt::LeftToRight);
            auto* line = new QHBoxLayout(logoRow);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            auto* logo = new QLabel(logoRow);
            logo->setObjectName(QStringLiteral("productLogo"));
            logo->setPixmap(AppIcons::asset(AppIcons::kLogoBlueAsset, QSize(110, 34)));
            line->addWidget(logo);
            ThemeController* t = registered<ThemeController>();
            // With no theme controller the theme counts as light and the text is slate.
            const bool light = !t || t->isLightTheme();
            auto* pos = settings_dialogs::text(trKey(QStringLiteral("pos_label")), 16, 700,
                                               light ? AppColors::slate() : AppColors::white(), logoRow);
            pos->setObjectName(QStringLiteral("posLabel"));
            line->addWidget(pos);
            line->addStretch(1);
            return logoRow;
        },
        identity);
    if (theme) {
        QPointer<RebuildRegion> guard(logoRegion);
        connect(&theme->isLightTheme, &ObservableBase::changed, logoRegion, [guard] {
            if (guard) guard->rebuild();
        });
    }
    identityColumn->addWidget(logoRegion);
    // The text is worked out anew at each "terminal" update, so a changed cashier or terminal name
    // shows without rebuilding the bar.
    identityColumn->addWidget(new RebuildRegion(
        terminal_, {QStringLiteral("terminal")},
        [] {
            auto* text = settings_dialogs::text(cashierTerminalText(), 13, 500);
            text->setObjectName(QStringLiteral("cashierTerminal"));
            text->setMaxLines(2);
            return text;
        },
        identity));
    row->addWidget(identity);
    row->addWidget(savedUsers(bar));
    row->addStretch(1);

    using namespace top_bar;
    // Whether the button is present is settled while the bar is built; its region then only
    // redraws the look. It passes no grey predicates, so it is never greyed.
    if (reservationShown())
        row->addWidget(moduleRegion({"reservationButton",
                                     "reservation_label",
                                     "calendar",
                                     "RESERV",
                                     QStringLiteral("res-hide"),
                                     onReservationTap,
                                     {},
                                     {}},
                                    bar));
    // Both predicates ask for the same permission, so picture and label grey together. They are
    // asked again at each redraw, and the "sales-hide" update causes one.
    row->addWidget(moduleRegion(
        {"salesButton", "sales_label", "shopping_bag", "SALE", QStringLiteral("sales-hide"), onSalesTap,
         [] { return !permitted(kSalesCode); }, [] { return !permitted(kSalesCode); }},
        bar));
    // The empty tag makes this button redraw on any terminal update, unlike its neighbours, which
    // wait for a tag of their own.
    row->addWidget(moduleRegion({"receiveCashButton", "receive_cash_label", "cash", "RECEIVE-CASH", QString(),
                                 onReceiveCashTap, [] { return !permitted(kReceiveCashCode); },
                                 [] { return !permitted(kReceiveCashCode); }},
                                bar));
    // The picture is grey unless returns are allowed and permitted; the
    // label only when neither holds.
    row->addWidget(
        moduleRegion({"salesReturnButton", "sales_return_label", "sales_return", "SALES-RETURN",
                      QStringLiteral("return-enable"), onSalesReturnTap, [] { return !returnPermitted(); },
                      [] { return !returnAllowedByMerchant() && !permitted(kSalesReturnCode); }},
                     bar));
    row->addWidget(new HomeActionButton(bar));
    return bar;
}

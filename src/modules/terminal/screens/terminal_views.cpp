/*
 * Builds the pages where a cashier picks a counter and opens it with a starting amount, in a
 * desktop and a mobile layout. The views read a shared TerminalController and call back into it on
 * taps. Rebuild functions are registered under the update names terminal-load and open-terminal; a
 * rebuild empties a layout and refills it from the controller's current state. On the desktop,
 * showCashPicker decides whether the cash picker stands beside the list, and its open button asks
 * for confirmation before openTerminal runs. On mobile, the amount is typed in a strip under the
 * grid and openTerminal starts from there.
 */
#include "modules/terminal/screens/terminal_views.h"

#include "common/components/common_app_bar.h"
#include "modules/payment/components/payment_currency_view.h"
#include "utils/detached_task.h"

#include "common/components/flow_layout.h"
#include "common/components/amount_input.h"
#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_input_field.h"
#include "common/controllers/language_controller.h"
#include "common/components/common_loading.h"
#include "common/components/texts.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/screens/no_internet_screen.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/terminal/screens/close_terminal_views.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

template <typename T> T* findOrMake() {
    auto& registry = Registry::instance();
    // Registers T only when nothing is registered yet, so views built one after another share one
    // controller and its state instead of replacing it.
    if (!registry.isRegistered<T>()) registry.lazyPut<T>();
    return registry.find<T>();
}

// Empties a layout so that a rebuild can fill it again. The loop takes items from the front until
// takeAt returns null, so the layout's count is 0 on return.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deletion waits for the event loop because a rebuild can be set off from a click handler
        // of a button that sits in this very layout; deleting it at once would destroy the object
        // whose code is still running.
        if (QWidget* w = item->widget()) w->deleteLater();
        else if (QLayout* l = item->layout()) {
            // Deleting a layout does not delete the widgets it arranges, so the nested rows are
            // emptied first.
            clearLayout(l);
        }
        // For a widget this frees just the wrapper item. A nested layout is its own item, so here
        // the layout itself goes.
        delete item;
    }
}

// Reads the language from the translation table: the key 01_rtl gives "left" in English, and
// whatever else it gives counts as not English.
bool isEnglish() { return trKey(QStringLiteral("01_rtl")) == QStringLiteral("left"); }

// Outside English the name comes from the counter's master record. When that record or its name is
// absent the result is empty, with no fallback to the English name.
QString counterName(const TerminalListModel& c) {
    if (isEnglish()) return c.terminalName.value_or(QString());
    return c.globalposTerminalMaster ? c.globalposTerminalMaster->terminalName.value_or(QString()) : QString();
}

// The merchant's name in the interface language: the Arabic display name in
// Arabic (the English one when there is none), the English one otherwise.
QString merchantDisplayName(const AuthController* auth) {
    // Without a controller the name is empty text, so callers can pass their pointer unchecked.
    if (!auth) return {};
    if (!isEnglish() && !auth->merchantNameArabic.isEmpty()) return auth->merchantNameArabic;
    return auth->merchantName;
}

// Callers get nothing back to wait on: they carry on before the outcome of the action is known, as
// the confirmation dialog does when it closes itself.
void runCounterAction(QCoro::Task<> task) { runDetached(std::move(task), QStringLiteral("A counter action")); }

// Shows a counter's state as coloured text when plain, as on mobile, or as a filled pill. The pill
// is a button with an empty click handler, and its radius of 13 is half its height of 26, which
// makes the ends round.
QWidget* badge(const QString& text, const QColor& color, bool plain) {
    if (plain) return new BodyText({.text = text, .textAlign = TextAlign::Center, .color = color, .maxLine = 1, .fontSize = 13});
    return new SecondaryButton({.height = 26, .radius = 13, .text = text, .padding = Spacing::h(14), .color = color,
                                .textColor = AppColors::white(), .onClick = {}});
}

// The sign-out of the close-day screen: its confirmation, then the sign-out.
// A cashier without an open day leaves the till from the counter list.
QWidget* signOutButton() {
    auto* button = new SecondaryButton({.height = 36, .radius = 8, .text = trKey(QStringLiteral("sign_out_label")),
                                        .padding = Spacing::h(12), .color = AppColors::dangerRed(),
                                        .textColor = AppColors::white(), .onClick = [] { CloseTerminalAlert::show(true); }});
    button->setObjectName(QStringLiteral("signOutButton"));
    return button;
}

// The title of a counter list with the sign-out at its end.
QLayout* titleRow(QWidget* title) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    if (title) row->addWidget(title, 1);
    else row->addStretch(1);
    // Without a title the stretch takes the free width, so the button stays at the end of the row
    // in both cases.
    row->addWidget(signOutButton(), 0, Qt::AlignVCenter);
    return row;
}

QWidget* scrolling(QWidget* inner) {
    auto* area = new QScrollArea();
    // Lets the inner widget follow the width of the area, so the counter grid fills it instead of
    // keeping its own size hint.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(inner);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which switches background filling on for the widget it is given.
    // Set earlier, it would be undone and the grid would hide the card behind it.
    inner->setAutoFillBackground(false);
    return area;
}

} // namespace

CounterIcon::CounterIcon(bool open, QWidget* parent) : QWidget(parent), open_(open) { setFixedSize(64, 56); }

// Draws a monitor in fixed coordinates that fit the 64 by 56 widget. The white screen lies 4
// pixels inside the frame on each side, and the parts join: the frame ends at y 2 + 34 = 36, where
// the neck begins, and the neck ends at 44, where the foot begins.
void CounterIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = open_ ? AppColors::confirmGreen() : AppColors::muted();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(6, 2, 52, 34), 5, 5);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 6, 44, 26), 3, 3);
    // The white brush of the screen is still set, so the state colour has to come back before the
    // neck and foot are drawn.
    p.setBrush(c);
    p.drawRect(QRectF(28, 36, 8, 8));
    p.drawRoundedRect(QRectF(14, 44, 36, 8), 3, 3);
}

CounterTile::CounterTile(const TerminalListModel& counter, int height, bool mobile, std::function<void()> onTap,
                         QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    // Only the code "C" means closed; a counter with another value, or none, is drawn as open.
    const bool closed = counter.openClose == QStringLiteral("C");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(8, 10, 8, 10);
    column->setSpacing(4);
    column->addWidget(new CounterIcon(!closed), 0, Qt::AlignHCenter);
    column->addWidget(new BodyText({.text = counterName(counter), .textAlign = TextAlign::Center, .maxLine = 2, .fontSize = 15}));
    QString cashier;
    if (!closed && counter.currentShift && counter.currentShift->cashierDetails)
        cashier = counter.currentShift->cashierDetails->cashierName.value_or(QString());
    // Added even when the name is empty, as on a closed counter, so every tile has the same rows.
    column->addWidget(new BodyText({.text = cashier, .textAlign = TextAlign::Center, .color = AppColors::muted(),
                                    .maxLine = 1, .fontSize = 12}));
    column->addWidget(closed ? badge(trKey(QStringLiteral("closed_label")), AppColors::dangerRed(), mobile)
                             : badge(trKey(QStringLiteral("terminal_open")), AppColors::confirmGreen(), mobile),
                      0, Qt::AlignHCenter);
    auto* inner = new QWidget();
    inner->setLayout(column);
    // The card is 12 lower than the tile because its margin of 6 applies above and below: a tile
    // of 190 holds a card of 178.
    outer->addWidget(new CardView({.margin = Spacing::all(6), .height = height - 12, .radius = 10, .child = inner}));
}

void CounterTile::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed, even when the pointer has left it, so
    // the rectangle check lets the cashier cancel a tap by dragging away. If the tap leads to a
    // rebuild, clearLayout defers the deletion and the tile still exists for the base call below.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    QWidget::mouseReleaseEvent(event);
}

int counterGridColumns(QSize window) {
    // The condition is the whole "or" expression. A window of 1024 by 768 is wider than high and
    // gets 4 columns, 800 by 1280 gets 2, and 1080 by 1920 gets 4 because its width is over 1050.
    return window.width() > 1050 || window.width() >= window.height() ? 4 : 2;
}

// Used by both layouts, which differ in tile height and in the controller method a tap reaches.
// The column count is worked out once per fill, so a changed window size counts from the next
// rebuild. A response without data leaves the grid without tiles.
void fillCounterGrid(QGridLayout* grid, TerminalController* terminal, bool mobile) {
    const int columns = counterGridColumns(ViewMetrics::windowSize());
    const QList<TerminalListModel> counters = terminal->terminalListResponse.data.value_or(QList<TerminalListModel>());
    QPointer<TerminalController> t(terminal);
    for (int i = 0; i < counters.size(); ++i) {
        const TerminalListModel counter = counters[i];
        // The handler keeps its own copy of the counter, since the local list is gone by the time
        // of a tap, and a guarded pointer, which turns null if the controller is destroyed first.
        auto* tile = new CounterTile(counter, mobile ? 200 : 190, mobile, [t, counter, mobile] {
            if (!t) return;
            if (mobile) t->onMobileCounterTap(counter);
            else t->onCounterTap(counter);
        });
        // Fills row by row: with 4 columns the counter at index 5 lands in row 1, column 1, both
        // counted from 0.
        grid->addWidget(tile, i / columns, i % columns);
    }
    settleGrid(grid, int(counters.size()), columns);
}

CounterList::CounterList(QWidget* parent) : QWidget(parent) {
    terminal_ = findOrMake<TerminalController>();
    auth_ = findOrMake<AuthController>();
    auto* body = new QWidget();
    content_ = new QVBoxLayout(body);
    content_->setContentsMargins(16, 16, 16, 16);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The list takes 58 % of the window width, rounded down: 742 of 1280. The width is read once
    // here and not in rebuild.
    outer->addWidget(new CardView({.margin = Spacing::all(10), .width = int(ViewMetrics::windowWidth() * 0.58),
                                   .child = body}));
    onUpdate(terminal_, {QStringLiteral("terminal-load")}, this, [this] { rebuild(); });
    // Draws the present state at once, without waiting for the first update. content_ must exist
    // by now, because rebuild starts by clearing it.
    rebuild();
}

// Shows one of three states, tested in this order: loading, error, list. Loading comes first, so
// an error left over from an earlier request is not shown while a new one runs.
void CounterList::rebuild() {
    clearLayout(content_);
    if (!terminal_) return;
    if (terminal_->isLoading) {
        content_->addWidget(new LodingScreen(15));
        return;
    }
    if (terminal_->terminalListResponse.isError) {
        QPointer<TerminalController> t = terminal_;
        // The sign-out stays reachable when the list could not be loaded; the row just has no
        // title.
        content_->addLayout(titleRow(nullptr));
        content_->addWidget(new NoInternetScreen([t] {
            if (t) runCounterAction(t->getTerminalList());
        }));
        return;
    }
    content_->addLayout(titleRow(new BodyText({.text = trKey(QStringLiteral("terminal_list_label")),
                                               .color = AppColors::mainBlue(), .maxLine = 1, .fontSize = 20})));
    auto* gridHost = new QWidget();
    auto* grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 0, 0, 0);
    fillCounterGrid(grid, terminal_, false);
    content_->addWidget(scrolling(gridHost), 1);
}

Cashpicker::Cashpicker(QWidget* parent) : QWidget(parent) {
    terminal_ = findOrMake<TerminalController>();
    // Kept as a member because rebuild derives the height of the currency area from it. In English
    // a window 800 high gives 675.
    height_ = ViewMetrics::windowHeight() - (isEnglish() ? 125 : 130);
    auto* body = new QWidget();
    content_ = new QVBoxLayout(body);
    content_->setContentsMargins(12, 12, 12, 12);
    content_->setSpacing(8);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CardView({.margin = Spacing::all(10), .height = height_, .width = 250, .child = body}));
    onUpdate(terminal_, {QStringLiteral("open-terminal")}, this, [this] { rebuild(); });
    rebuild();
}

// Redraws the whole picker from the pending request. The labels hold copies of the amount as text,
// so a new balance shows only once this runs again.
void Cashpicker::rebuild() {
    clearLayout(content_);
    if (!terminal_) return;
    QPointer<TerminalController> t = terminal_;
    const auto& request = terminal_->openTerminalRequest;
    const QString name = isEnglish() ? (request.terminalName.isEmpty() ? QStringLiteral(" ") : request.terminalName)
                                     : terminal_->terminalNameArabic;
    content_->addWidget(new BodyText({.text = name, .maxLine = 1, .fontSize = 16}));
    content_->addWidget(new BodyText({.text = trKey(QStringLiteral("opening_balance_label")) + QStringLiteral(" ") +
                                              request.openingbalance,
                                      .color = AppColors::muted(), .maxLine = 1, .fontSize = 13}));
    content_->addWidget(new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("open_terminal_label")),
                                             .padding = Spacing::h(12), .color = AppColors::secondaryOrange(),
                                             .textColor = AppColors::white(), .onClick = [t] {
                                                 if (!t) return;
                                                 AlertFrame frame;
                                                 frame.height = 200;
                                                 // Reads the balance at the moment of the click
                                                 // through the guarded pointer, not the value this
                                                 // rebuild was drawn with.
                                                 alert(new OpenTermiinalAlert(t->openTerminalRequest.openingbalance), frame);
                                             }}));
    // The notes and coins of the merchant's currency; each tap adds its value
    // to the opening balance.
    AuthController* auth = Registry::instance().isRegistered<AuthController>() ? Registry::instance().find<AuthController>()
                                                                                 : nullptr;
    PaymentCurrencyView::Options options;
    options.isRight = true;
    options.screenWidth = ViewMetrics::windowWidth();
    // The picker does not create an AuthController; without a registered one it passes an empty
    // currency list.
    auto* area = new PaymentCurrencyView(auth ? auth->currencyList : QList<CurrencyListResponseModal>(), options);
    // Leaves 230 of the card for the labels, total and buttons around this area: a card of 675
    // gives 445. Below a card height of 290 the area stays at 60.
    area->setFixedHeight(std::max(60, height_ - 230));
    content_->addWidget(area);
    auto* total = new QHBoxLayout();
    total->addWidget(new BodyText({.text = trKey(QStringLiteral("total_label")), .maxLine = 1, .fontSize = 15}));
    auto* amount = new BodyText({.text = request.openingbalance, .textAlign = TextAlign::End, .maxLine = 1, .fontSize = 15});
    amount->setFixedWidth(150);
    total->addWidget(amount);
    content_->addLayout(total);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("cancel_label")),
                                            .padding = Spacing::h(10), .color = AppColors::dangerRed(),
                                            .textColor = AppColors::white(), .onClick = [t] {
                                                if (t) t->cancelOpening();
                                            }}));
    buttons->addWidget(new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("reset_label")),
                                            .padding = Spacing::h(10), .color = AppColors::secondaryOrange(),
                                            .textColor = AppColors::white(), .onClick = [t] {
                                                if (t) t->resetOpeningBalance();
                                            }}));
    content_->addLayout(buttons);
    content_->addStretch();
}

// The balance passed in is for display only. Neither button hands it back, so what gets opened
// depends on the controller's own state.
OpenTermiinalAlert::OpenTermiinalAlert(const QString& openingBalance, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(new BodyText({.text = trKey(QStringLiteral("open_terminal_label")) + questionMark(),
                                    .textAlign = TextAlign::Center, .maxLine = 1, .fontSize = 16}));
    column->addWidget(new BodyText({.text = trKey(QStringLiteral("opening_balance_label")) + QStringLiteral(": ") + openingBalance,
                                    .textAlign = TextAlign::Center, .maxLine = 1, .fontSize = 14}));
    auto* row = new QHBoxLayout();
    row->addWidget(new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("no_label")), .padding = Spacing::h(16),
                                        .color = AppColors::materialRed(), .textColor = AppColors::white(), .onClick = [] {
                                            if (Feedback* f = Feedback::instance()) f->closeDialog();
                                        }}));
    row->addWidget(new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("yes_label")), .padding = Spacing::h(16),
                                        .color = AppColors::materialGreen(), .textColor = AppColors::white(), .onClick = [] {
                                            auto& registry = Registry::instance();
                                            // The dialog keeps no pointer to the controller, so it
                                            // looks it up at the click and skips the opening when
                                            // none is registered. The dialog closes either way.
                                            if (registry.isRegistered<TerminalController>())
                                                runCounterAction(registry.find<TerminalController>()->openTerminal());
                                            if (Feedback* f = Feedback::instance()) f->closeDialog();
                                        }}));
    column->addLayout(row);
}

Terminal::Terminal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Terminal"));
    terminal_ = findOrMake<TerminalController>();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new CounterList(), 0, Qt::AlignTop);
    row->addSpacing(20);
    pickerSlot_ = new QVBoxLayout();
    row->addLayout(pickerSlot_);
    row->addStretch(1);
    // The Cashpicker listens to the same update name: this page decides whether the picker exists,
    // and the picker redraws its own content.
    onUpdate(terminal_, {QStringLiteral("open-terminal")}, this, [this] { rebuildPicker(); });
    rebuildPicker();
}

// Brings the slot in line with showCashPicker. The number of items in the slot is the only record
// of whether a picker is there, so nothing else may be added to that layout.
void Terminal::rebuildPicker() {
    const bool shown = terminal_ && terminal_->showCashPicker;
    const bool present = pickerSlot_->count() > 0;
    // Updates that leave the visibility unchanged stop here, so a changed balance does not replace
    // the picker that is already showing.
    if (shown == present) return;
    clearLayout(pickerSlot_);
    if (shown) pickerSlot_->addWidget(new Cashpicker(), 0, Qt::AlignTop);
}

MobileTerminal::MobileTerminal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MobileTerminal"));
    auto& registry = Registry::instance();
    // Hands the registry a newly built controller, where the desktop views first look for an
    // existing one.
    terminal_ = registry.put<TerminalController>(new TerminalController());
    auth_ = findOrMake<AuthController>();
    // Owned by the page and created before the first rebuild, which passes it to the amount field.
    amountText_ = new TextHolder(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(appBarMain(this));
    auto* header = new BodyText({.text = merchantDisplayName(auth_), .padding = 12, .color = AppColors::mainBlue(),
                                 .maxLine = 2, .fontSize = 18});
    header->setObjectName(QStringLiteral("merchantName"));
    outer->addWidget(header);
    auto* panelBody = new QWidget();
    content_ = new QVBoxLayout(panelBody);
    content_->setContentsMargins(12, 16, 12, 12);
    // The panel is at most 87.5 % of the window high and never taller than
    // what the bar and the name leave, so the opening strip at its foot stays
    // on a short phone's screen; the counter grid scrolls inside it.
    auto* panel = new CardView({.height = int(ViewMetrics::windowHeight() * 0.875), .radius = 0,
                                .child = panelBody, .borderRadius = CornerRadii{20, 20, 0, 0}});
    // With no explicit minimum and a Preferred policy, the layout may make the panel lower than
    // the height asked for above: 700 in a window of 800, less when the bar and name need the
    // room.
    panel->setMinimumHeight(0);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(panel, 1);
    outer->addStretch(0);
    onUpdate(terminal_, {QStringLiteral("terminal-load")}, this, [this] { rebuild(); });
    // The menu over this page can switch the language.
    onLanguageChange(this, [this, header] {
        // The name sits outside content_, so rebuild does not reach it and its text is set
        // separately.
        header->setText(merchantDisplayName(auth_));
        rebuild();
    });
    rebuild();
}

// Draws the loading view, or the grid followed by the opening strip when a counter is chosen.
void MobileTerminal::rebuild() {
    clearLayout(content_);
    if (!terminal_) return;
    if (terminal_->isLoading) {
        content_->addWidget(new LodingScreen(15));
        return;
    }
    content_->addLayout(titleRow(new BodyText({.text = trKey(QStringLiteral("counter_list")), .maxLine = 1, .fontSize = 18})));
    auto* gridHost = new QWidget();
    auto* grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 0, 0, 0);
    fillCounterGrid(grid, terminal_, true);
    content_->addWidget(scrolling(gridHost), 1);
    const auto& request = terminal_->openTerminalRequest;
    // An empty code means no counter has been chosen, so the page ends with the grid.
    if (request.posTerminalCode.isEmpty()) return;
    QPointer<TerminalController> t = terminal_;
    const QString name = isEnglish() ? (request.terminalName.isEmpty() ? QStringLiteral(" ") : request.terminalName)
                                     : terminal_->terminalNameArabic;
    content_->addWidget(new BodyText({.text = name, .maxLine = 2, .fontSize = 16}));
    auto* row = new QHBoxLayout();
    // The typed amount lives in the page's holder, so it survives the strip
    // being rebuilt (another counter chosen).
    auto* field = new InputTextNoIcon(trKey(QStringLiteral("opening_balance_label")),
                                      {.onChangeFunction = [t](const QString& text) {
                                           if (t) t->openTerminalRequest.openingbalance = text;
                                       },
                                       .width = int(ViewMetrics::windowWidth() * 0.55), .height = 40,
                                       .controller = amountText_, .maxLength = 12,
                                       .inputFormatters = {amount_input::formatter()},
                                       .keyboardType = InputKind::Decimal});
    field->setObjectName(QStringLiteral("openingAmount"));
    // The open handler is shared by the field and the button, and a rebuild deletes the field, so
    // the handler holds it through a pointer that turns null.
    QPointer<InputTextNoIcon> typed(field);
    // The amount sent is what the field shows when the cashier presses open,
    // whatever was typed and deleted before; an empty field is refused.
    auto open = [t, typed] {
        if (!t || !typed) return;
        // Takes the focus away before the text is read, so that whatever the input does on losing
        // focus has already happened.
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        // While an opening is under way the request keeps its amount, so a second press cannot
        // change it midway.
        if (!t->isOpening) t->openTerminalRequest.openingbalance = typed->text();
        runCounterAction(t->openTerminal());
    };
    field->setOnSubmit(open);
    row->addWidget(field);
    auto* openButton = new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("open_terminal_label")),
                                            .padding = Spacing::h(12), .color = AppColors::confirmGreen(),
                                            .textColor = AppColors::white(), .onClick = open});
    openButton->setObjectName(QStringLiteral("openTerminalButton"));
    row->addWidget(openButton);
    content_->addLayout(row);
}

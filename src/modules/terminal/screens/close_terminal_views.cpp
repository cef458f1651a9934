/*
 * Shows the day-closing report on a counter window or a phone, with its print and close buttons
 * and the confirmation dialog. The pages keep little themselves: loading flag, balances, report
 * and printout image live in the shared TerminalController, whose "close-terminal-report" update
 * makes a page empty its layout and build it again. Each build after loading also lays out the
 * paper version out of sight and attaches it to the controller's screenshot object. Print passes
 * the controller's image to CommonController, and closing the day goes through the dialog to
 * confirmCloseTerminal.
 */
#include "modules/terminal/screens/close_terminal_views.h"

#include "common/components/app_colors.h"
#include "common/components/common_app_bar.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_loading.h"
#include "common/components/texts.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/models/payment_mode/payment_mode.h"
#include "common/screens/no_internet_screen.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/printer/close_report/close_report_views.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/dialog_host.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Registers a T only when there is none, so the page and the buttons inside it work on the same
// controller and a rebuilt button does not reset its state.
template <typename T> T* closingFindOrMake() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<T>()) registry.lazyPut<T>();
    return registry.find<T>();
}
// Empties a layout, nested layouts included, and leaves the layout itself ready to be filled
// again.
void closingClearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // The rebuild may have been started by a click on the very widget being removed, so it is
        // deleted later, from the event loop, and not under its own handler.
        if (QWidget* w = item->widget()) w->deleteLater();
        else if (QLayout* l = item->layout()) closingClearLayout(l);
        // takeAt gave up ownership of the item. For a widget this frees only the wrapper; a nested
        // layout is its own item, so this deletes it, after the recursion has emptied it.
        delete item;
    }
}

// Lets a click handler return while the action goes on; the task is moved along, so the caller
// keeps nothing of it.
void closingRunDetached(QCoro::Task<> task) { runDetached(std::move(task), QStringLiteral("A close-day action")); }

// Reads the language from the translation of a layout key. Any value other than "left" makes the
// tables use the Arabic names.
bool closingIsEnglish() { return trKey(QStringLiteral("01_rtl")) == QStringLiteral("left"); }

// A code without a kind key is shown as it came.
QString paymentModeKey(const QString& code) { return PaymentMode::paymentmodeData().value(code).value_or(code); }

// An amount the report does not carry is shown as zero, not as a blank.
QString money(const std::optional<double>& v) { return fmt2(v.value_or(0.0)); }

// The text has no parent yet; adding it to a layout of a widget gives it one, and with that an
// owner.
BodyText* closingText(const QString& t, int size = 14, std::optional<QColor> color = {}, TextAlign align = TextAlign::Start) {
    return new BodyText({.text = t, .textAlign = align, .color = color, .maxLine = 2, .fontSize = size});
}

BodyText* heading(const char* key) { return closingText(trKey(QString::fromLatin1(key)), 16, AppColors::mainBlue()); }

QWidget* card(QWidget* child, std::optional<int> height = {}, std::optional<int> width = {}) {
    return new CardView({.margin = Spacing::all(8), .padding = Spacing::all(12), .height = height, .width = width,
                         .child = child});
}

// A card as tall as what it holds (a card's own default is a window-high box).
QWidget* sizedByContent(CardView* card) {
    card->setBoxSize(-1, -1);
    // Both limits are lifted because a card made with a fixed height, such as the 100 of a sales
    // tile, would otherwise still cut off wrapped text. QWIDGETSIZE_MAX is Qt's value for no upper
    // limit.
    card->setMinimumHeight(0);
    card->setMaximumHeight(QWIDGETSIZE_MAX);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return card;
}

QScrollArea* closingScrolling(QWidget* inner) {
    auto* area = new QScrollArea();
    // The inner widget follows the area's width, so wide content wraps and scrolling is left
    // mostly to the height.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(inner);
    area->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget, which turns the inner widget's background filling on; the
    // card behind would be painted over.
    inner->setAutoFillBackground(false);
    return area;
}

// The printout laid out at the paper's width inside a box of no size, so it
// takes no room on screen (nor widens a phone's page to the paper's width);
// the capture renders it whole.
QWidget* offscreenPrintout(TerminalController* terminal, QPointer<QWidget>& printout) {
    CommonController* common = registered<CommonController>();
    // Without a CommonController the printout is laid out 370 wide.
    const int paper = common ? common->paperWidth : 370;
    AuthController* auth = registered<AuthController>();
    // The paper's language follows the merchant's print setting, not the language on screen. A
    // merchant without settings, or with a value other than "EN", gets the Arabic layout.
    const bool english = auth && auth->merchantDetailsModel.setting &&
                         auth->merchantDetailsModel.setting->printLanguage == QStringLiteral("EN");
    auto* holder = new QWidget();
    holder->setFixedSize(0, 0);
    QWidget* layout = english ? static_cast<QWidget*>(new CloseTerminalReportEnglish(paper, holder))
                              : new CloseTerminalReportArabic(paper, holder);
    // The holder has no layout to size its child, so the printout is sized by hand before it is
    // attached: the paper's width, and the height its content asks for.
    layout->resize(paper, layout->sizeHint().height());
    // The page keeps this guarded pointer to tell whether a printout exists; it turns null by
    // itself when the widget is destroyed.
    printout = layout;
    // The controller's reportScreenshot has to exist by now.
    terminal->reportScreenshot->attach(layout);
    return holder;
}

} // namespace

CloseTerminalButtons::CloseTerminalButtons(bool mobile, QWidget* parent) : QWidget(parent), mobile_(mobile) {
    terminal_ = closingFindOrMake<TerminalController>();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button has a slot of its own, so a change in the closing state leaves the print button
    // alone and the other way round.
    closeSlot_ = new QVBoxLayout();
    printSlot_ = new QVBoxLayout();
    // On a phone Print comes first and both share the width equally; on the counter Close comes
    // first and the buttons keep their own widths.
    if (mobile) {
        row->addLayout(printSlot_, 1);
        row->addLayout(closeSlot_, 1);
    } else {
        row->addLayout(closeSlot_);
        row->addLayout(printSlot_);
    }
    // With this as context the connection ends with the widget. That matters because the page
    // makes new buttons on each rebuild while the controller lives on.
    QObject::connect(&terminal_->isClosing, &ObservableBase::changed, this, [this] { rebuildClose(); });
    if (CommonController* common = registered<CommonController>())
        onUpdate(common, {QStringLiteral("print-load")}, this, [this] { rebuildPrint(); });
    onUpdate(terminal_, {QStringLiteral("close-terminal-report")}, this, [this] { rebuildPrint(); });
    // The listeners fire on later changes only, so both slots are filled once by hand.
    rebuildClose();
    rebuildPrint();
}

void CloseTerminalButtons::rebuildClose() {
    closingClearLayout(closeSlot_);
    if (!terminal_) return;
    // While the day is closing, a loading button stands in for the real one, so a second tap
    // cannot open the confirmation again.
    if (terminal_->isClosing()) {
        closeSlot_->addWidget(new SecondaryLoadingButton({.height = 40, .width = 160, .color = AppColors::dangerRed()}));
        return;
    }
    // The click only asks; the closing itself starts from the dialog's Yes.
    auto* close = new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("close_terminal_label")),
                                       .padding = Spacing::h(14), .color = AppColors::dangerRed(),
                                       .textColor = AppColors::white(),
                                       .onClick = [] { CloseTerminalAlert::show(false); }});
    close->setObjectName(QStringLiteral("closeTerminalButton"));
    closeSlot_->addWidget(close);
}

// Shows one of three states, tested in this order: a grey disabled button while the image is
// pending, a spinner while printing, and otherwise the working button. A pending image wins even
// if a print is running.
void CloseTerminalButtons::rebuildPrint() {
    closingClearLayout(printSlot_);
    if (!terminal_) return;
    CommonController* common = registered<CommonController>();
    if (terminal_->isReportImagePending) {
        auto* b = new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("print_label")), .color = AppColors::muted(),
                                       .textColor = AppColors::white(), .onClick = {}});
        // Nothing to print yet: the button says so rather than drop the tap.
        b->setEnabled(false);
        if (!mobile_) b->setFixedWidth(80);
        printSlot_->addWidget(b);
        return;
    }
    if (common && common->isPrinting) {
        printSlot_->addWidget(new ActivityIndicator(10));
        return;
    }
    // The handler captures a guarded pointer and a copied flag instead of this, since its own
    // updates rebuild the slot and replace the button, and the controller may be gone by the time
    // of the click.
    QPointer<TerminalController> t = terminal_;
    const bool mobile = mobile_;
    auto* b = new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("print_label")), .color = AppColors::mainBlue(),
                                   .textColor = AppColors::white(), .onClick = [t, mobile] {
                                       CommonController* c = registered<CommonController>();
                                       if (!t || !c) return;
                                       if (mobile)
                                           if (SalesController* s = registered<SalesController>()) s->receiptPageImages.clear();
                                       // The flag is set before the updates go out, because
                                       // rebuildPrint reads it to swap the button for the spinner.
                                       // The report update reaches the page too, which keeps its
                                       // layout as long as a printout exists and no image is
                                       // pending.
                                       c->isPrinting = true;
                                       c->update({QStringLiteral("print-load")});
                                       t->update({QStringLiteral("close-terminal-report")});
                                       // Image and bytes are copied for the task, which runs on
                                       // after the click, when the controller may already hold
                                       // another image. Qt shares the data, so the copies are
                                       // cheap.
                                       const QImage image = t->reportImage;
                                       const QByteArray bytes = t->reportImageBytes;
                                       closingRunDetached(c->printImage({.image = image, .image2forSunmi = bytes, .isTerminal = true}));
                                   }});
    if (!mobile_) b->setFixedWidth(80);
    printSlot_->addWidget(b);
}

OpeningBalanceLabels::OpeningBalanceLabels(const QString& opening, const QString& closing, bool mobile, QWidget* parent)
    : QWidget(parent) {
    // The amounts arrive as finished texts and are shown unchanged.
    auto balance = [](const char* key, const QString& value) {
        auto* w = new QWidget();
        auto* c = new QVBoxLayout(w);
        c->addWidget(closingText(trKey(QString::fromLatin1(key)), 14, AppColors::muted()));
        c->addWidget(closingText(value, 20, AppColors::mainBlue()));
        return w;
    };
    if (mobile) {
        auto* column = new QVBoxLayout(this);
        auto* row = new QHBoxLayout();
        row->addWidget(balance("opening_balance_label", opening));
        row->addWidget(balance("closing_balance_label", closing));
        column->addLayout(row);
        // The phone has its buttons inside the balance card; the counter page puts them in its
        // title row instead.
        column->addWidget(new CloseTerminalButtons(true));
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Each card takes 40 percent of the window, the share the left report card also gets: in a
    // window 1280 wide that is 512 each, and the stretch fills the rest of the row.
    const int w = int(ViewMetrics::windowWidth() * 0.4);
    row->addWidget(card(balance("opening_balance_label", opening), 90, w));
    row->addWidget(card(balance("closing_balance_label", closing), 90, w));
    row->addStretch();
}

SalesDetailGridView::SalesDetailGridView(const std::optional<QList<SaleDetails>>& modes,
                                         const std::optional<QList<SaleDetails>>& brands, bool mobile, bool modesFirst,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const int columns = mobile ? 2 : 3;
    QList<SaleDetails> rows;
    // A list missing from the report counts as empty, so the other one is still shown.
    const QList<SaleDetails> m = modes.value_or(QList<SaleDetails>());
    const QList<SaleDetails> b = brands.value_or(QList<SaleDetails>());
    rows = modesFirst ? m + b : b + m;
    for (int i = 0; i < rows.size(); ++i) {
        const SaleDetails& row = rows[i];
        // A payment mode carries a code that is turned into a translation key. The other rows
        // carry finished names in two languages, so one is picked instead of translated.
        const QString name = row.isPaymentMode ? trKey(paymentModeKey(row.paymentMode))
                                               : (closingIsEnglish() ? row.paymentMode : row.paymentModeAr);
        // Keeps the names as shown, in tile order.
        names_ << name;
        auto* tile = new QWidget();
        auto* c = new QVBoxLayout(tile);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        c->addWidget(closingText(name, 15));
        c->addWidget(closingText(trKey(QStringLiteral("sale_count_label")) + QStringLiteral(": ") +
                              QString::number(row.saleCount.value_or(0)),
                          13, AppColors::muted()));
        c->addWidget(closingText(trKey(QStringLiteral("sale_volume_label")) + QStringLiteral(": ") + money(row.saleValue), 13,
                          AppColors::confirmGreen()));
        // On a phone's narrow tiles the texts wrap, so the tile takes their height.
        auto* framed = new CardView({.margin = Spacing::all(5), .padding = Spacing::all(6), .height = 100, .child = tile});
        if (mobile) sizedByContent(framed);
        // Tiles fill row by row. With three columns the fifth entry, i = 4, lands in row 1, column
        // 1; with a phone's two columns it lands in row 2, column 0.
        grid->addWidget(framed, i / columns, i % columns);
    }
    // Equal stretch shares the width evenly between the columns, as far as the texts' minimum
    // widths allow.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
}

SalesReturnListView::SalesReturnListView(const std::optional<QList<SaleReturnDetails>>& rows, bool mobile, QWidget* parent)
    : QWidget(parent) {
    Q_UNUSED(mobile);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(closingText(trKey(QStringLiteral("payment_mode_label")), 13, AppColors::muted()), 0, 0);
    grid->addWidget(closingText(trKey(QStringLiteral("qty_label")), 13, AppColors::muted()), 0, 1);
    grid->addWidget(closingText(trKey(QStringLiteral("amount_label")), 13, AppColors::muted()), 0, 2);
    int r = 1;
    for (const SaleReturnDetails& row : rows.value_or(QList<SaleReturnDetails>())) {
        // Rows with the code "CRD" are left out. The skip comes before ++r, so no empty grid line
        // remains in their place.
        if (row.paymentMode == QStringLiteral("CRD")) continue;
        grid->addWidget(closingText(trKey(paymentModeKey(row.paymentMode.value_or(QString()))), 14), r, 0);
        grid->addWidget(closingText(money(row.saleCount), 14), r, 1);
        grid->addWidget(closingText(money(row.saleValue), 14), r, 2);
        ++r;
    }
    // Counts the rows shown, without the header: three entries of which one is "CRD" leave r at 3
    // and rows_ at 2.
    rows_ = r - 1;
}

OrderDeliveryCompWiseArrayTile::OrderDeliveryCompWiseArrayTile(const std::optional<QList<OrderDelCompWiseArr>>& rows,
                                                               QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(closingText(QString(), 13), 0, 0);
    grid->addWidget(closingText(trKey(QStringLiteral("sale_count_label")), 13, AppColors::muted()), 0, 1);
    grid->addWidget(closingText(trKey(QStringLiteral("sale_volume_label")), 13, AppColors::muted()), 0, 2);
    QList<OrderDelCompWiseArr> list = rows.value_or(QList<OrderDelCompWiseArr>());
    // With no deliveries the table still shows one line, made of the record's default values,
    // instead of a bare header.
    if (list.isEmpty()) list << OrderDelCompWiseArr{};
    int r = 1;
    for (const OrderDelCompWiseArr& row : list) {
        grid->addWidget(closingText(closingIsEnglish() ? row.delCompanyName : row.delCompanyNameAr, 14), r, 0);
        grid->addWidget(closingText(fmt2(double(row.saleCount)), 14), r, 1);
        grid->addWidget(closingText(fmt2(row.saleValue), 14), r, 2);
        ++r;
    }
}

CashTransferListView::CashTransferListView(const std::optional<CashTransferDetails>& details, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(closingText(trKey(QStringLiteral("cash_received")), 14), 0, 0);
    // Missing details and a missing single amount look the same here: both are shown as zero.
    grid->addWidget(closingText(money(details ? details->cashReceived : std::nullopt), 14), 0, 1);
    grid->addWidget(closingText(trKey(QStringLiteral("cash_transferred")), 14), 1, 0);
    grid->addWidget(closingText(money(details ? details->cashTransfered : std::nullopt), 14), 1, 1);
}

// One dialog serves two questions: signOut chooses the text as well as what Yes does. No just
// closes it.
CloseTerminalAlert::CloseTerminalAlert(bool signOut, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(closingText(trKey(signOut ? QStringLiteral("alert_title_label")
                                         : QStringLiteral("are_you_sure_want_to_close_terminal")),
                           15, std::nullopt, TextAlign::Center));
    auto* row = new QHBoxLayout();
    row->addWidget(new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("no_label")), .padding = Spacing::h(16),
                                        .color = AppColors::materialRed(), .textColor = AppColors::white(), .onClick = [] {
                                            if (Feedback* f = Feedback::instance()) f->closeDialog();
                                        }}));
    row->addWidget(new SecondaryButton({.height = 40, .text = trKey(QStringLiteral("yes_label")), .padding = Spacing::h(16),
                                        .color = AppColors::materialGreen(), .textColor = AppColors::white(),
                                        .onClick = [signOut] {
                                            // The dialog closes before the action starts. The
                                            // handler needs nothing from the dialog after that,
                                            // only its own copy of signOut.
                                            if (Feedback* f = Feedback::instance()) f->closeDialog();
                                            // The loop below stops once no dialog is open, and
                                            // after 16 rounds at the latest, so it ends even if a
                                            // dialog stays open.
                                            if (signOut) {
                                                // Signing out ends on the sign-in page: what was open
                                                // under the confirmation (the menu) closes too.
                                                if (Feedback* f = Feedback::instance())
                                                    for (int left = 16; left > 0 && f->isDialogOpen(); --left)
                                                        f->closeDialog();
                                                if (AuthController* auth = registered<AuthController>())
                                                    closingRunDetached(auth->logoutApplication());
                                            } else if (TerminalController* t = registered<TerminalController>()) {
                                                // The day is closed only through a controller that
                                                // is already registered; the dialog does not create
                                                // one.
                                                closingRunDetached(t->confirmCloseTerminal());
                                            }
                                        }}));
    column->addLayout(row);
}

void CloseTerminalAlert::show(bool signOut) {
    CommonController* common = registered<CommonController>();
    const bool mobile = common && common->isMobile;
    const QSize window = ViewMetrics::windowSize();
    AlertFrame frame;
    // At least 160 high: a window of 700 would give 140 and is raised to 160, one of 1000 gives
    // 200. Without a CommonController the width below is the counter's quarter of the window.
    frame.height = std::max(160, int(window.height() * 0.2));
    frame.width = int(window.width() * (mobile ? 0.7 : 0.25));
    alert(new CloseTerminalAlert(signOut), frame);
}

CloseTerminalScreen::CloseTerminalScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CloseTerminalScreen"));
    // Unlike the phone page, this one puts a new TerminalController in the registry. It does so
    // before rebuild(), whose buttons look the controller up there.
    terminal_ = Registry::instance().put<TerminalController>(new TerminalController());
    Registry::instance().put<HomeController>(new HomeController());
    SalesController::registerFactory();
    Registry::instance().find<SalesController>();
    terminal_->isCloseTerminalOpen = true;
    // A flag left on by an earlier print would show the spinner where the Print button belongs.
    if (CommonController* common = registered<CommonController>()) common->isPrinting = false;
    // Has to be in place before the first rebuild(), which may attach the printout to it.
    terminal_->reportScreenshot = std::make_shared<ScreenshotController>();
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(10, 10, 10, 10);
    // The layout is rebuilt when there is no printout yet, as after loading, or when a new image
    // is pending. Other updates, such as the one sent by Print, leave the page as it is.
    onUpdate(terminal_, {QStringLiteral("close-terminal-report")}, this, [this] {
        // A new capture of the same report needs no new layout.
        if (terminal_ && !terminal_->isReportImagePending && printout_) return;
        rebuild();
    });
    rebuild();
}

CloseTerminalScreen::~CloseTerminalScreen() {
    // The controller can be gone before the page, so the pointer is tested first.
    if (terminal_) terminal_->isCloseTerminalOpen = false;
}

void CloseTerminalScreen::rebuild() {
    closingClearLayout(content_);
    // Cleared by hand because the old printout is only deleted later: until then the guarded
    // pointer would still be set, and the update listener would take the old layout for a current
    // one.
    printout_ = nullptr;
    if (!terminal_) return;
    auto* title = new QHBoxLayout();
    title->addWidget(closingText(trKey(QStringLiteral("close_terminal_label")), 20, AppColors::mainBlue()), 1);
    title->addWidget(new CloseTerminalButtons(false));
    content_->addLayout(title);
    // While loading there is no printout, so printout_ stays null and the next update is sure to
    // rebuild the page.
    if (!terminal_->isCloseLoading) content_->addWidget(offscreenPrintout(terminal_, printout_));
    content_->addWidget(new OpeningBalanceLabels(terminal_->openingBalanceText, terminal_->closingBalanceText, false));
    const QSize window = ViewMetrics::windowSize();
    // Title and balances are already in place, so they stay visible while the report loads and
    // also when it fails.
    if (terminal_->isCloseLoading) {
        content_->addWidget(new LodingScreen(15), 1);
        return;
    }
    if (terminal_->closeTerminalReport.isError) {
        QPointer<TerminalController> t = terminal_;
        auto* retry = new NoInternetScreen([t] {
            if (t) closingRunDetached(t->getCloseTerminalReport());
        });
        // The retry view gets the window's height less 300, but at least 200: 500 in a window 800
        // high.
        retry->setFixedHeight(std::max(200, window.height() - 300));
        content_->addWidget(retry);
        return;
    }
    const auto& report = terminal_->closeTerminalReport.data;
    // A reply without data becomes an empty record, so the tables below can be built without
    // testing for it.
    const close_terminal_report_model::Data data = report && report->data ? *report->data : close_terminal_report_model::Data{};
    auto* row = new QHBoxLayout();
    auto* left = new QWidget();
    auto* l = new QVBoxLayout(left);
    l->addWidget(heading("sales_return_label"));
    l->addWidget(new SalesReturnListView(data.saleReturnDetails, false));
    l->addWidget(heading("cash_transfer"));
    l->addWidget(new CashTransferListView(data.cashTransferDetails));
    l->addStretch();
    auto* right = new QWidget();
    auto* r = new QVBoxLayout(right);
    r->addWidget(heading("sales_details_label"));
    r->addWidget(new SalesDetailGridView(data.saleDetails, data.orderBankPgWiseArr, false));
    r->addWidget(heading("multiple_payment_details_label"));
    r->addWidget(new SalesDetailGridViewMultiple(data.saleDetailsSplit, data.orderBankPgSplitWiseArr, false));
    // The heading appears only with real deliveries; the table below is added either way.
    if (data.orderDelCompWiseArr && !data.orderDelCompWiseArr->isEmpty()) r->addWidget(heading("delivery_details"));
    r->addWidget(new OrderDeliveryCompWiseArrayTile(data.orderDelCompWiseArr));
    r->addStretch();
    // Both cards get the same height, the window's less 270 but at least 200, and longer content
    // scrolls inside them. In a window 900 high that is 630.
    const int h = std::max(200, window.height() - 270);
    row->addWidget(card(closingScrolling(left), h, int(window.width() * 0.4)));
    row->addWidget(card(closingScrolling(right), h), 1);
    content_->addLayout(row, 1);
}

CloseTerminalMobile::CloseTerminalMobile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CloseTerminalMobile"));
    // Takes over a TerminalController that is already registered, with the report and image it may
    // hold, instead of starting a new one.
    terminal_ = closingFindOrMake<TerminalController>();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(appBarMain(this));
    BodyText* title = closingText(trKey(QStringLiteral("close_terminal_label")), 18, AppColors::mainBlue());
    outer->addWidget(title);
    auto* inner = new QWidget();
    // The layout is set before the widget goes into the scroll area; Qt requires this order for
    // the content to be shown.
    content_ = new QVBoxLayout(inner);
    outer->addWidget(closingScrolling(inner), 1);
    // Same test as on the counter page: a finished capture or a print click does not tear down the
    // layout.
    onUpdate(terminal_, {QStringLiteral("close-terminal-report")}, this, [this] {
        if (terminal_ && !terminal_->isReportImagePending && printout_) return;
        rebuild();
    });
    // The menu over this page can switch the language.
    onLanguageChange(this, [this, title] {
        // The texts are translated when their widgets are made, so a new language needs new
        // widgets. The title stands outside content_, where rebuild() does not reach, and is set
        // separately.
        title->setText(trKey(QStringLiteral("close_terminal_label")));
        rebuild();
    });
    rebuild();
}

namespace {
// A card of the phone's page: as tall as what it holds, the page's stretch
// takes the room left below.
QWidget* mobileCard(QWidget* child) {
    return sizedByContent(new CardView({.margin = Spacing::all(8), .padding = Spacing::all(12), .child = child}));
}
} // namespace

void CloseTerminalMobile::rebuild() {
    closingClearLayout(content_);
    printout_ = nullptr;
    if (!terminal_) return;
    // Here loading replaces everything below the title, balances included, and again leaves
    // printout_ null for the next update.
    if (terminal_->isCloseLoading) {
        content_->addWidget(new LodingScreen(15));
        return;
    }
    content_->addWidget(mobileCard(new OpeningBalanceLabels(terminal_->openingBalanceText, terminal_->closingBalanceText, true)));
    // The printout sits in content_ with the rest, so the next rebuild removes it too and attaches
    // a new one.
    content_->addWidget(offscreenPrintout(terminal_, printout_));
    const auto& report = terminal_->closeTerminalReport.data;
    const close_terminal_report_model::Data data = report && report->data ? *report->data : close_terminal_report_model::Data{};
    auto* sales = new QWidget();
    auto* s = new QVBoxLayout(sales);
    s->addWidget(heading("sales_details_label"));
    s->addWidget(new SalesDetailGridView(data.saleDetails, data.orderBankPgWiseArr, true));
    s->addWidget(heading("multiple_payment_details_label"));
    s->addWidget(new SalesDetailGridViewMultiple(data.saleDetailsSplit, data.orderBankPgSplitWiseArr, true));
    s->addWidget(heading("delivery_details"));
    s->addWidget(new OrderDeliveryCompWiseArrayTile(data.orderDelCompWiseArr));
    content_->addWidget(mobileCard(sales));
    // Returns and cash transfers follow below the sales in a single column; the counter page shows
    // them side by side.
    auto* returns = new QWidget();
    auto* r = new QVBoxLayout(returns);
    r->addWidget(heading("sales_return_label"));
    r->addWidget(new SalesReturnListView(data.saleReturnDetails, true));
    r->addWidget(heading("cash_transfer"));
    r->addWidget(new CashTransferListView(data.cashTransferDetails));
    content_->addWidget(mobileCard(returns));
    content_->addStretch();
}

/*
 * Builds the cart panel from the sales controller's state and turns taps on it into controller
 * calls. The constructor lays out fixed areas, fills most of them with regions that each have a
 * builder, and hooks the controller's updates to refresh(). refresh() makes a text key of what a
 * visible part shows, compares it with the one in keys_, and has the part built again when they
 * differ or the part is empty. A builder returns null when its part has nothing to show for the
 * order's status, which also decides how much height the lines get. Tap handlers hold the
 * controller through a QPointer, as it can go before the tap comes.
 */
#include "modules/sales/screens/sales_right_view.h"
#include "modules/printer/dispatch/print_job.h"

#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/mobile_screens/mobile_sales.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "modules/sales/screens/sub_screens/numberpad/number_pad.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_receipt_strips.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_summary.h"
#include "modules/sales/screens/sub_screens/right_card_view/supervisor_prompt.h"
#include "modules/sales/screens/sub_screens/save_order_button.h"
#include "modules/sales/screens/sub_screens/sundry_list_view.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// The resource lives in the static library; name it so the linker keeps it.
static void initCartPanelResources() { Q_INIT_RESOURCE(cart_panel); }

namespace {

// The receipt as the capture left it, with the title captured for the order
// shown: the saved-order slot. A completed invoice is open as saved, and its
// title strip holds the final title; the final slot holds the title of
// whatever sale was paid last (none on a store's desktop), never this one's.
PrintImageJob capturedReceipt(const SalesController& s) {
    PrintImageJob job;
    job.image = s.orderDetailsImage;
    job.image2forSunmi = s.orderDetailsBytes;
    job.image1 = s.draftTitleImage;
    job.image1forSunmi = s.draftTitleBytes;
    job.amountSectionWindows = s.amountImage;
    job.amountSunmi = s.amountBytes;
    job.paymentSection = s.paymentImage;
    job.paymentsectionSunmi = s.paymentBytes;
    return job;
}

const QColor kRed(0xE5, 0x39, 0x35);
const QColor kGreen(0x43, 0xA0, 0x47);
const QColor kGrey(0x9E, 0x9E, 0x9E);

// A missing status reads as an empty string. It equals none of the statuses tested below, so such
// an order gets the saved order's line height, no summary, and a bar without the print icon.
QString statusOf(const SalesController& sales) { return sales.orderRequest.orderStatus.value_or(QString()); }

// An order without response data counts as unpaid, so its bar keeps the cancel button.
bool paid(const SalesController& sales) {
    return sales.orderResponse.data && sales.orderResponse.data->paymentStatus.value_or(QString()) == QLatin1String("P");
}

// Empty without an auth controller, so neither the FUEL title nor the STORE print rule applies
// then.
QString merchantType(const SalesController& sales) {
    return sales.authController ? sales.authController->merchantType : QString();
}

// Either end may be null. The stretch between them keeps a lone end widget at its own side. The
// layout makes both widgets children of the box, and the caller must give the box itself a parent.
QWidget* row(QWidget* start, QWidget* end) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    if (start) layout->addWidget(start);
    layout->addStretch(1);
    if (end) layout->addWidget(end);
    return box;
}

// Takes a translation key, not a finished text. The button has no parent until the caller adds it
// to a layout.
QWidget* barButton(const char* name, const QString& key, const QColor& color, std::function<void()> onClick) {
    auto* button = new SecondaryColoredButton(
        {.height = 40, .text = trKey(key), .color = color, .onClick = std::move(onClick)});
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(130);
    return button;
}

} // namespace

// The controller may be unregistered, so sales_ can be null from the start and each use checks it.
// The areas are all made before the update hooks and the closing refresh(), which uses them
// without null checks.
SalesRightView::SalesRightView(QWidget* parent) : QWidget(parent), sales_(registered<SalesController>()) {
    setObjectName(QStringLiteral("SalesRightView"));
    sales_dialogs::ensureIcons();
    // The initialiser of a static local runs once in the process, so panels made later do not
    // register the resource again.
    static const bool resources = [] {
        initCartPanelResources();
        return true;
    }();
    Q_UNUSED(resources);
    CommonController* common = registered<CommonController>();
    mobile_ = common && common->isMobile;
    // Taken once, from the window as it is now. refresh() goes on using this height, so a later
    // change of the window's size does not alter it.
    panelHeight_ = panelHeightFor(ViewMetrics::windowSize(), mobile_, !layoutIsRightToLeft());
    auto& registry = Registry::instance();
    // Registers a payment controller only when there is none, so one already in use is not
    // replaced.
    if (!registry.isRegistered<PaymentController>()) registry.lazyPut<PaymentController>();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The hidden strips first, the visible panel, then the item pages.
    strips_ = new RebuildRegion(nullptr, {}, [this]() -> QWidget* {
        return sales_ && sales_->showOrderPanel ? cartReceiptStrips(*sales_) : nullptr;
    }, this);
    // No height: the strips are laid out for the capture but take no room from the visible panel.
    strips_->setFixedHeight(0);
    column->addWidget(strips_);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("cartPanelBody"));
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(4);
    // This region and the others of the body are given no controller to follow. They change when
    // refresh() finds a new key for them, or, for the header, on "sales-types" as well.
    header_ = new RebuildRegion(nullptr, {}, [this] { return buildHeader(); }, body_);
    total_ = new RebuildRegion(nullptr, {}, [this] { return buildTotal(); }, body_);
    linesArea_ = new QWidget(body_);
    linesArea_->setObjectName(QStringLiteral("cartLinesArea"));
    auto* linesColumn = new QVBoxLayout(linesArea_);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(0);
    list_ = new CartLineList(linesArea_);
    list_->onQuantity = [this](const CartRow& r) { quantityTap(r); };
    list_->onNotes = [this](const CartRow& r) { notesTap(r); };
    list_->onDelete = [this](const CartRow& r) { deleteSwipe(r); };
    // The indicator and the list share the column. refresh() shows one and hides the other, so the
    // lines area keeps its height while an order loads.
    loading_ = new ActivityIndicator(14, std::nullopt, linesArea_);
    loading_->setObjectName(QStringLiteral("cartLinesLoading"));
    portrait_ = new RebuildRegion(nullptr, {}, [this] { return buildSummary(true); }, linesArea_);
    linesColumn->addWidget(loading_, 0, Qt::AlignCenter);
    linesColumn->addWidget(list_, 1);
    linesColumn->addWidget(portrait_);
    summary_ = new RebuildRegion(nullptr, {}, [this] { return buildSummary(false); }, body_);
    bar_ = new RebuildRegion(nullptr, {}, [this] { return buildBar(); }, body_);
    // The bar is rebuilt when a receipt capture ends, at any turn after the
    // save: the make-payment button the cashier taps next is never missing.
    bar_->setShowAtOnce(true);
    bodyColumn->addWidget(header_);
    bodyColumn->addWidget(total_);
    bodyColumn->addWidget(linesArea_);
    bodyColumn->addWidget(summary_);
    bodyColumn->addWidget(bar_);
    if (mobile_) bodyColumn->addSpacing(20);
    bodyColumn->addStretch(1);
    column->addWidget(body_, 1);

    // Unlike the parts above, this region also follows the controller's "inv-body" update by
    // itself, besides the rebuilds refresh() asks for.
    pages_ = new RebuildRegion(sales_, {QStringLiteral("inv-body")}, [this]() -> QWidget* {
        return sales_ && sales_->showOrderPanel ? cartItemPageStrips(*sales_) : nullptr;
    }, this);
    pages_->setFixedHeight(0);
    column->addWidget(pages_);

    if (sales_) {
        // A panel still shown when the session's controller goes shows no
        // order of it any more.
        connect(sales_, &QObject::destroyed, this, [this] {
            // Cleared first, so that refresh() takes its hidden path and reads nothing from the
            // object being destroyed.
            sales_ = nullptr;
            refresh();
        });
        onUpdate(sales_, {}, this, [this] { refresh(); });
        onUpdate(sales_, {QStringLiteral("cart-update")}, this, [this] { refresh(); });
        // Builds the header directly and leaves its key in keys_ as it was, so the next refresh()
        // builds it once more if the order type changed.
        onUpdate(sales_, {QStringLiteral("sales-types")}, this, [this] { header_->rebuild(); });
        // The hook outlives any one panel: it finds the session's controller.
        sales_->openSupervisorPrompt = [](bool addMoreBar) {
            // Captures nothing of this panel, so the hook can still be called after the panel is
            // deleted.
            showSupervisorPrompt(registered<SalesController>(), addMoreBar);
        };
    }
    // Fills the panel for the first time, as no update may come before the order changes.
    refresh();
}

// A desktop window 768 high gives 627 in English and 624 in Arabic; a mobile one 800 high gives
// 520. The width plays no part.
int SalesRightView::panelHeightFor(QSize window, bool isMobile, bool english) {
    if (isMobile) return window.height() - 280;
    return window.height() - (english ? 141 : 144);
}

// A saved order gives up height for its summary: a desktop panel of 627 leaves 455 for the lines
// while editing and 352 otherwise, and those 103 make room for a card of at most 95. On mobile the
// two differ by only 10. A small window can make the result negative, so the caller has to clamp
// it.
int SalesRightView::linesHeightFor(int panelHeight, bool isMobile, const QString& status) {
    const bool editing = status == QLatin1String("INITORDER") || status == QLatin1String("ADDMORE");
    if (editing) return panelHeight - (isMobile ? 130 : 172);
    return panelHeight - (isMobile ? 140 : 275);
}

void SalesRightView::refresh() {
    const bool shown = sales_ && sales_->showOrderPanel;
    body_->setVisible(shown);
    // With no order to show, the lines are emptied and both hidden regions build to nothing. The
    // header, total, summary and bar stay as they are behind the hidden body, with their keys, and
    // are compared again when the panel returns.
    if (!shown) {
        list_->lines()->sync({});
        strips_->rebuild();
        pages_->rebuild();
        return;
    }
    SalesController& sales = *sales_;
    const QString status = statusOf(sales);
    // A part is built again only when what it shows changed, so a tap in a
    // long cart costs the row it changed and little else.
    const auto rebuildOn = [this](RebuildRegion* region, const QString& key) {
        // The first visit creates an empty key. The content() test means a part whose builder
        // returned null is tried again on each refresh, even with the same key.
        QString& last = keys_[region];
        if (last == key && region->content()) return;
        last = key;
        region->rebuild();
    };
    CommonController* common = registered<CommonController>();
    const QString sep = QStringLiteral("|");
    // The key must hold what the header shows, or a change would stay unseen. The layout direction
    // is in it so that switching between left-to-right and right-to-left builds the header again
    // when nothing else changed.
    rebuildOn(header_, sales.selectedOrderType + sep + sales.pendingTabLabel + sep + merchantType(sales) + sep +
                           sales.orderRequest.tableName.value_or(QString()) + sep +
                           QString::number(sales.cartItems.size() + sales.addMoreItems.size()) + sep +
                           QString::number(int(layoutDirection())));
    // The amount goes in as the formatted text, so a difference too small to show in that text
    // causes no rebuild.
    rebuildOn(total_, status + sep +
                          (sales.orderResponse.data ? sales.orderResponse.data->displayOrderId.value_or(QString())
                                                    : QString()) +
                          sep + fmt2(sales.shownOrderAmount()) + sep + QString::number(int(layoutDirection())));
    // A new order with picked sundries shows its summary as a saved one does.
    const bool picked = status == QLatin1String("INITORDER") && sales.pickedSundriesOrder();
    // buildSummary() makes the same test for picked sundries. The two must agree, or the summary
    // would appear without the height set aside for it. On a desktop panel of 627 the lines drop
    // from 455 to 352 once a sundry is picked.
    const QString shownStatus = picked ? QStringLiteral("SAVEORDER") : status;
    linesArea_->setFixedHeight(std::max(0, linesHeightFor(panelHeight_, mobile_, shownStatus)));
    const bool loading = sales.orderResponse.isLoading;
    loading_->setVisible(loading);
    list_->setVisible(!loading);
    // Synced to an empty list while loading, so that the lines of the order shown before do not
    // stay in the list.
    list_->lines()->sync(loading ? QList<CartRow>() : cartRows(sales));
    // On the phone the lines always scroll and their bar shows whenever
    // they overflow; a bar over nothing (an empty cart) would be a stray one.
    const bool scrolls = mobile_ || list_->lines()->rowCount() >= 5;
    // Must follow the sync above, since it counts the rows now in the list. On the desktop four
    // rows show no bar and five show one permanently.
    list_->setVerticalScrollBarPolicy(mobile_ ? Qt::ScrollBarAsNeeded
                                              : (scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff));
    // Every row's label, value and revoke kind go into the key, so a changed amount or a newly
    // revocable row builds the summary again. A plain new order has no summary, and its rows are
    // not worked out.
    QString summaryKey = shownStatus + sep + QString::number(sales.isCompletedOrder) + sep +
                         QString::number(sales.orderResponse.isLoading);
    if (shownStatus != QLatin1String("INITORDER"))
        for (const SummaryRow& r : summaryRows(sales, false))
            summaryKey += sep + r.label + sep + r.value + sep + QString::number(int(r.revoke));
    const QSize window = ViewMetrics::windowSize();
    // The portrait summary exists only when the window is at least as high as wide, so the
    // window's size is part of its key.
    rebuildOn(portrait_, summaryKey + sep + QString::number(window.width()) + sep + QString::number(window.height()));
    rebuildOn(summary_, summaryKey);
    // The pending capture is in the key so that the bar is built again when the capture ends. The
    // two lists count only as empty or not, as the bar does not depend on how many lines they
    // hold.
    rebuildOn(bar_, status + sep + QString::number(sales.cartItems.isEmpty()) + sep +
                        QString::number(sales.addMoreItems.isEmpty()) + sep + QString::number(paid(sales)) + sep +
                        merchantType(sales) + sep + QString::number(sales.invoiceListMode) + sep +
                        QString::number(common && common->isReservationOrder) + sep + sales.reservationId + sep +
                        QString::number(sales.receiptCapturePending));
    // A new order lays out no strips: nothing to rebuild while it is edited.
    if (status != QLatin1String("INITORDER") || strips_->content()) {
        // These have no key and are rebuilt on each refresh of an opened order. The content() test
        // lets one more rebuild through when a new order begins, which clears the strips left from
        // the order before.
        strips_->rebuild();
        pages_->rebuild();
    }
}

// ---------------------------------------------------------------- header and total

QWidget* SalesRightView::buildHeader() {
    // The phone layout has no header here.
    if (mobile_ || !sales_) return nullptr;
    SalesController& sales = *sales_;
    // A FUEL merchant's title wins over any order type. The type "pending_label" is only a
    // placeholder and gives way to the label of the pending tab. The result is a translation key.
    QString key;
    if (merchantType(sales) == QLatin1String("FUEL")) key = QStringLiteral("fuel_machine");
    else if (sales.selectedOrderType == QLatin1String("pending_label")) key = sales.pendingTabLabel;
    else key = sales.selectedOrderType;
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* type = sales_dialogs::text(trKey(key), 15, 700, QColor(), 1, box);
    type->setObjectName(QStringLiteral("panelHeaderType"));
    layout->addWidget(type);
    const QString table = sales.orderRequest.tableName.value_or(QString());
    if (!table.isEmpty()) {
        auto* name = sales_dialogs::text(
            sales_dialogs::byLayout(sales.orderRequest.tableName, sales.orderRequest.tableNameArabic), 14, 600,
            QColor(), 1, box);
        name->setObjectName(QStringLiteral("panelHeaderTable"));
        name->setAlignment(Qt::AlignCenter);
        // The name gets 14% of the window's width: 140 in a window 1000 wide.
        name->setFixedWidth(int(ViewMetrics::windowSize().width() * 0.14));
        layout->addWidget(name);
    }
    layout->addStretch(1);
    // Counts lines, not quantities: two cart lines and one added line show 3, however many pieces
    // each holds.
    auto* count = sales_dialogs::text(trKey(QStringLiteral("items_label")) + QStringLiteral(" : ") +
                                          QString::number(sales.cartItems.size() + sales.addMoreItems.size()),
                                      14, 600, QColor(), 1, box);
    count->setObjectName(QStringLiteral("panelHeaderCount"));
    layout->addWidget(count);
    return box;
}

QWidget* SalesRightView::buildTotal() {
    if (!sales_) return nullptr;
    SalesController& sales = *sales_;
    QWidget* start = nullptr;
    // A new order offers the sundry entry at the start of the row; any other status shows the
    // order's display id there, or an empty label while there is no response data.
    if (statusOf(sales) == QLatin1String("INITORDER")) {
        start = new AddSundryTextWidget();
    } else {
        auto* id = new QLabel(sales.orderResponse.data ? sales.orderResponse.data->displayOrderId.value_or(QString())
                                                       : QString());
        id->setObjectName(QStringLiteral("panelDisplayId"));
        id->setTextInteractionFlags(Qt::TextSelectableByMouse);
        start = id;
    }
    auto* total = sales_dialogs::text(trKey(QStringLiteral("grand_total_label")) + QStringLiteral(" : ") +
                                          fmt2(sales.shownOrderAmount()),
                                      16, 700, QColor(), 1, nullptr);
    total->setObjectName(QStringLiteral("panelGrandTotal"));
    QWidget* box = row(start, total);
    box->setObjectName(QStringLiteral("panelTotalRow"));
    return box;
}

// ---------------------------------------------------------------- summary

QWidget* SalesRightView::buildSummary(bool portrait) {
    if (!sales_) return nullptr;
    SalesController& sales = *sales_;
    const QString status = statusOf(sales);
    const bool picked = status == QLatin1String("INITORDER") && sales.pickedSundriesOrder();
    // Repeats the status rule of refresh(): saved orders, orders in payment and new ones with
    // picked sundries have a summary.
    if (status != QLatin1String("SAVEORDER") && status != QLatin1String("PAYORDER") && !picked) return nullptr;
    const QSize window = ViewMetrics::windowSize();
    const bool tall = window.height() >= window.width();
    // The portrait form needs a window at least as high as wide, and the card form needs the
    // desktop layout. A tall desktop window therefore builds both, and a wide phone window
    // neither.
    if (portrait ? !tall : mobile_) return nullptr;
    const QList<SummaryRow> rows = summaryRows(sales, portrait);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 2, 8, 2);
    column->setSpacing(2);
    QPointer<SalesController> guard = sales_;
    for (const SummaryRow& r : rows) {
        auto* line = new QWidget(content);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        auto* text = sales_dialogs::text(r.label + QStringLiteral(" : ") + r.value, 13, 500, QColor(), 1, line);
        text->setObjectName(QStringLiteral("summaryRow"));
        layout->addWidget(text);
        // Only a row that can be revoked gets the close icon. The handler keeps the row's kind,
        // not the row, because the list of rows ends with this method.
        if (r.revoke != SummaryRow::Revoke::None) {
            const SummaryRow::Revoke kind = r.revoke;
            auto* icon = new TapIcon(QStringLiteral("close_rounded"), 18, kRed, [guard, kind] {
                if (guard) revokeSummaryRow(*guard, kind);
            }, line);
            icon->setObjectName(QStringLiteral("revoke%1").arg(int(kind)));
            layout->addWidget(icon);
        }
        column->addWidget(line);
    }
    auto* area = new QScrollArea();
    area->setObjectName(portrait ? QStringLiteral("portraitSummary") : QStringLiteral("summaryCard"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const bool scrolls = portrait || summaryScrolls(sales);
    area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area->setMaximumHeight(portrait ? 160 : 95);
    // A short summary takes just the height of its rows and a long one stops at the maximum. Rows
    // needing 140 give a card of 95, which may have to scroll, but fit whole in the portrait
    // form's 160.
    area->setMinimumHeight(std::min(area->maximumHeight(), content->sizeHint().height()));
    return area;
}

// ---------------------------------------------------------------- action bar

QWidget* SalesRightView::buildPrint(bool addMoreBar) {
    QPointer<SalesController> guard = sales_;
    CommonController* common = registered<CommonController>();
    // Runs again at each rebuild of the region, so it looks the common controller up anew and
    // captures the guard instead of this panel.
    auto make = [guard, addMoreBar]() -> QWidget* {
        CommonController* common = registered<CommonController>();
        if (!guard || !common) return nullptr;
        // Until the capture ends the images may not belong to the order shown, so a grey icon
        // without a tap handler stands in for the button.
        if (guard->receiptCapturePending) {
            auto* icon = new IconView(QStringLiteral("printer"), 28, kGrey);
            icon->setObjectName(QStringLiteral("panelPrintInactive"));
            return icon;
        }
        if (!addMoreBar && common->isPrinting) {
            auto* busy = new ActivityIndicator(10);
            busy->setObjectName(QStringLiteral("panelPrintLoading"));
            return busy;
        }
        QPointer<CommonController> c(common);
        auto* icon = new TapIcon(QStringLiteral("printer"), 28, QColor(0x15, 0x65, 0xC0), [guard, c, addMoreBar] {
            // Checked again at the tap, since a capture may have started or a controller gone
            // after the icon was built.
            if (!guard || !c || guard->receiptCapturePending) return;
            if (!addMoreBar) {
                // The flag must be set before the update: the rebuild it triggers reads isPrinting
                // and puts the busy indicator in place of the icon, which keeps a second tap from
                // printing again.
                c->isPrinting = true;
                c->update({QStringLiteral("print-load")});
            }
            // Collected at the tap, not when the icon is built, so the job carries the images held
            // at that moment.
            PrintImageJob job = capturedReceipt(*guard);
            sales_reply::detach(c->printImage(std::move(job)), "the receipt print");
        });
        icon->setObjectName(QStringLiteral("panelPrint"));
        return icon;
    };
    // The add-more bar follows no controller, which matches its icon: it neither sets isPrinting
    // nor turns into the busy indicator.
    return new RebuildRegion(addMoreBar ? nullptr : common, {QStringLiteral("print-load")}, make);
}

QWidget* SalesRightView::buildBar() {
    if (!sales_) return nullptr;
    SalesController& sales = *sales_;
    const QString status = statusOf(sales);
    CommonController* common = registered<CommonController>();
    if (status == QLatin1String("INITORDER")) {
        // A reservation that has no id yet can be saved with an empty cart. Any other new order
        // gets no bar until it has a line.
        const bool reservationSave = common && common->isReservationOrder && sales.reservationId.isEmpty();
        if (sales.cartItems.isEmpty() && !reservationSave) return nullptr;
        return new SaveOrderButton(&sales);
    }
    // With lines added, saving is the only action. With none, the code goes on to the ordinary bar
    // with print, cancel and make payment.
    if (status == QLatin1String("ADDMORE") && !sales.addMoreItems.isEmpty()) return new SaveOrderButton(&sales);

    QPointer<SalesController> guard = sales_;
    const bool mobile = mobile_;
    const bool addMoreBar = status == QLatin1String("ADDMORE");
    const bool isPaid = paid(sales);
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("panelBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    // A store prints from this bar only in invoice list mode. The rule touches saved orders alone:
    // the add-more bar has its print icon regardless, and an order in payment has none.
    const bool storeHidesPrint = merchantType(sales) == QLatin1String("STORE") && !sales.invoiceListMode;
    if (addMoreBar || (status == QLatin1String("SAVEORDER") && !storeHidesPrint)) layout->addWidget(buildPrint(addMoreBar));
    layout->addStretch(1);
    // A paid order can be neither cancelled nor paid again, so at most the print icon remains.
    if (!isPaid) {
        layout->addWidget(barButton("panelCancel", QStringLiteral("cancel_order_label"), kRed, [guard, addMoreBar] {
            if (guard) guard->panelCancel(addMoreBar);
        }));
        const bool inPayment = status == QLatin1String("PAYORDER");
        // Does something only on the phone, and not while a panel action or a load is running. The
        // handlers call it before they start their own action, so it tests the flags as they were
        // at the tap.
        const auto collapse = [guard, mobile] {
            if (mobile && guard && !guard->cartPanelActionRunning && !guard->isLoading) collapsPanel(guard);
        };
        // An order already in payment offers a way back to adding lines. Any other offers payment,
        // unless the amount due is missing, and then cancel stands alone.
        if (inPayment) {
            layout->addWidget(barButton("panelAddMore", QStringLiteral("add_more_label"), kGreen, [guard, collapse] {
                if (!guard) return;
                collapse();
                sales_reply::detach(guard->panelAddMore(), "add more");
            }));
        } else if (!sales.amountDueMissing()) {
            layout->addWidget(
                barButton("panelMakePayment", QStringLiteral("make_payment_label"), kGreen, [guard, collapse, addMoreBar] {
                    if (!guard) return;
                    collapse();
                    // Passes false when payment is asked for from the add-more bar and true from
                    // any other.
                    sales_reply::detach(guard->panelMakePayment(!addMoreBar), "make payment");
                }));
        }
    }
    return bar;
}

// ---------------------------------------------------------------- line actions

void SalesRightView::quantityTap(const CartRow& r) {
    if (!sales_) return;
    // A row's index counts within one of two lists, and the added flag tells which. It is checked
    // against the list as it is now, because the cart may have become shorter since the row was
    // drawn.
    const QList<OrderItems>& list = r.added ? sales_->addMoreItems : sales_->cartItems;
    if (r.index < 0 || r.index >= list.size()) return;
    numberpad(list[r.index].purchaseCount, r.index, true);
}

void SalesRightView::notesTap(const CartRow& r) {
    if (!sales_) return;
    // Read-only notes are looked up in the cart lines only, and a line without notes opens the
    // view with an empty list. Other rows go to the editor.
    if (r.notes == CartRow::Notes::ReadOnly) {
        if (r.index < 0 || r.index >= sales_->cartItems.size()) return;
        showNotesAlertView(sales_->cartItems[r.index].itemNotes.value_or(QList<AdditionalNotes>()));
        return;
    }
    getnotes(r.index);
}

// The editor runs as a detached task, so this returns before the notes are entered.
void SalesRightView::getnotes(int index) { sales_reply::detach(openNotesAlertForLine(index), "the line's notes"); }

void SalesRightView::deleteSwipe(const CartRow& r) {
    if (!sales_) return;
    const QList<OrderItems>& list = r.added ? sales_->addMoreItems : sales_->cartItems;
    if (r.index < 0 || r.index >= list.size()) return;
    QPointer<SalesController> guard = sales_;
    // Index and quantity are copied now, because the row and the list may change while the
    // question is open.
    const int index = r.index;
    const QString quantity = list[index].purchaseCount.value_or(QString());
    AlertOptions options;
    options.okText = trKey(QStringLiteral("delete_label"));
    options.cancelText = trKey(QStringLiteral("cancel_label"));
    options.height = 160;
    // Nothing is removed until the cashier confirms. The handler closes the dialog first, then
    // removes the line if the controller still exists.
    showAlert(QString(), trKey(QStringLiteral("Are_you_sure_you_want_to_delete_label")),
              [guard, index, quantity] {
                  if (Feedback* f = Feedback::instance()) f->closeDialog();
                  if (guard) guard->removeItemFromCart(index, quantity);
              },
              options);
}

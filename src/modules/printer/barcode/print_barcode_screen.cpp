/*
 * Lays out the screen that prints a label for goods sold by weight: search and grid at the start,
 * weighing panel and unseen label at the end. Each region is rebuilt when SalesController sends
 * its id, so the handlers change the controller rather than the widgets. A tap in the grid stores
 * the entry, which rebuilds the panel and attaches a fresh BarcodePrintPreview to the capture.
 * Printing then captures that label, so an entry has to be chosen first. The weight is separate:
 * NegativeElevatedCard follows CommonController's "weigh" updates.
 */
#include "modules/printer/barcode/print_barcode_screen.h"

#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_input_field.h"
#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/printer/barcode/barcode_label.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/catalogue_entries.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/sales/screens/category.h"
#include "platform/device_channels/native_helper_channel.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QString& text, int size, int weight, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

// The chosen entry as a list row: its name on one line and its unit price.
QWidget* chosenEntryRow(const StoreItemsModel& entry) {
    auto* row = new QWidget();
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 8, 16, 8);
    QLabel* name = plainLabel(QString(), 16, 600, row);
    name->setObjectName(QStringLiteral("barcodeEntryName"));
    const QString text = entry.itemName.value_or(QString());
    // The label is made empty first because cutting the name to 560 pixels needs the metrics of
    // the font it is shown in. The tooltip keeps the full name.
    name->setText(name->fontMetrics().elidedText(text, Qt::ElideRight, 560));
    name->setToolTip(text);
    // An entry without a unit or price shows as zero here, while BarcodeLabel leaves the price
    // blank.
    const std::optional<double> price = entry.selectedUnit ? entry.selectedUnit->salesPrice : std::nullopt;
    QLabel* amount = plainLabel(fmt2(price.value_or(0.0)), 14, 400, row);
    amount->setObjectName(QStringLiteral("barcodeEntryPrice"));
    column->addWidget(name);
    column->addWidget(amount);
    return row;
}

} // namespace

BarcodePrintPreview::BarcodePrintPreview(QWidget* parent) : ReceiptStripView(parent) {
    if (SalesController* sales = registered<SalesController>())
        onUpdate(sales, {QStringLiteral("barcode-screenshot")}, this, [this] { rebuild(); });
    // The update that caused this view to be made has already been sent, so the first strip is
    // laid out directly.
    rebuild();
}

void BarcodePrintPreview::rebuild() {
    SalesController* sales = registered<SalesController>();
    if (!sales || sales->barcodeItems.isEmpty()) return;
    // The stamp is the moment of this rebuild, so the captured label shows when it was last laid
    // out, not when print was pressed.
    setStrip(barcodeLabelRows(BarcodeLabel::of(sales->barcodeItems.first(), labelPrintLanguage(), QDateTime::currentDateTime())));
}

NegativeElevatedCard::NegativeElevatedCard(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    field_ = new QLineEdit();
    field_->setObjectName(QStringLiteral("scaleWeight"));
    field_->setReadOnly(true);
    field_->setFrame(false);
    field_->setAlignment(Qt::AlignCenter);
    field_->setFocusPolicy(Qt::NoFocus);
    QFont font = field_->font();
    font.setPixelSize(26);
    font.setWeight(QFont::DemiBold);
    field_->setFont(font);
    field_->setStyleSheet(QStringLiteral("color: #FFC107; background: transparent;"));
    auto* card = new CardView({.margin = {}, .padding = {8, 8, 8, 8}, .height = 100, .width = 400, .child = field_,
                               .color = QColor(Qt::white)});
    outer->addWidget(card, 0, Qt::AlignHCenter);
    CommonController* common = registered<CommonController>();
    // This lambda hides QWidget::show, so the show() below fills in the text and does not open the
    // widget. That call gives the field its value before the first "weigh" update; without a
    // CommonController it stays at zero.
    auto show = [this, common] { field_->setText(plainNum(common ? common->scaleWeight : 0.0)); };
    if (common) onUpdate(common, {QStringLiteral("weigh")}, this, show);
    show();
}

PrintBarcodeScreen::PrintBarcodeScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PrintBarcodeScreen"));
    SalesController* sales = ensureRegistered<SalesController>();
    CommonController* common = registered<CommonController>();

    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(10, 10, 10, 10);

    // Start: the search and the grid of entries.
    auto* start = new QWidget();
    auto* startColumn = new QVBoxLayout(start);
    startColumn->setContentsMargins(0, 0, 0, 0);
    // The field has its own id because a search sends only "search-body": typing renews the grid
    // and leaves the field, with its text and cursor, in place.
    auto* search = new RebuildRegion(sales, {QStringLiteral("search-item")}, [sales]() -> QWidget* {
        auto* field = new InputText(trKey(QStringLiteral("Search")),
                                    {.onChangeFunction = [sales](const QString& text) { sales->searchBarcodeItems(text); },
                                     .width = 400,
                                     .maxLength = 200});
        field->setObjectName(QStringLiteral("barcodeSearch"));
        return field;
    });
    startColumn->addWidget(search, 0, Qt::AlignLeading);
    startColumn->addWidget(new RebuildRegion(sales, {QStringLiteral("search-body")}, [sales]() -> QWidget* {
        auto* grid = new Category(CatalogueEntries::whole(sales->storeSearchItems));
        grid->setObjectName(QStringLiteral("barcodeGrid"));
        QPointer<SalesController> controller(sales);
        grid->setTapHandler([controller](const StoreItemsModel& entry) {
            if (controller) controller->chooseBarcodeItem(entry);
        });
        return grid;
    }), 1);
    row->addWidget(start, 3);

    // End: the label laid out unseen for its capture, and the weighing panel.
    auto* end = new QWidget();
    auto* endColumn = new QVBoxLayout(end);
    endColumn->setContentsMargins(0, 0, 0, 0);
    auto* captureBox = new RebuildRegion(sales, {QStringLiteral("barcode-screenshot")}, [sales]() -> QWidget* {
        auto* holder = new QWidget();
        holder->setObjectName(QStringLiteral("barcodeCaptureFrame"));
        // A child is clipped to its parent, so a holder of height 0 hides the label while it keeps
        // its full size for the capture.
        holder->setFixedSize(320, 0);
        if (sales->barcodeItems.isEmpty()) {
            sales->barcodeCapture->attach(nullptr);
            return holder;
        }
        auto* label = new BarcodePrintPreview(holder);
        label->resize(label->sizeHint());
        sales->barcodeCapture->attach(label);
        return holder;
    });
    captureBox->setFixedSize(320, 0);
    endColumn->addWidget(captureBox);
    endColumn->addWidget(new RebuildRegion(sales, {QStringLiteral("weight-cart")}, [sales, common]() -> QWidget* {
        auto* panel = new QWidget();
        panel->setObjectName(QStringLiteral("weighingPanel"));
        auto* column = new QVBoxLayout(panel);
        column->setSpacing(16);
        if (!sales->barcodeItems.isEmpty()) column->addWidget(chosenEntryRow(sales->barcodeItems.first()));
        column->addWidget(new NegativeElevatedCard());
        auto* buttons = new QHBoxLayout();
        QPointer<SalesController> controller(sales);
        QPointer<CommonController> shared(common);
        // The key serves as both translation key and object name. This lambda captures by
        // reference and is used only while the panel is built; the callbacks outlive it, so they
        // hold QPointers.
        auto button = [&](const char* key, Callback onClick) {
            auto* b = new SecondaryButton({.height = 45, .text = trKey(QString::fromLatin1(key)),
                                           .padding = {16, 0, 16, 0}, .onClick = std::move(onClick)});
            b->setObjectName(QString::fromLatin1(key));
            buttons->addWidget(b);
        };
        button("cancel_label", [shared] {
            if (shared) shared->cancelWeightStream();
        });
        button("zero_label", [controller] {
            // The coroutine lambda captures nothing and takes the pointer as a parameter:
            // parameters are copied into the coroutine's frame, whereas captures would be lost
            // with the temporary lambda.
            sales_reply::detach(
                [](QPointer<SalesController> controller) -> QCoro::Task<> {
                    co_await NativeHelperChannel::instance()->resetZero();
                    // Both regions are rebuilt: the new weight card reads scaleWeight afresh and
                    // the label gets a new time.
                    if (controller)
                        controller->update({QStringLiteral("weight-cart"), QStringLiteral("barcode-screenshot")});
                }(controller),
                "zeroing the scale");
        });
        button("print_label", [controller, shared] {
            sales_reply::detach(
                [](QPointer<SalesController> controller, QPointer<CommonController> shared) -> QCoro::Task<> {
                    // The wait covers the capture and the printing, so the weight stream is
                    // cancelled only afterwards, also when nothing was captured or printed.
                    if (controller) co_await controller->generateBarcodeScreenShot();
                    if (shared) shared->cancelWeightStream();
                }(controller, shared),
                "printing a label");
        });
        column->addLayout(buttons);
        column->addStretch(1);
        return panel;
    }), 1);
    // The columns share the width 3 to 1, though the fixed capture box keeps this one at 320 or
    // more.
    row->addWidget(end, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window height is read once, here: 800 gives a card of 670, while 300 gives 200 because
    // 170 is below the floor.
    outer->addWidget(new CardView({.height = qMax(200, ViewMetrics::windowHeight() - 130), .child = body}));
}

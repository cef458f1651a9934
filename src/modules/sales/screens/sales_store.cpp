/*
 * Builds the retail sales page as widgets nested in rebuild regions, with SalesController holding
 * the state they read. SalesStore registers the controller's factory, opens the store page on it
 * and lets bodyView choose the body, which is chosen again on "pending-view". The sale body has a
 * region of its own that rebuilds the search bar and the card on "cart-update", while its barcode
 * scanner sits outside that region and lives through the rebuilds.
 */
#include "modules/sales/screens/sales_store.h"

#include "common/components/box_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_pending.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/store_lines.h"
#include "modules/sales/screens/store_search_view.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"
#include "platform/barcode_listener.h"
#include "platform/registry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

SalesStore::SalesStore(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesStore"));
    // The factory has to be registered before the lookup, and openStorePage runs before the region
    // is made, so that bodyView reads the state that call leaves behind. Without a controller
    // bodyView answers with an empty widget.
    SalesController::registerFactory();
    SalesController* sales = registered<SalesController>();
    if (sales) sales->openStorePage();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    body_ = new RebuildRegion(sales, {QStringLiteral("pending-view")}, &SalesStore::bodyView, this);
    body_->setObjectName(QStringLiteral("storeBodySlot"));
    layout->addWidget(body_);
}

QWidget* SalesStore::bodyView() {
    SalesController* sales = registered<SalesController>();
    if (!sales) return new QWidget();
    switch (sales->storeBodyView()) {
    case SalesController::StoreBody::Pending:
        return new StorePendingOrder();
    case SalesController::StoreBody::Payment:
        return new Sales();
    case SalesController::StoreBody::Sale:
        // Sale leaves the switch for the return below, which also serves as the fallback for a
        // value outside the three cases.
        break;
    }
    return new SaleStore();
}

StorePendingOrder::StorePendingOrder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StorePendingOrder"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Stretch 3 against the panel's 2: of 1010 pixels, 10 go to the gap, 600 to the list and 400
    // to the panel. showOrderPanel is read once, here, so a change shows only when this widget is
    // built again.
    row->addWidget(new SalesPending(this), 3);
    row->addSpacing(10);
    SalesController* sales = registered<SalesController>();
    if (sales && sales->showOrderPanel) row->addWidget(new SalesRightView(this), 2);
}

SaleStore::SaleStore(QWidget* parent) : QWidget(parent), sales_(registered<SalesController>()) {
    setObjectName(QStringLiteral("SaleStore"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RebuildRegion(sales_, {QStringLiteral("cart-update")}, [this] { return build(); }, this));
    // The scanner's callback holds its own guarded pointer, so a code that arrives after the
    // controller is gone is dropped.
    QPointer<SalesController> sales = sales_;
    // Every code, an empty one too, goes to the store list's barcodes.
    scanner_ = new BarcodeKeyboardListener(this, [sales](const QString& code) {
        if (sales) sales_reply::detach(sales->findItemWithScanerDevice(code), "a scanned code");
    });
    // A tap on the page and every added line give the search field the focus,
    // where the scanner types its codes too.
    scanner_->setReadsTextFields(true);
}

QWidget* SaleStore::build() {
    auto* view = new QWidget();
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!sales_) return view;
    column->addWidget(new StoreSearchView(false, view));
    column->addSpacing(10);
    auto* card = new BoxView(view);
    card->setObjectName(QStringLiteral("storeSaleCard"));
    card->setRadius(8);
    card->setFill(ThemeColor::Card);
    // A window 900 high gives a card of 700 in English and 690 in Arabic; one 300 high would give
    // 100, so the floor of 120 applies.
    card->setBoxSize(-1, std::max(120, cardHeightFor(ViewMetrics::windowHeight(), sales_dialogs::englishLayout())));
    // Only an unset tableName asks for a company; a name that is set but empty counts as chosen.
    const bool chooseCompany = sales_->selectedOrderType == QLatin1String("delivery_label") &&
                               !sales_->orderRequest.tableName.has_value();
    if (chooseCompany) {
        card->bodyLayout()->addWidget(new DeliveryListView(card->body()));
    } else {
        card->setPadding({20, 15, 20, 15});
        auto* inner = new QVBoxLayout();
        inner->setSpacing(0);
        auto* table = new BoxView(card->body());
        table->setObjectName(QStringLiteral("storeLineTable"));
        table->setRadius(10);
        table->setFill(ThemeColor::Card);
        auto* tableColumn = new QVBoxLayout();
        tableColumn->setSpacing(0);
        tableColumn->addWidget(new SelectedItemHeader(table->body()));
        tableColumn->addWidget(new AddedItems(table->body()));
        table->bodyLayout()->addLayout(tableColumn);
        inner->addWidget(table);
        inner->addSpacing(10);
        inner->addWidget(new StoreBottomButton(card->body()));
        inner->addStretch();
        card->bodyLayout()->addLayout(inner, 1);
    }
    column->addWidget(card);
    column->addStretch();
    return view;
}

void SaleStore::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // The field is looked up on each press because build() makes a new one with every rebuild, and
    // a stored pointer would dangle. Presses that a child widget accepts do not get here.
    if (auto* field = findChild<QLineEdit*>(QStringLiteral("storeSearchField")))
        if (field->isVisible()) field->setFocus();
}

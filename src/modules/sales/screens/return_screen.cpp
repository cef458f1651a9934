/*
 * Builds the desktop page for returning sales. It clears the controller's invoice number, then
 * stacks the number row above two cards, the lines and the refund section, side by side. The parts
 * are not wired to each other here: they share the registered SalesController and redraw when it
 * announces a change. A scanned code goes straight to that controller.
 */
#include "modules/sales/screens/return_screen.h"

#include "common/components/common_card.h"
#include "common/controllers/common_tab_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/return_views.h"
#include "platform/barcode_listener.h"
#include "platform/registry.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

SalesReturnScreen::SalesReturnScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesReturnScreen"));
    QPointer<SalesController> sales = registered<SalesController>();
    // Cleared before the search row is made, because that row fills its field from this number;
    // otherwise the field would start with the last invoice.
    if (sales) sales->returnInvoiceNumber = QString();
    ensureRegistered<CommonTabController>();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(new ReturnInvoiceNumberSearch(false, this));
    layout->addSpacing(30);

    auto* row = new QHBoxLayout();
    auto* linesBox = new QWidget();
    auto* lines = new QVBoxLayout(linesBox);
    lines->addWidget(new ReturnItemListHeadder(false, linesBox));
    lines->addWidget(returnLinesScroll(linesBox), 1);
    // Both cards take the theme's card colour, as the other pages' cards do.
    auto* linesCard = new ExpandedCardView({.padding = Spacing::all(10), .child = linesBox});
    linesCard->setObjectName(QStringLiteral("returnLinesCard"));
    linesCard->setFill(ThemeColor::Card);
    row->addWidget(linesCard, 3);
    row->addSpacing(20);
    auto* refundCard = new ExpandedCardView({.padding = Spacing::all(10), .child = new SalesReturnTabs(false)});
    refundCard->setObjectName(QStringLiteral("returnRefundCard"));
    refundCard->setFill(ThemeColor::Card);
    row->addWidget(refundCard, 1);
    layout->addLayout(row, 1);

    // The handler holds a guarded pointer, so a scan after the controller is gone does nothing.
    scanner_ = new BarcodeKeyboardListener(this, [sales](const QString& code) {
        if (sales) sales_reply::detach(sales->findInvoicefromScannerDevice(code), "a scanned invoice");
    });
    // A code scanned while the invoice field has the focus is looked up too.
    scanner_->setReadsTextFields(true);
}

#pragma once

#include <QList>
#include <QWidget>
#include <memory>

class ScreenshotController;
class SalesController;
struct OrderItems;

// The receipt strips the cart panel keeps laid out for capture.
enum class CartStrip { Title, Details, Amounts, Payment, ItemPage };

// The view of one strip, as the merchant's template and print language
// choose it; page holds the lines of an item page. Null when the template
// has no such view here. isLiveOrder: the strip of the live orders board's
// selected order.
QWidget* makeCartReceiptStrip(CartStrip strip, double paperWidth, bool isInvoiceList,
                              const QList<OrderItems>& page = {}, bool isLiveOrder = false);

// A box paperWidth wide and 0 high that lays view out at its full length,
// never visible, and binds it to capture. A null view gives an empty box.
QWidget* hiddenStripBox(QWidget* view, double paperWidth, const std::shared_ptr<ScreenshotController>& capture,
                        bool fixedWidth = true);

// The hidden title, details, amounts and payment strips of the open order
// (none for a new order, or while the order's receipt body is not shown).
QWidget* cartReceiptStrips(SalesController& sales);
// The item pages: the order's lines cut into pages of 18, each page with a
// new capture controller, appended in page order to the sales controller's
// list (emptied first).
QWidget* cartItemPageStrips(SalesController& sales);

#pragma once

// What the desktop and mobile payment screens share: the rules behind their
// controls, the payment kind selector and the bottom bar. The views hold
// nothing: they read and change the payment controller.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QScrollArea;

class PaymentController;
class SalesController;

namespace payment_screens {

// The order is a delivery order (chosen or opened as one).
bool isDeliveryOrder(const SalesController* sales);

// The desktop amounts follow the open order's display total: set when unset
// or changed; a delivery order is received in full.
void syncAmountsDesktop(PaymentController* payment, const SalesController* sales);
// The mobile amounts are set from the payable total only while unset.
void syncAmountsMobile(PaymentController* payment, const SalesController* sales);

// Recomputes the balance from the order's display total and answers whether
// "make_payment_label" may be shown for the chosen kind.
bool makePaymentShown(PaymentController* payment, const SalesController* sales);

// The manual discount of the typed text: empty takes it off; a text that is
// no positive amount, a percentage above 100 or a discount above the
// cashier's ceiling or the order amount is refused with a toast.
void applyDiscount(PaymentController* payment);
// Promo and coupon checks: online only, else the offline toast.
void applyPromo(PaymentController* payment);
void applyCoupon(PaymentController* payment);
// The coupon scanner: the camera scanner dialog (online only, else the
// offline toast); the code is typed or read by a scanner that types it.
void openCouponScanner();

// The customer and loyalty dialog, online only.
void customerAction(PaymentController* payment);
// Back to a fresh sale: the cart cleared, the card link closed, the terminal
// flags down and a fresh payment request.
void newOrder(PaymentController* payment);
// Cancels the open order under the merchant's supervisor rule.
void cancelOrder(PaymentController* payment);
// Submits the payment; after a successful one the success dialog opens.
void makePayment(PaymentController* payment, QWidget* from);

// Binds a scroll area's position to the shared scroll state both ways.
void followScroll(QScrollArea* scroll);
// The end of the payment list: 150 high while an on-screen keyboard covers
// the screen, nothing otherwise. A keyboard coming up sets the flag and jumps
// the list (to 22% of the window's height in split mode, 10% otherwise) so
// the fields stay above it.
QWidget* keyboardSpacer(PaymentController* payment);
// Reads where the on-screen keyboard covers the window and sets the flag.
void followKeyboard(PaymentController* payment);

// Whether the cashier may give manual discounts.
bool discountAllowed();

// A field of the payment's entries, bound to one text of the controller;
// Enter runs onEnter. amount: the field takes an amount only.
QLineEdit* entryField(PaymentController* payment, QString PaymentController::*text, const QString& hint,
                      const char* name, bool amount, std::function<void()> onEnter);
// The coupon field with its scanner icon at the end.
QLineEdit* couponField(PaymentController* payment, bool scannerActive);
// The discount kind drop-down ("AM" amount, "PE" percentage); rebuilt on
// "payment-types" by the caller.
QWidget* discountKindDropDown(PaymentController* payment);
// A green button of the entries; inactive and grey when not active.
QWidget* entryButton(const QString& text, const char* name, bool active, std::function<void()> onClick);
// An inactive grey box standing for a control the cashier may not use.
QWidget* inactiveBox(const QString& text, bool arrow = false);

} // namespace payment_screens

// The payment kind tiles: five on the desktop (cash, bank, credit, wallet,
// multiple), four on the mobile layout. Rebuilt on "payment-types".
class PaymentTypeSelectionView : public QWidget {
    Q_OBJECT
public:
    // The glyph of a payment kind's entry.
    static QString kindIcon(const QString& kind);
    PaymentTypeSelectionView(PaymentController* payment, bool mobile, QWidget* parent = nullptr);
    // The taps of the entries, by kind key.
    static void tap(PaymentController* payment, const QString& kind, bool mobile);
    // Whether an entry reacts to a tap.
    static bool usable(const PaymentController* payment, const QString& kind, bool mobile);
};

// The buttons under the payment: customer (desktop), new order, reset, make
// payment; on the mobile layout loyalty and, for fuel stations, cancel.
class PaymentBottomView : public QWidget {
    Q_OBJECT
public:
    PaymentBottomView(PaymentController* payment, bool mobile, QWidget* parent = nullptr);
};

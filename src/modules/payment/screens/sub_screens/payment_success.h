#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class PaymentController;
class RebuildRegion;
class QKeyEvent;

// The dialog's size for a window: mobile 0.8 W wide and 0.65 H + 70 high;
// the desktop 0.45 W wide above 1500 (else 0.2 W + 190) and 0.75 H high when
// the QR is shown ("A"); without the QR it is 200 high.
QSize paymentSuccessSize(QSize window, bool isMobile, const QString& showSuccessQrInPos);

// The hidden receipt strips the dialog hosts, chosen by the merchant's
// template and print language, laid out at width under parent. The amounts
// strip is the sales engine's (not a live order).
QWidget* makePaymentStrip(double width, QWidget* parent);
QWidget* makeAmountStrip(double width, QWidget* parent);

// What ends every successful payment: the order's display id, the report QR
// when the merchant shows it, and the new-order and print buttons. It also
// holds, hidden, the payment strip (and the amounts strip when the order has
// reductions) for the receipt capture. It rebuilds on "pay-section"; its
// buttons on "print-wait" (inactive while printing is handed over). It ends
// only through "new_order_label", so the paid cart is always reset.
class PaymentSuccess : public QWidget {
    Q_OBJECT
public:
    PaymentSuccess(PaymentController* payment, QSize size, QWidget* parent = nullptr);
    // The window changed size: the dialog takes the size it has at that
    // width, its buttons the row of that layout.
    void followWindow(QSize window);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildButtons();
    void newOrder();

    QPointer<PaymentController> payment_;
    QSize size_;
    bool mobile_ = false;
    int windowWidth_ = 0;
    QPointer<RebuildRegion> buttons_;
    bool ending_ = false;
};

// Opens the success dialog of the payment just made on the window's dialog
// host (one at a time). parent is the screen that asks.
void openPaymentSuccessDialog(QWidget* parent);

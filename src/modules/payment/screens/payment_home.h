#pragma once

#include <QWidget>

class PaymentController;
class QScrollArea;

// The desktop payment screen: the coupon, promo and discount entries, the
// kind selector, the three amounts, the tile of the chosen kind and the
// bottom bar. Everything it shows lives in the payment controller.
class PaymentHome : public QWidget {
    Q_OBJECT
public:
    explicit PaymentHome(QWidget* parent = nullptr);
    // The widget that holds the content which scrolls.
    QScrollArea* scrollArea() const { return scroll_; }

private:
    QScrollArea* scroll_ = nullptr;
};

// The three amounts, rebuilt on "payment-amount": a row with the split's
// cash line under it on the desktop, a column on the mobile layout.
QWidget* paymentAmountsRow(PaymentController* payment, bool mobile);

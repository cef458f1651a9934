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

// The amounts row of the desktop screen and the split's cash line; shared
// with nothing else but kept apart so that the screen reads as its parts.
QWidget* paymentAmountsRow(PaymentController* payment, bool mobile);

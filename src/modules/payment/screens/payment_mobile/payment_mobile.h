#pragma once

#include <QWidget>

class QScrollArea;

// The payment screen of the mobile layout: the discount and promo card, the
// kind selector, the amounts, the tile of the chosen kind and the bottom bar
// in one scrolling column.
class PaymentMobile : public QWidget {
    Q_OBJECT
public:
    explicit PaymentMobile(QWidget* parent = nullptr);
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    // A tap anywhere drops the keyboard focus.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QScrollArea* scroll_ = nullptr;
};

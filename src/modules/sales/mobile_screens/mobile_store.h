#pragma once

#include "modules/sales/models/order_items.h"

#include <QPointer>
#include <QWidget>

class SalesController;

// The retail screen of the mobile layout (route "/sales" + "/home-module/store"
// and the sales home's body for a "STORE" merchant), rebuilt on
// "cart-update": the delivery companies while delivery has no company, the
// pending list for "pending_label", else the retail body.
class MobileStore : public QWidget {
    Q_OBJECT
public:
    explicit MobileStore(QWidget* parent = nullptr);

private:
    QWidget* build();
};

// The mobile retail body: the delivery, drive-thru, scan and pending buttons
// (the first two by permission), the search field, then the line cards: the
// lines being added first, always editable, then the order's own lines,
// editable only while the order is new.
class StoreMobileView : public QWidget {
    Q_OBJECT
public:
    explicit StoreMobileView(QWidget* parent = nullptr);
};

// One line card: name, unit and unit price at the start; at the end the
// quantity square (a tap opens the number pad when the card is deletable),
// the line total and, when deletable, the delete icon.
class StoreMobileCartCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 65;
    StoreMobileCartCard(const OrderItems& orderItem, SalesController* salesController, int itemIndex, bool isDeletable,
                        QWidget* parent = nullptr);
    bool isDeletable() const { return isDeletable_; }
    int itemIndex() const { return itemIndex_; }

private:
    bool isDeletable_;
    int itemIndex_;
};

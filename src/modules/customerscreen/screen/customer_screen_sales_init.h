#pragma once

#include "modules/customerscreen/screen/customer_screen_parts.h"

// The English customer page of the second display: the merchant's header,
// the pictures or the invoice QR card, and the order with its totals.
class CustomerScreenSalesInit : public CustomerScreenPage {
    Q_OBJECT
public:
    explicit CustomerScreenSalesInit(QWidget* parent = nullptr);
};

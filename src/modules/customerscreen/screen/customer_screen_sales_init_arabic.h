#pragma once

#include "modules/customerscreen/screen/customer_screen_parts.h"

// The Arabic customer page: the English page mirrored, with its own fixed
// labels and the Arabic names of the lines; until a message brings an order
// header it shows the application's logo alone.
class CustomerScreenSalesInitArabic : public CustomerScreenPage {
    Q_OBJECT
public:
    explicit CustomerScreenSalesInitArabic(QWidget* parent = nullptr);
};

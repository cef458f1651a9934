/*
 * Fixes the shared page to its Arabic kind; receiving and drawing stay inherited.
 */
#include "modules/customerscreen/screen/customer_screen_sales_init_arabic.h"

CustomerScreenSalesInitArabic::CustomerScreenSalesInitArabic(QWidget* parent)
    : CustomerScreenPage(CustomerPageKind::Arabic, parent) {
    setObjectName(QStringLiteral("CustomerScreenSalesInitArabic"));
}

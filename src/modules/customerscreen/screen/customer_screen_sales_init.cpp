/*
 * Fixes the shared customer page to its English kind and names it.
 */
#include "modules/customerscreen/screen/customer_screen_sales_init.h"

CustomerScreenSalesInit::CustomerScreenSalesInit(QWidget* parent)
    : CustomerScreenPage(CustomerPageKind::English, parent) {
    setObjectName(QStringLiteral("CustomerScreenSalesInit"));
}

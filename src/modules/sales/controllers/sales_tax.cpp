// The order's tax arithmetic on SalesController: each member hands its
// arguments, and the signed-in merchant's codes, to the plain function.

#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/order_tax.h"
#include "modules/sales/controllers/sales_controller.h"

MerchantCodes SalesController::merchantCodes() const {
    if (!authController) return {};
    return {authController->companyCode, authController->branchCode};
}

double SalesController::calculateItemTaxableAmount(const OptList<TaxCategories>& taxes, double amount) const {
    return ::calculateItemTaxableAmount(taxes, amount);
}

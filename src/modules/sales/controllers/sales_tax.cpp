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

double SalesController::calculateItemTaxableAmount2(const TaxCategories& tax, double amount) const {
    return ::calculateItemTaxableAmount2(tax, amount);
}

double SalesController::calculateItemTaxableAmount3(double amount) const {
    return ::calculateItemTaxableAmount3(amount);
}

double SalesController::calculateItemTaxableAmount(const OrderItems& line) const {
    return ::calculateItemTaxableAmount(line);
}

double SalesController::calculateItemTaxableAmount2(const OrderItems& line) const {
    return ::calculateItemTaxableAmount2(line);
}

double SalesController::calculateItemTaxableAmount3(const OrderItems& line) const {
    return ::calculateItemTaxableAmount3(line);
}

double SalesController::calculateSundryTax(const std::optional<TaxCategories>& category, double amount) const {
    return ::calculateSundryTax(category, amount);
}

TaxDetails SalesController::addTaxCategoryToOrderDetails(const TaxCategories& tax, const OrderItems& line) const {
    return ::addTaxCategoryToOrderDetails(tax, line);
}

TaxDetails SalesController::addonTaxCategorytoOrderDetails(const TaxCategories& category,
                                                           const AdditionalNotes& addOn) const {
    return ::addonTaxCategorytoOrderDetails(category, addOn, merchantCodes());
}

TaxDetails SalesController::sundryTaxCategorytoOrderDetails(const TaxCategories& category, double amount) const {
    return ::sundryTaxCategorytoOrderDetails(category, amount, merchantCodes());
}

double SalesController::calculateTaxableAmount(const OptList<TaxDetails>& summaries, double gross) const {
    return ::calculateTaxableAmount(summaries, gross);
}

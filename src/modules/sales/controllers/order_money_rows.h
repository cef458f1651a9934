#pragma once

// The rows of an order's money as the cart panel, the customer display and
// every receipt list them (common/models/order_rows.h): one function, so the
// screen and the paper name the same figures.

#include "common/models/order_money_value.h"
#include "common/models/order_rows.h"
#include "modules/sales/controllers/order_adjustments.h"

struct OrderInitResponseModel;

// The rows of an order's money already reckoned, adding up with that VAT
// charged: what a receipt prints, in halalas. The e-invoice's allowances and
// charges name the same figures.
order_rows::Rows moneyRowsOf(const order_money::OrderMoney& money, order_money::Halalas vat);

// due: the amount charged (or asked).
OrderMoneyRows shownMoneyRows(const OrderInitResponseModel& order, double due);

#pragma once

// The rows of an order's money as the cart panel, the customer display and
// every receipt list them (common/models/order_rows.h): one function, so the
// screen and the paper name the same figures.

#include "modules/sales/controllers/order_adjustments.h"

struct OrderInitResponseModel;

// due: the amount charged (or asked).
OrderMoneyRows shownMoneyRows(const OrderInitResponseModel& order, double due);

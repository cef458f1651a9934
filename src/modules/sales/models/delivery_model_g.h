#pragma once

#include "modules/sales/models/delivery_model.h"

// Numbers its fields 0 to 9; field 8 (the cost centre's name record, which
// has no stored form) is always written as null.
class CostCenterDetailsAdapter : public rt::TableAdapter<CostCenterDetails, 34> {};

class AccountDetailsAdapter : public rt::TableAdapter<AccountDetails, 36> {};

// Fields 1 to 6 (no field 0); the price list is field 7, which records
// written before it lack.
class DeliveryListResponseModelAdapter : public rt::TableAdapter<DeliveryListResponseModel, 46> {};

// Fields 1 to 6 (no field 0).
class GlobalAccountsAdapter : public rt::TableAdapter<GlobalAccounts, 57> {};

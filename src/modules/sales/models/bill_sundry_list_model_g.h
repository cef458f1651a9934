/*
 * Ties each bill sundry record type to the number under which the box knows it; types 30 to 33 are
 * the names and views nested in a master of type 29.
 */
#pragma once

#include "modules/sales/models/bill_sundry_list_model.h"

// Box record adapters of the bill sundry masters (type ids 29 to 33).

class BillSundryListResponseModelAdapter : public rt::TableAdapter<BillSundryListResponseModel, 29> {};
class GlobalBillsSundryAdapter : public rt::TableAdapter<GlobalBillsSundry, 30> {};
class BillsSundrySalesAffectDetailsAdapter : public rt::TableAdapter<BillsSundrySalesAffectDetails, 31> {};
class BillsSundryPurchaseAffectDetailsAdapter : public rt::TableAdapter<BillsSundryPurchaseAffectDetails, 32> {};
class BillsSundryPOSAffectDetailsAdapter : public rt::TableAdapter<BillsSundryPOSAffectDetails, 33> {};

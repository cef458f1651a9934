/*
 * Gathers one adapter for each stored order-side record type into a single list, so that a caller
 * can take them all in one step.
 */
#include "modules/sales/models/order_adapters.h"

#include "modules/sales/models/invoice_list_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
#include "modules/sales/models/pending_order_list_model.h"
#include "modules/sales/models/return_request_model.h"

// The number beside an entry must agree with the one its adapter class is declared with, as 56
// does for InvoiceListModelAdapter. Each call makes new adapters, owned by the shared pointers in
// the returned vector. A new record type that travels inside an order needs its entry here as well
// as its adapter class.
std::vector<std::shared_ptr<TypeAdapter>> orderRecordAdapters() {
    return {
        std::make_shared<OrderInitRequestModelAdapter>(), // 22
        std::make_shared<OrderItemsAdapter>(),            // 23
        std::make_shared<CounterOrderSundriesAdapter>(),  // 24
        std::make_shared<AdditionalNotesAdapter>(),       // 25
        std::make_shared<UnitDetailsAdapter>(),           // 26
        std::make_shared<ItemDetailsAdapter>(),           // 27
        std::make_shared<TaxDetailsAdapter>(),            // 28
        std::make_shared<OrderInitResponseModelAdapter>(), // 35
        std::make_shared<OrderSundriesAdapter>(),         // 37
        std::make_shared<TableDetailsAdapter>(),          // 38
        std::make_shared<DeliveryCompanyDetailsAdapter>(), // 39
        std::make_shared<BillSundryAdapter>(),            // 40
        std::make_shared<SelectedGroupAdapter>(),         // 41
        std::make_shared<PendingOrderListAdapter>(),      // 43
        std::make_shared<TaxDetailsMAdapter>(),           // 44
        std::make_shared<ReturnRequestModelAdapter>(),    // 52
        std::make_shared<ItemsAdapter>(),                 // 53
        std::make_shared<OrderNumberTerminalAdapter>(),   // 54
        std::make_shared<InvoiceListModelAdapter>(),      // 56
    };
}

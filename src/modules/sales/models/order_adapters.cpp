#include "modules/sales/models/order_adapters.h"

#include "modules/sales/models/order_init_response_model.h"

std::vector<std::shared_ptr<TypeAdapter>> orderRecordAdapters() {
    return {
        std::make_shared<OrderItemsAdapter>(),            // 23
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
    };
}

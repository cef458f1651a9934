/*
 * Collects the type adapters of the box records in one list, sorts it by type id and registers
 * those whose id is still free. The order, terminal and reservation families bring their own
 * lists, and the rest are named here.
 */
#include "common/crenn/crenn_adapters.h"

#include "crenn/crenn.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/reservation/models/reservation_adapters.h"
#include "modules/sales/models/add_notes_g.h"
#include "modules/sales/models/bill_sundry_list_model_g.h"
#include "modules/sales/models/delivery_model_g.h"
#include "modules/sales/models/order_adapters.h"
#include "modules/sales/models/product_list_g.h"
#include "modules/sales/models/store_items_model_g.h"
#include "modules/sales/models/table_list_g.h"
#include "modules/terminal/models/terminal_adapters.h"

#include <algorithm>
#include <memory>
#include <vector>

QCoro::Task<> registerAllCrennAdapters() {
    // One adapter per box record type; the list is sorted by type id below,
    // so a record family only adds its lines.
    std::vector<std::shared_ptr<TypeAdapter>> adapters = {
        std::make_shared<ProductResponseModelAdapter>(),
        std::make_shared<GlobalInventoryItemGroupsAdapter>(),
        std::make_shared<StoreItemsModelAdapter>(),
        std::make_shared<StockDetailsAdapter>(),
        std::make_shared<ItemImagesAdapter>(),
        std::make_shared<SelectedUnitsAdapter>(),
        std::make_shared<GlobalinventoryUnitsAdapter>(),
        std::make_shared<TaxCategoriesAdapter>(),
        std::make_shared<GlobalInventoryItemMasterAdapter>(),
        std::make_shared<SelectedUnitDetailsAdapter>(),
        std::make_shared<ItemSpecificationsAdapter>(),
        std::make_shared<ItemNotesAddonModelAdapter>(),
        std::make_shared<ItemNotesAdapter>(),
        std::make_shared<ItemAddonsAdapter>(),
        std::make_shared<AdditionalNotesRequestModalAdapter>(),
        std::make_shared<AddOnItemDetailsAdapter>(),
        std::make_shared<AddOnUnitDetailsAdapter>(),
        std::make_shared<BillSundryListResponseModelAdapter>(),
        std::make_shared<GlobalBillsSundryAdapter>(),
        std::make_shared<BillsSundrySalesAffectDetailsAdapter>(),
        std::make_shared<BillsSundryPurchaseAffectDetailsAdapter>(),
        std::make_shared<BillsSundryPOSAffectDetailsAdapter>(),
        std::make_shared<CostCenterDetailsAdapter>(),
        std::make_shared<AccountDetailsAdapter>(),
        std::make_shared<TableListResponseModelAdapter>(),
        std::make_shared<DeliveryListResponseModelAdapter>(),
        std::make_shared<BookedDetailsAdapter>(),
        std::make_shared<GlobalAccountsAdapter>(),
        std::make_shared<PaymentResponseModelAdapter>(),
        std::make_shared<PaymentRequestModelAdapter>(),
    };
    // These three loops run before the sort, so their adapters end up in id order whatever the
    // order of the loops.
    for (auto& adapter : orderRecordAdapters()) adapters.push_back(std::move(adapter));
    for (auto& adapter : terminalRecordAdapters()) adapters.push_back(std::move(adapter));
    for (auto& adapter : reservationRecordAdapters()) adapters.push_back(std::move(adapter));
    // The sort is stable: if two adapters had the same id, the one added first would stay first
    // and be registered, and the check below would then pass over the other.
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const auto& a, const auto& b) { return a->typeId() < b->typeId(); });
    for (const auto& adapter : adapters) {
        // Checked for each adapter rather than once for the whole list, so a call that finds some
        // ids already taken still adds the others.
        if (!Crenn().isAdapterRegistered(adapter->typeId())) Crenn().registerAdapter(adapter);
    }
    // Nothing above is awaited. This statement is what makes the function a coroutine, so the
    // registration has run in full when a caller's co_await returns.
    co_return;
}

#include "common/crenn/crenn_adapters.h"

#include "crenn/crenn.h"
#include "modules/sales/models/add_notes_g.h"
#include "modules/sales/models/order_adapters.h"
#include "modules/sales/models/store_items_model_g.h"

#include <algorithm>
#include <memory>
#include <vector>

QCoro::Task<> registerAllCrennAdapters() {
    // One adapter per box record type; the list is sorted by type id below,
    // so a record family only adds its lines.
    std::vector<std::shared_ptr<TypeAdapter>> adapters = {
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
    };
    for (auto& adapter : orderRecordAdapters()) adapters.push_back(std::move(adapter));
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const auto& a, const auto& b) { return a->typeId() < b->typeId(); });
    for (const auto& adapter : adapters) {
        if (!Crenn().isAdapterRegistered(adapter->typeId())) Crenn().registerAdapter(adapter);
    }
    co_return;
}

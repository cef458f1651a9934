/*
 * Makes one adapter for each of the five box record types and hands them to a type registry,
 * passing over type ids it already holds, so a second call registers nothing twice.
 */
#include "modules/terminal/models/terminal_adapters.h"

#include "crenn/type_registry.h"

std::vector<std::shared_ptr<TypeAdapter>> terminalRecordAdapters() {
    return {std::make_shared<TerminalListModelAdapter>(), std::make_shared<CurrentShiftAdapter>(),
            std::make_shared<CashierDataAdapter>(), std::make_shared<WarehouseAdapter>(),
            std::make_shared<GlobalposTerminalMasterAdapter>()};
}

void registerTerminalAdapters(TypeRegistryImpl& registry) {
    for (const auto& adapter : terminalRecordAdapters()) {
        if (!registry.isAdapterRegistered(adapter->typeId())) registry.registerAdapter(adapter);
    }
}

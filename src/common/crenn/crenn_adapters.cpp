#include "common/crenn/crenn_adapters.h"

#include "crenn/crenn.h"
#include "modules/terminal/models/terminal_adapters.h"

QCoro::Task<> registerAllCrennAdapters() {
    // The record types are added here as their adapters land, in ascending
    // type id order, each only when the store has none for its id yet.
    registerTerminalAdapters(Crenn()); // 11 to 15
    co_return;
}

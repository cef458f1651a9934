#include "common/crenn/crenn_adapters.h"

QCoro::Task<> registerAllCrennAdapters() {
    // The record types are added here as their adapters land, in ascending
    // type id order, each only when the store has none for its id yet.
    co_return;
}

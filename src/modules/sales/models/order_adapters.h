#pragma once

#include "crenn/type_adapter.h"

#include <memory>
#include <vector>

// The box adapters of the order record and of everything it carries: the
// lines, their item, unit, group and notes, the taxes, sundries, table and
// delivery company.
std::vector<std::shared_ptr<TypeAdapter>> orderRecordAdapters();

#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

// A saved printer record as a controller holds it: the stored JSON object,
// or null for none. Read it with the helpers of printer_model.h.
using PrinterRecordPtr = std::shared_ptr<const nlohmann::ordered_json>;

#pragma once

// An opt-in group of goods priced with their VAT on top (tax type "E"),
// which the demo's catalogue lacks: a sauce cup at 1.02 and a box of dates
// at 10.00, each plus 15 %, at every price list. The standalone double
// serves it to the restaurant's and the store's tills with
// --vat-on-top-goods; the demo's data, which the tests share, stays as it is.

#include "test_backend.h"

#include <QString>

namespace vat_on_top_goods {

// The groups of <dataDir>/opt-in/vat_on_top_goods.json; an empty list when
// the file is missing or does not read.
TestBackend::Json groups(const QString& dataDir);

// The restaurant's and the store's catalogue replies (grouped and flat) end
// with those groups; another business's replies stay its own. False when the file
// gives no group.
bool serve(TestBackend& backend, const QString& dataDir);

} // namespace vat_on_top_goods

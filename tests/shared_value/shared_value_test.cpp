// A record held shared behaves as a value: copies read the same record, a
// write through one holder leaves every other holder as it was, and
// comparison goes by value.
#include "modules/sales/models/store_items_model.h"
#include "utils/shared_value.h"

#include <gtest/gtest.h>

namespace {

// The percent is stored as Json, and the tests read it back as a number through
// taxPercentageValue(). selectedUnit stays empty here, so a test that needs a unit sets one
// itself.
StoreItemsModel itemWithTax(double percent) {
    TaxCategories tax;
    tax.taxId = 1;
    tax.taxName = QStringLiteral("VAT");
    tax.taxPercentage = Json(percent);
    StoreItemsModel item;
    item.itemId = QStringLiteral("I1");
    item.taxCategories = tax;
    return item;
}

TEST(SharedValue, AWriteThroughOneHolderLeavesTheOthers) {
    StoreItemsModel catalogueEntry = itemWithTax(15);
    SelectedUnits unit;
    unit.salesPrice = 4.0;
    catalogueEntry.selectedUnit = unit;

    // The per-unit copy the sales engine makes, then prices differently.
    StoreItemsModel copy = catalogueEntry;
    // This has to be checked before the first edit(): copying the item only shares the tax record,
    // and the edit below is what separates the two holders.
    EXPECT_TRUE(copy.taxCategories.sharesWith(catalogueEntry.taxCategories));
    copy.selectedUnit.edit().salesPrice = 0.0;
    copy.taxCategories.edit().taxPercentage = Json(5);

    EXPECT_EQ(catalogueEntry.selectedUnit->salesPrice, 4.0);
    EXPECT_EQ(catalogueEntry.taxCategories->taxPercentageValue(), 15.0);
    EXPECT_EQ(copy.selectedUnit->salesPrice, 0.0);
    EXPECT_EQ(copy.taxCategories->taxPercentageValue(), 5.0);
    EXPECT_FALSE(copy.taxCategories.sharesWith(catalogueEntry.taxCategories));

    // A holder alone writes in place.
    const TaxCategories* before = &*copy.taxCategories;
    // The edit to 5 already gave the copy its own tax record, so this second edit has nobody to
    // split from and the address taken above must stay the same.
    copy.taxCategories.edit().taxName = QStringLiteral("Zero");
    EXPECT_EQ(&*copy.taxCategories, before);
}

TEST(SharedValue, EmptyAssignedEditedAndComparedAsAnOptional) {
    Shared<GlobalinventoryUnits> units;
    EXPECT_FALSE(units);
    EXPECT_TRUE(units == std::nullopt);
    units.edit().unitName = QStringLiteral("Cup"); // writing an empty one makes a default record
    ASSERT_TRUE(units.has_value());
    EXPECT_EQ(units->unitName, QStringLiteral("Cup"));
    EXPECT_FALSE(units->id.has_value());

    Shared<GlobalinventoryUnits> same;
    same.emplace().unitName = QStringLiteral("Cup");
    // Both records say "Cup" but were built separately, so equal content does not imply shared
    // storage.
    EXPECT_FALSE(same.sharesWith(units));
    const auto equalByValue = [](const Shared<GlobalinventoryUnits>& a, const Shared<GlobalinventoryUnits>& b) {
        // Comparing has_value() first keeps the dereferences valid: once both sides agree, an
        // empty a means b is empty too, and toJson() is reached only when both hold a record.
        return a.has_value() == b.has_value() && (!a || a->toJson() == b->toJson());
    };
    EXPECT_TRUE(equalByValue(same, units));

    // plain is a separate copy, so it still holds "Cup" after units is emptied and can refill it
    // below.
    std::optional<GlobalinventoryUnits> plain = units.toOptional();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->unitName, QStringLiteral("Cup"));
    units = std::nullopt;
    EXPECT_FALSE(units.has_value());
    EXPECT_TRUE(same.has_value());
    units = plain;
    EXPECT_EQ(units->unitName, QStringLiteral("Cup"));
    units.reset();
    EXPECT_THROW((void)units.value(), std::bad_optional_access);
}

TEST(SharedValue, EqualityGoesByValue) {
    Shared<int> a(3), b(3), c(4), none;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.sharesWith(b));
    EXPECT_FALSE(a == c);
    // An empty holder differs from one holding 3, while two empty holders are equal.
    EXPECT_FALSE(a == none);
    EXPECT_TRUE(none == Shared<int>());
    EXPECT_TRUE(a == std::optional<int>(3));
    EXPECT_FALSE(none == std::optional<int>(3));
}

} // namespace

// The item groups the printer set-up offers: what a group keeps from the
// backend's reply, and that one malformed group refuses the whole list.
#include "modules/home/models/printer_category_response.h"

#include <gtest/gtest.h>

TEST(ItemGroupRecords, AGroupKeepsItsNamesAndItemsAsSent) {
    const auto groups = printerCategoryFromJson(QStringLiteral(
        R"([{"itemgroupId":"G1","groupName":"Drinks","status":"A","version":2,"level":1,"bid":"b",)"
        R"("globalInventoryItemGroups":{"id":5,"groupName":"مشروبات","addDate":"d"},"itemList":[{"x":1}]},)"
        R"({"itemgroupId":"G2","groupName":"Food","globalInventoryItemGroups":null}])"));
    // The result tests false when the reply is refused, so it is checked before the list is used.
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 2);
    const PrinterCategoryResponse& drinks = groups->at(0);
    EXPECT_EQ(drinks.itemgroupId, "G1");
    EXPECT_EQ(drinks.status, "A");
    // True picks the name inside globalInventoryItemGroups, false the group's own groupName.
    EXPECT_EQ(drinks.nameFor(true), QStringLiteral("مشروبات"));
    EXPECT_EQ(drinks.nameFor(false), "Drinks");
    EXPECT_EQ(drinks.itemList.dump(), R"([{"x":1}])");
    EXPECT_FALSE(groups->at(1).globalInventoryItemGroups);
    // An absent itemList reads as a JSON null and not as an empty array.
    EXPECT_TRUE(groups->at(1).itemList.is_null());
    // Without the nested names, the group's own name stands in for the Arabic one.
    EXPECT_EQ(groups->at(1).nameFor(true), "Food");
}

TEST(ItemGroupRecords, OneMalformedGroupRefusesTheList) {
    for (const char* text : {
             R"([{"itemgroupId":"G1"},{"level":"1"}])",
             R"([{"globalInventoryItemGroups":"G"}])",
             R"([{"globalInventoryItemGroups":{"version":"2"}}])",
             R"([{"groupName":3}])",
             R"([7])",
             R"({})",
         }) {
        // The first text opens with a good group, so a refusal shows that nothing is kept from a
        // partly valid list. The others have a wrong type in a member, in the nested object, in an
        // entry or in the reply itself.
        EXPECT_FALSE(printerCategoryFromJson(QString::fromUtf8(text))) << text;
    }
}

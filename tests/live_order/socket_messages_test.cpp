// The live board's socket messages as a till writes and reads them: the
// status move's text, its reader's stop rule and defaults, and the labels of
// an order message whose type code the order-type tables do not know.

#include "modules/live_order/models/live_order_status_update_socket_model.h"
#include "modules/live_order/models/order_init_socket_model.h"

#include <gtest/gtest.h>

TEST(StatusMoveMessage, IsWrittenWithEveryKeyInItsOrder) {
    LiveOrderStatusUpdateSocketModel move;
    move.deviceInfo = QStringLiteral("PC-A");
    move.deliveryStatus = 3;
    move.orderDisplayId = QStringLiteral("2006");
    move.statusColor = 0xFF01A87C; // derived on reading, never sent
    EXPECT_EQ(wire::dump(move.toJson()),
              R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-A","deliveryStatusSocket":3,"orderDisplayIdSocket":"2006"})");

    // A till without a device id and a row without a display id send empty texts.
    EXPECT_EQ(wire::dump(LiveOrderStatusUpdateSocketModel().toJson()),
              R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"","deliveryStatusSocket":1,"orderDisplayIdSocket":""})");

    // What one till writes, another reads back whole.
    const LiveOrderStatusUpdateSocketModel read = LiveOrderStatusUpdateSocketModel::fromJson(move.toJson());
    EXPECT_EQ(read.deviceInfo, "PC-A");
    EXPECT_EQ(read.deliveryStatus, 3);
    EXPECT_EQ(read.orderDisplayId, "2006");
    EXPECT_EQ(read.statusColor, 0xFF01A87C);
}

TEST(StatusMoveMessage, ReadingStopsAtTheFirstFaultyKeyAndKeepsWhatCameBefore) {
    const struct {
        const char* text;
        const char* device;
        qint64 status;
        qint64 color; // 0: none
        const char* displayId; // nullptr: none
    } cases[] = {
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":2,"orderDisplayIdSocket":"7"})",
         "PC-B", 2, 0xFF0F7BCF, "7"},
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":3,"orderDisplayIdSocket":"7"})",
         "PC-B", 3, 0xFF01A87C, "7"},
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":4,"orderDisplayIdSocket":"7"})",
         "PC-B", 4, 0xFFED8710, "7"},
        // Any other status takes the accepted colour.
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":7,"orderDisplayIdSocket":"7"})",
         "PC-B", 7, 0xFF0F7BCF, "7"},
        // No device id: the status stays 1, no colour, no display id.
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deliveryStatusSocket":3,"orderDisplayIdSocket":"7"})", "", 1, 0, nullptr},
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":null,"deliveryStatusSocket":3,"orderDisplayIdSocket":"7"})",
         "", 1, 0, nullptr},
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":12,"deliveryStatusSocket":3,"orderDisplayIdSocket":"7"})",
         "", 1, 0, nullptr},
        // A status that is missing or no integer ends the reading after the device.
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","orderDisplayIdSocket":"7"})", "PC-B", 1, 0, nullptr},
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":"3","orderDisplayIdSocket":"7"})",
         "PC-B", 1, 0, nullptr},
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":3.0,"orderDisplayIdSocket":"7"})",
         "PC-B", 1, 0, nullptr},
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":18446744073709551615,"orderDisplayIdSocket":"7"})",
         "PC-B", 1, 0, nullptr},
        // The display id is text or none; another kind leaves none.
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":3,"orderDisplayIdSocket":7})",
         "PC-B", 3, 0xFF01A87C, nullptr},
        {R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-B","deliveryStatusSocket":3})", "PC-B", 3, 0xFF01A87C,
         nullptr},
        // No kind, or not an object: nothing is read.
        {R"({"deviceInfoSocket":"PC-B","deliveryStatusSocket":3,"orderDisplayIdSocket":"7"})", "", 1, 0, nullptr},
        {R"({"msgFor":5,"deviceInfoSocket":"PC-B","deliveryStatusSocket":3,"orderDisplayIdSocket":"7"})", "", 1, 0,
         nullptr},
        {R"(["ORDER-STATUS-UPDATE"])", "", 1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LiveOrderStatusUpdateSocketModel m = LiveOrderStatusUpdateSocketModel::fromJson(Json::parse(c.text));
        EXPECT_EQ(m.deviceInfo, QString::fromLatin1(c.device));
        EXPECT_EQ(m.deliveryStatus, c.status);
        EXPECT_EQ(m.statusColor.value_or(0), c.color);
        EXPECT_EQ(m.orderDisplayId.value_or(QStringLiteral("none")),
                  c.displayId ? QString::fromLatin1(c.displayId) : QStringLiteral("none"));
    }
}

TEST(OrderMessageTypeCode, ACodeTheTablesDoNotKnowIsShownAsItCameAndReadingGoesOn) {
    const struct {
        const char* code;
        const char* label;
    } cases[] = {{"XYZ", "XYZ"}, {"RES", "RES"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Json message = Json::parse(R"({"msgFor":"ORDER-INIT","deliveryStatusSocket":1,"orderStatusSocket":"A",
            "itemsCountSocket":3,"totalOrderAmtSocket":"40.5","orderDisplayIdSocket":"3100",
            "deliveryTypeForDisplayArabic":"سفري","deliveryTypeForDisplay":"Take out","modDateSocket":"2026-03-04 12:00:00",
            "tableId":null,"orderedItemsSocket":[{"itemNameSocket":"Tea","itemNameARSocket":"شاي","itemTotalSocket":7.5}]})");
        message["deliveryTypeSocket"] = c.code;
        const OrderInitSocketModel m = OrderInitSocketModel::fromJson(message);
        EXPECT_EQ(m.deliveryTypeForDisplay, QString::fromLatin1(c.label));
        EXPECT_EQ(m.deliveryTypeForDisplayArabic, QString::fromLatin1(c.label));
        EXPECT_EQ(m.typeColor, 0xFF01A87Cu);
        EXPECT_EQ(m.typeIcon, "shopping_basket_outlined");
        // The keys after the type are still read.
        EXPECT_EQ(m.itemsCount, 3);
        EXPECT_EQ(m.orderDisplayId, "3100");
        EXPECT_EQ(m.totalOrderAmt, "40.5");
        EXPECT_EQ(m.deliveryType, QString::fromLatin1(c.code));
        EXPECT_EQ(m.modDate, "2026-03-04 12:00:00");
        ASSERT_TRUE(m.orderedItems);
        ASSERT_EQ(m.orderedItems->size(), 1);
        EXPECT_EQ(m.orderedItems->first().itemNameAR, "شاي");
    }

    // A message without a type code is read the same way, with empty labels.
    const OrderInitSocketModel untyped =
        OrderInitSocketModel::fromJson(Json::parse(R"({"msgFor":"ORDER-INIT","orderDisplayIdSocket":"3101"})"));
    EXPECT_EQ(untyped.deliveryTypeForDisplay, "");
    EXPECT_EQ(untyped.orderDisplayId, "3101");

    // The known codes keep their tables' labels.
    const OrderInitSocketModel driveThru = OrderInitSocketModel::fromJson(
        Json::parse(R"({"msgFor":"ORDER-INIT","deliveryTypeSocket":"DRT","orderDisplayIdSocket":"3102"})"));
    EXPECT_EQ(driveThru.deliveryTypeForDisplay, "DRIVE THRU");
    EXPECT_EQ(driveThru.typeIcon, "car_rounded");
}

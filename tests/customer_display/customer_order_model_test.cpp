// The customer display message: the text the till writes and what the
// display reads back, defaults and broken parts included.

#include "support/test_support.h"

#include "common/services/installation_settings.h"
#include "modules/customerscreen/models/customer_order_model.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <gtest/gtest.h>

namespace {

const QString kMessageTestLogo = QStringLiteral("https://cdn.example/default-logo.png");

class CustomerMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        savedLogo = InstallationSettings::instance().defaultLogoUrl;
        InstallationSettings::instance().defaultLogoUrl = kMessageTestLogo;
    }
    void TearDown() override { InstallationSettings::instance().defaultLogoUrl = savedLogo; }

    static Json keysOf(const Json& object) {
        Json keys = Json::array();
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    static OrderItemCustomer line(const char* name, const char* count, double total) {
        OrderItemCustomer l;
        l.itemName = QString::fromUtf8(name);
        l.purchaseCount = QString::fromLatin1(count);
        l.itemNameAr = QString::fromUtf8("شاي");
        l.unit = QStringLiteral("Cup");
        l.itemPrice = QStringLiteral("10.0");
        l.totalAmount = total;
        l.itemNameUnitAr = QString::fromUtf8("كوب");
        return l;
    }

    QString savedLogo;
};

// A model filled by a sale and a payment writes every key in the message's
// order; the nested order is the order's own text, and a line's total for
// the display is always null.
TEST_F(CustomerMessageTest, AFullModelIsWrittenInTheMessagesOrder) {
    CustomerOrderModel m;
    PickedImages picture;
    picture.imageUrl = QStringLiteral("/pictures/a.png");
    picture.imageName = QStringLiteral("a.png");
    picture.id = 1;
    m.carosalImagescc = QList<PickedImages>{picture};
    m.balanceAmountcc = QStringLiteral("2.0");
    m.recievedAmountcc = QStringLiteral("25.0");
    m.paymentModecc = QStringLiteral("CASH");
    m.customerPhoneNumbercc = QStringLiteral("");
    m.customerNamecc = QStringLiteral("");
    m.companyName = QStringLiteral("Crenn Cafe");
    m.companyNameArabic = QString::fromUtf8("مقهى");
    m.companyLogo = QStringLiteral("https://cdn.example/cafe.png");
    m.qr = QStringLiteral("AQ1DcmVubg==");
    OrderInitCustomerRequestModel header;
    header.orderStatus = QStringLiteral("PAYORDER");
    header.tableName = QStringLiteral("T3");
    header.tableNameArabic = QString::fromUtf8("ط3");
    header.amount = 23.0;
    m.customerOrderInitRequestModel = header;
    m.orderedItems = QList<OrderItemCustomer>{line("Tea", "2", 23.0)};
    OrderInitResponseModel order;
    order.orderId = QStringLiteral("ORD-1");
    order.totalOrderAmt = 20.0;
    order.totalPayableAmt = 23.0;
    order.totalDisplayAmt = 23.0;
    order.displayOrderId = QStringLiteral("1001");
    m.orderInitResponseModel = order;
    m.addMoreItems = QList<OrderItemCustomer>{};

    const Json j = m.toJson();
    EXPECT_EQ(keysOf(j), Json::parse(R"(["carosalImagescc","balanceAmountcc","recievedAmountcc","paymentModecc",
        "customerPhoneNumbercc","customerNamecc","companyName","companyNameArabic","companyLogo","qr",
        "customerOrderInitRequestModel","orderedItems","orderInitResponseModel","addMoreItems"])"));
    Json withoutOrder = j;
    withoutOrder.erase("orderInitResponseModel");
    const std::string expected =
        R"({"carosalImagescc":[{"imageUrl":"/pictures/a.png","imageName":"a.png","id":1,"isLocalImage":true}],)"
        R"("balanceAmountcc":"2.0","recievedAmountcc":"25.0","paymentModecc":"CASH","customerPhoneNumbercc":"",)"
        R"("customerNamecc":"","companyName":"Crenn Cafe","companyNameArabic":"مقهى",)"
        R"("companyLogo":"https://cdn.example/cafe.png","qr":"AQ1DcmVubg==",)"
        R"("customerOrderInitRequestModel":{"orderStatuscc":"PAYORDER","tableNamecc":"T3",)"
        R"("tableNameArabiccc":"ط3","amountcc":23.0},)"
        R"("orderedItems":[{"itemNameCustomer":"Tea","purchaseCount":"2","itemNameARCustomer":"شاي",)"
        R"("unitcc":"Cup","itemPricecc":"10.0","totalAmountcc":23.0,"itemNameUnittARcc":"كوب",)"
        R"("itemTotalCustomer":null}],"addMoreItems":[]})";
    EXPECT_EQ(withoutOrder.dump(), expected);
    EXPECT_EQ(j["orderInitResponseModel"], order.toJson());

    // What the display reads is what the till wrote.
    EXPECT_EQ(CustomerOrderModel::fromJson(wire::parse(m.toText())).toJson(), j);
}

// A model nothing filled (a push from the home page before any sale): the
// lists are left out, header and order are null, the defaults stand in.
TEST_F(CustomerMessageTest, ANeverFilledModelWritesItsDefaults) {
    CustomerOrderModel m;
    EXPECT_EQ(m.toText(), QStringLiteral(R"({"balanceAmountcc":"0.00","recievedAmountcc":"0.00",)"
                                         R"("paymentModecc":"cash","customerPhoneNumbercc":"","customerNamecc":"",)"
                                         R"("companyName":"","companyNameArabic":"","companyLogo":"%1","qr":null,)"
                                         R"("customerOrderInitRequestModel":null,"orderInitResponseModel":null})")
                              .arg(kMessageTestLogo));
    // The Arabic name stands in for itself, else the name.
    m.companyName = QStringLiteral("Crenn");
    EXPECT_EQ(m.toJson()["companyNameArabic"], "Crenn");
    // A line whose name and unit were never known sends them as null.
    OrderItemCustomer bare;
    bare.purchaseCount = QStringLiteral("1");
    const Json l = bare.toJson();
    EXPECT_TRUE(l["itemNameCustomer"].is_null());
    EXPECT_TRUE(l["unitcc"].is_null());
    EXPECT_TRUE(l["itemTotalCustomer"].is_null());
}

// Missing keys read as the message's defaults; the three lists as empty.
TEST_F(CustomerMessageTest, MissingKeysReadAsTheirDefaults) {
    const CustomerOrderModel m = CustomerOrderModel::fromJson(Json::object());
    EXPECT_EQ(m.balanceAmountcc, QStringLiteral("0.00"));
    EXPECT_EQ(m.recievedAmountcc, QStringLiteral("0.00"));
    EXPECT_EQ(m.paymentModecc, QStringLiteral("cash"));
    EXPECT_EQ(m.customerNamecc, QStringLiteral(""));
    EXPECT_EQ(m.customerPhoneNumbercc, QStringLiteral(""));
    EXPECT_FALSE(m.companyName);
    EXPECT_FALSE(m.companyNameArabic);
    EXPECT_EQ(m.companyLogo, kMessageTestLogo);
    EXPECT_EQ(m.qr, QStringLiteral(""));
    EXPECT_FALSE(m.customerOrderInitRequestModel);
    EXPECT_FALSE(m.orderInitResponseModel);
    ASSERT_TRUE(m.carosalImagescc && m.orderedItems && m.addMoreItems);
    EXPECT_TRUE(m.carosalImagescc->isEmpty() && m.orderedItems->isEmpty() && m.addMoreItems->isEmpty());

    // The Arabic name falls back to what stands under the name.
    EXPECT_EQ(CustomerOrderModel::fromJson(Json{{"companyName", "Crenn"}}).companyNameArabic, QStringLiteral("Crenn"));

    // The header's amount and the line's quantity, price and display total
    // take the text form of whatever stands there.
    struct Case {
        const char* json;
        const char* count;
        const char* price;
        double total;
        double itemTotal;
    };
    const Case lines[] = {
        {R"({})", "0", "0", 0.0, 0.0},
        {R"({"purchaseCount":2,"itemPricecc":10.5,"totalAmountcc":21,"itemTotalCustomer":"3.25"})", "2", "10.5", 21.0,
         3.25},
        {R"({"purchaseCount":"1.5","itemPricecc":"7","totalAmountcc":10.5,"itemTotalCustomer":null})", "1.5", "7", 10.5,
         0.0},
    };
    for (const Case& c : lines) {
        const OrderItemCustomer l = OrderItemCustomer::fromJson(Json::parse(c.json));
        EXPECT_EQ(l.purchaseCount, QString::fromLatin1(c.count)) << c.json;
        EXPECT_EQ(l.itemPrice, QString::fromLatin1(c.price)) << c.json;
        EXPECT_EQ(l.totalAmount, c.total) << c.json;
        EXPECT_EQ(l.itemTotal, c.itemTotal) << c.json;
        EXPECT_EQ(l.itemName, QStringLiteral("")) << c.json;
        EXPECT_EQ(l.unit, QStringLiteral("")) << c.json;
    }
    EXPECT_EQ(OrderInitCustomerRequestModel::fromJson(Json::parse(R"({"amountcc":"12.5"})")).amount, 12.5);
    EXPECT_EQ(OrderInitCustomerRequestModel::fromJson(Json::object()).amount, 0.0);
    EXPECT_THROW(OrderItemCustomer::fromJson(Json::parse(R"({"totalAmountcc":"21"})")), WireError);
    EXPECT_THROW(OrderInitCustomerRequestModel::fromJson(Json::parse(R"({"amountcc":"twelve"})")), WireError);
}

// A failure inside the guarded group keeps what was read before it and
// leaves the rest of the group unset; both line lists are still read.
TEST_F(CustomerMessageTest, ABrokenPartKeepsWhatWasReadBeforeIt) {
    const Json message = Json::parse(R"({
        "carosalImagescc":[{"imageUrl":"/p/a.png","imageName":"a.png","id":1,"isLocalImage":true}],
        "balanceAmountcc":"2.0","recievedAmountcc":"25.0","paymentModecc":"CASH",
        "customerPhoneNumbercc":"","customerNamecc":"","companyName":"Crenn","companyNameArabic":"كرن",
        "companyLogo":"https://cdn.example/c.png","qr":"QR",
        "customerOrderInitRequestModel":{"orderStatuscc":"PAYORDER","amountcc":23.0},
        "orderedItems":[{"itemNameCustomer":"Tea","totalAmountcc":20.0},{"itemNameCustomer":"Cake","totalAmountcc":3.0}],
        "orderInitResponseModel":7,
        "addMoreItems":[{"itemNameCustomer":"Water","totalAmountcc":1.0}]})");
    const CustomerOrderModel m = CustomerOrderModel::fromJson(message);
    EXPECT_FALSE(m.orderInitResponseModel);
    EXPECT_EQ(m.companyName, QStringLiteral("Crenn"));
    EXPECT_EQ(m.companyNameArabic, QString::fromUtf8("كرن"));
    EXPECT_EQ(m.companyLogo, QStringLiteral("https://cdn.example/c.png"));
    EXPECT_EQ(m.balanceAmountcc, QStringLiteral("2.0"));
    EXPECT_EQ(m.recievedAmountcc, QStringLiteral("25.0"));
    EXPECT_EQ(m.paymentModecc, QStringLiteral("CASH"));
    EXPECT_EQ(m.qr, QStringLiteral("QR"));
    ASSERT_TRUE(m.customerOrderInitRequestModel);
    EXPECT_EQ(m.customerOrderInitRequestModel->orderStatus, QStringLiteral("PAYORDER"));
    ASSERT_EQ(m.carosalImagescc->size(), 1);
    ASSERT_EQ(m.orderedItems->size(), 2);
    EXPECT_EQ(m.orderedItems->at(1).itemName, QStringLiteral("Cake"));
    ASSERT_EQ(m.addMoreItems->size(), 1);

    // Broken earlier, at the logo: the names stand, what follows is unset.
    Json early = message;
    early["companyLogo"] = 7;
    const CustomerOrderModel e = CustomerOrderModel::fromJson(early);
    EXPECT_EQ(e.companyName, QStringLiteral("Crenn"));
    EXPECT_FALSE(e.companyLogo);
    EXPECT_FALSE(e.customerNamecc);
    EXPECT_FALSE(e.qr);
    EXPECT_FALSE(e.customerPhoneNumbercc);
    EXPECT_FALSE(e.customerOrderInitRequestModel);
    EXPECT_EQ(e.orderedItems->size(), 2);
}

// A line list that cannot be read fails the whole message, whichever list
// it is and however it is broken; so does a text that is not an object.
TEST_F(CustomerMessageTest, ABrokenLineListFailsTheWholeRead) {
    const char* broken[] = {
        R"({"orderedItems":[{"itemNameCustomer":"Tea","totalAmountcc":"20"}]})",
        R"({"orderedItems":[5]})",
        R"({"orderedItems":{"itemNameCustomer":"Tea"}})",
        R"({"addMoreItems":[{"itemNameCustomer":7}]})",
        R"({"companyName":"Crenn","addMoreItems":"none"})",
        R"([1,2])",
    };
    for (const char* text : broken)
        EXPECT_THROW(CustomerOrderModel::fromJson(Json::parse(text)), WireError) << text;
}

} // namespace

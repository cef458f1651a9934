/*
 * Checks that payment requests and results survive being stored, both as raw record bytes and
 * through a box on disk. The box tests write with one store, close it and open a second one on the
 * same folder, so what they compare has been read from the file. The remaining tests work on bytes
 * alone, using a registry with the same adapters. Between them they pin the stored layout: a type
 * tag, a field count, then each field as its number and its value. Requests written with fewer
 * fields must stay readable, and values of the wrong kind must be refused.
 */
#include "payment_data_fixture.h"

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/crenn.h"
#include "modules/sales/models/order_adapters.h"
#include "modules/sales/models/store_items_model_g.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The adapters of the two payment records and of the records they nest.
void registerPaymentAdapters(TypeRegistryImpl& registry) {
    // Used for the byte-level registry and for each store from openStore(), so both write a record
    // through the same set of adapters. A new nested record type has to be added here for either
    // to handle it.
    registry.registerAdapter(std::make_shared<GlobalinventoryUnitsAdapter>());
    registry.registerAdapter(std::make_shared<TaxCategoriesAdapter>());
    registry.registerAdapter(std::make_shared<GlobalInventoryItemMasterAdapter>());
    for (auto& a : orderRecordAdapters()) registry.registerAdapter(a);
    registry.registerAdapter(std::make_shared<PaymentRequestModelAdapter>());
    registry.registerAdapter(std::make_shared<PaymentResponseModelAdapter>());
}

const TypeRegistryImpl& paymentRegistry() {
    // Built on first use and then shared by all calls. The registry is held by a pointer that is
    // never deleted, so it outlives the writers and readers that are given its address.
    static TypeRegistryImpl* registry = [] {
        auto* r = new TypeRegistryImpl();
        registerPaymentAdapters(*r);
        return r;
    }();
    return *registry;
}

// Gives the record alone, starting with its type tag, without a box around it. This makes two
// records comparable field by field, including those an equality check on single members would
// leave out.
template <typename T> QByteArray recordBytes(const T& record) {
    BinaryWriter w(&paymentRegistry());
    w.write(CrennValue::of(record));
    return w.toBytes().toByteArray();
}

template <typename T> T recordFrom(const QByteArray& bytes) {
    BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &paymentRegistry());
    std::optional<T> v = r.read().template as<T>();
    // A stored null ends in a runtime_error, which keeps it apart from the CrennTypeError that the
    // tests expect for a value of the wrong kind.
    if (!v) throw std::runtime_error("read null");
    return *v;
}

// A payment request as a till stored it before the record grew past field
// 28: the same type id, fields 0 to 28 only.
struct OlderPaymentRequest {
    PaymentRequestModel m;
};
class OlderPaymentRequestAdapter : public TypeAdapterOf<OlderPaymentRequest> {
public:
    // The same id as the current request adapter (its tag is 51 + 32), so the current adapter
    // picks up these records when the box is opened again. Two adapters with this id must not
    // share a store.
    int typeId() const override { return 51; }
    OlderPaymentRequest readValue(BinaryReader&) const override { throw std::logic_error("write only"); }
    void writeValue(BinaryWriter& w, const OlderPaymentRequest& r) const override {
        const PaymentRequestModel& m = r.m;
        // The position in this array is the stored field number, so entries must not be moved: 12
        // is the amount received, and 16, the empty list, is the place of the payment split.
        const CrennValue values[] = {
            m.txnRefNo, m.pgChargeId, m.cashierId, m.posTerminalId, m.paymentMode, m.discountCalcType,
            m.discountPerc, m.totalDiscountAmt, m.paymentType, m.couponBarcode, m.multiple, m.amountToBeCollected,
            m.amountReceived, m.amountBalance, m.creditorAccount, m.txnChannel, CrennList{}, m.counterCustId,
            m.counterCustName, m.mobileNo, m.pointsRedeem, m.txnChannelType, m.isOrderOffline, m.displayOrderId,
            m.companyCode, m.branchCode, m.status, m.syncCount, m.statusCode,
        };
        // The count comes first and tells the reader how many number and value pairs follow. It
        // has to match the loop below and the array above.
        w.writeByte(29);
        for (int i = 0; i < 29; ++i) {
            w.writeByte(i);
            w.write(values[i]);
        }
    }
};

class PaymentBoxTest : public ::testing::Test {
protected:
    // Each test gets its own fixture object and so its own folder, which is why several tests can
    // use the same box name without seeing each other's records.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A store on the temporary folder, as a new start of the till opens it.
    std::unique_ptr<CrennImpl> openStore() {
        auto store = std::make_unique<CrennImpl>();
        store->init(dir.path());
        // The adapters are registered before any box is opened, since the records already in it
        // need them to be read.
        registerPaymentAdapters(*store);
        return store;
    }
    QTemporaryDir dir;
};

TEST_F(PaymentBoxTest, FullRequestWithSplitPartsReadsBackEqual) {
    PaymentRequestModel m = fixturePayment();
    m.multiple = true;
    m.paymentType = QString("MULTI");
    // The second part has no charge id, so the comparison after reading also covers a null inside
    // a nested record.
    m.orderPaymentSplit = QList<OrderPaymentSplit>{{QString("BNK"), QString("60.0"), QString("PG-3")},
                                                   {QString("CSH"), QString("40.0"), std::nullopt}};
    m.syncCount = 2;
    m.statusCode = 1;
    m.pointsRedeem = true;
    {
        // The inner block ends the first store before the second opens the same folder. Without
        // the close and the new store, the box could answer from memory and the test would say
        // nothing about the file.
        auto store = openStore();
        auto box = runTask(store->openBox<PaymentRequestModel>(QStringLiteral("pay-init-box7")));
        runTask(box->add(m));
        runTask(store->closeAll());
    }
    auto store = openStore();
    auto box = runTask(store->openBox<PaymentRequestModel>(QStringLiteral("pay-init-box7")));
    const auto all = box->values();
    ASSERT_EQ(all.size(), 1u);
    const PaymentRequestModel& back = all[0];

    EXPECT_EQ(back.orderPaymentSplit, m.orderPaymentSplit);
    EXPECT_EQ(back.allowancesList, m.allowancesList); // the tax category of a sundry included
    EXPECT_EQ(back.merchantAddress, m.merchantAddress);
    EXPECT_EQ(back.creditCustomerName, m.creditCustomerName);
    EXPECT_EQ(back.companyCodeEncStr, QString("ENC-C"));
    EXPECT_EQ(back.totalTax, 2.675); // stored as held, rounded only when sent
    EXPECT_EQ(back.syncCount, 2);
    EXPECT_EQ(back.statusCode, 1);
    EXPECT_TRUE(back.pointsRedeem);
    EXPECT_EQ(back.multiple, true);
    EXPECT_EQ(back.counterCustName, "Sara");
    // Runs the four body methods on both the stored and the original request. The argument "S" is
    // the same on both sides, so a difference can only come from the record.
    for (auto body : {&PaymentRequestModel::toJson, &PaymentRequestModel::toJsonBank,
                      &PaymentRequestModel::toJsonCredit, &PaymentRequestModel::toJsonMultiple})
        EXPECT_EQ(wire::dump((back.*body)("S")), wire::dump((m.*body)("S")));
    // Every stored field, nested records and all, comes back.
    EXPECT_EQ(recordBytes(back).toHex(), recordBytes(m).toHex());
    runTask(store->closeAll());
}

TEST_F(PaymentBoxTest, RequestStoredBeforeTheNewFieldsStillReads) {
    OlderPaymentRequest older{fixturePayment()};
    {
        // openStore() is not used here because it registers the current request adapter, which has
        // the same type id as the older one.
        CrennImpl store;
        store.init(dir.path());
        store.registerAdapter(std::make_shared<OlderPaymentRequestAdapter>());
        auto box = runTask(store.openBox<OlderPaymentRequest>(QStringLiteral("pay-init-box7")));
        runTask(box->add(older));
        runTask(store.closeAll());
    }
    auto store = openStore();
    auto box = runTask(store->openBox<PaymentRequestModel>(QStringLiteral("pay-init-box7")));
    const auto all = box->values();
    ASSERT_EQ(all.size(), 1u);
    const PaymentRequestModel& back = all[0];
    const PaymentRequestModel& m = older.m;
    EXPECT_EQ(back.txnRefNo, m.txnRefNo);
    EXPECT_EQ(back.pgChargeId, m.pgChargeId);
    EXPECT_EQ(back.amountReceived, m.amountReceived);
    EXPECT_EQ(back.amountBalance, m.amountBalance);
    EXPECT_EQ(back.mobileNo, m.mobileNo);
    EXPECT_EQ(back.isOrderOffline, m.isOrderOffline);
    EXPECT_EQ(back.status, m.status);
    // The older record does hold field 16, as an empty list, so it comes back as an empty list and
    // not as null like the fields that were never written.
    EXPECT_EQ(back.orderPaymentSplit, QList<OrderPaymentSplit>{});
    // Fields 29 on were not there: null.
    EXPECT_FALSE(back.allowancesList);
    EXPECT_FALSE(back.chargesList);
    EXPECT_FALSE(back.orderItemList);
    EXPECT_FALSE(back.taxDetails);
    EXPECT_FALSE(back.promoId);
    EXPECT_FALSE(back.languageId);
    EXPECT_FALSE(back.merchantName);
    EXPECT_FALSE(back.merchantAddress);
    EXPECT_FALSE(back.totalTaxAmount);
    EXPECT_FALSE(back.companyCodeEncStr);
    EXPECT_FALSE(back.creditCustomerLimit);
    runTask(store->closeAll());
}

TEST_F(PaymentBoxTest, ARequestThatCannotBeWrittenLeavesTheBoxAsItWas) {
    {
        // A store that lacks the adapter of the tax summaries the request nests.
        CrennImpl store;
        store.init(dir.path());
        store.registerAdapter(std::make_shared<PaymentRequestModelAdapter>());
        auto box = runTask(store.openBox<PaymentRequestModel>(QStringLiteral("pay-init-box7")));
        // A new request nests no other records, so the one registered adapter is enough to write
        // it. The filled request fails on its nested records, after the box already holds a good
        // one.
        runTask(box->add(PaymentRequestModel{}));
        EXPECT_ANY_THROW(runTask(box->add(fixturePayment())));
        runTask(store.closeAll());
    }
    auto store = openStore();
    auto box = runTask(store->openBox<PaymentRequestModel>(QStringLiteral("pay-init-box7")));
    ASSERT_EQ(box->values().size(), 1u); // the first record, whole; nothing of the second
    // "#" is the charge id of a new request; the filled one has "PG-3", so this tells which of the
    // two was kept.
    EXPECT_EQ(box->values()[0].pgChargeId, "#");
    runTask(store->closeAll());
}

TEST_F(PaymentBoxTest, ResultReadsBackFromThePayBox) {
    PaymentResponseModel r;
    r.txnRefNo = QString("ORD-7");
    r.customerId = QString("#");
    r.paymentAmount = 120.125;
    r.charges = 0.0;
    r.pointRedeemedAmount = 0.0;
    r.addDate = QString("2024-01-31");
    r.zakQrStr = QString("AQRTaG9w");
    r.reportsQrStr = QString("");
    {
        auto store = openStore();
        auto box = runTask(store->openBox<PaymentResponseModel>(QStringLiteral("pay-box")));
        runTask(box->add(r));
        runTask(store->closeAll());
    }
    auto store = openStore();
    auto box = runTask(store->openBox<PaymentResponseModel>(QStringLiteral("pay-box")));
    ASSERT_EQ(box->values(), std::vector<PaymentResponseModel>{r});
    runTask(store->closeAll());
}

TEST(PaymentRecords, StoredFieldNumbers) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int tag;
        int count;
    };
    // The tag on disk is the type id plus 32, which makes 83 for a request and 74 for a result.
    // Changing an id, a count or the order of the fields would change the layout of stored records
    // and fail here.
    const Case cases[] = {
        {"request", recordBytes(PaymentRequestModel{}), 51 + 32, 53},
        {"result", recordBytes(PaymentResponseModel{}), 42 + 32, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryReader r(reinterpret_cast<const uint8_t*>(c.bytes.constData()), c.bytes.size(), &paymentRegistry());
        EXPECT_EQ(r.readByte(), c.tag);
        // A wrong count stops the test before the loop, which would otherwise read past the fields
        // or stop short of them.
        ASSERT_EQ(r.readByte(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // The numbers must run from 0 without gaps. The value is read only to move on to the
            // next number; its content is not checked here.
            EXPECT_EQ(r.readByte(), i);
            (void)r.read();
        }
    }
    // A new request stores the defaults of a new payment.
    const PaymentRequestModel back = recordFrom<PaymentRequestModel>(recordBytes(PaymentRequestModel{}));
    EXPECT_EQ(back.pgChargeId, "#");
    EXPECT_EQ(back.discountCalcType, "AM");
    EXPECT_EQ(back.counterCustId, "0");
    EXPECT_EQ(back.multiple, false);
    EXPECT_EQ(back.syncCount, 0);
}

TEST(PaymentRecords, RecordsOfTheWrongKindAreRefused) {
    // A text field holding a number, an amount holding a text, a split part
    // that is no list, and a result read where a request was stored.
    auto withField = [](int tag, int number, const CrennValue& value) {
        // Builds a record with a single field by hand. The other fields may be absent, as the
        // older request shows, so a refusal can only come from the value under test.
        BinaryWriter w(&paymentRegistry());
        w.writeByte(tag);
        w.writeByte(1);
        w.writeByte(number);
        w.write(value);
        return w.toBytes().toByteArray();
    };
    EXPECT_THROW(recordFrom<PaymentRequestModel>(withField(83, 0, CrennValue(qint64(7)))), CrennTypeError);
    // A text is not converted to a number even when it looks like one: field 12 is the amount
    // received, and "12" is refused.
    EXPECT_THROW(recordFrom<PaymentRequestModel>(withField(83, 12, CrennValue("12"))), CrennTypeError);
    // The field does hold a list here, but its element is a text where a split record is expected,
    // so the elements are checked too.
    EXPECT_THROW(recordFrom<PaymentRequestModel>(withField(83, 16, CrennValue(CrennList{CrennValue("CSH")}))),
                 CrennTypeError);
    EXPECT_THROW(recordFrom<PaymentRequestModel>(withField(83, 43, CrennValue("address"))), CrennTypeError);
    EXPECT_THROW(recordFrom<PaymentResponseModel>(withField(74, 8, CrennValue("115"))), CrennTypeError);
    // The bytes form a complete request with a known tag, so reading them succeeds as such, and it
    // is the asked-for type that doesn't match.
    EXPECT_THROW(recordFrom<PaymentResponseModel>(recordBytes(fixturePayment())), CrennTypeError);
}

} // namespace

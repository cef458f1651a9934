// The offline order builder: a fixed clock, boxes in a temporary folder, and
// every expected figure worked out here from the tax rules (an exclusive rate
// r adds x*r/100 on top of x, an inclusive one holds x - x*100/(100+r)).

#include "support/box_faults.h"
#include "support/file_faults.h"
#include "support/test_support.h"

#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"
#include "crenn/read_write_sync.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr double kEps = 1e-9;
const QString kUser = QStringLiteral("501");
// 5 March 2026 14:07:09, terminal "TERM12", cashier "CASH34".
const QString kPrefix = QStringLiteral("202603051407091234");
const QString kStamp = QStringLiteral("2026-03-05 14:07:09");

// Records the order ids it is asked to fetch and answers with a backend order.
class OfflineSales : public SalesController {
public:
    QStringList fetched;
    QCoro::Task<> fetchOrderDetails(QString orderId, bool isReturn) override {
        Q_UNUSED(isReturn);
        fetched << orderId;
        OrderInitResponseModel order;
        order.orderId = QStringLiteral("FETCHED-") + orderId;
        orderResponse.data = order;
        co_return;
    }
};

TaxCategories vat(const char* type) {
    TaxCategories t;
    t.taxId = 1;
    t.taxType = QString::fromLatin1(type);
    t.taxPercentage = Json(15.0);
    t.taxName = QStringLiteral("VAT");
    t.taxNameArabic = QStringLiteral("ضريبة");
    return t;
}

// A cart line as the cart makes it: its total is quantity x (price + tax on top).
OrderItems line(const char* itemId, const char* price, const char* qty, const char* taxType) {
    OrderItems l;
    l.itemId = QString::fromLatin1(itemId);
    l.unitId = QStringLiteral("U1");
    l.itemName = QStringLiteral("Item %1").arg(QString::fromLatin1(itemId));
    l.itemNamewithtAR = QStringLiteral("صنف %1").arg(QString::fromLatin1(itemId));
    l.unit = QStringLiteral("Piece");
    l.itemNameUnittAR = QStringLiteral("حبة");
    l.groupId = QStringLiteral("G4");
    l.itemPrice = QString::fromLatin1(price);
    l.purchaseCount = QString::fromLatin1(qty);
    l.taxDetails = QList<TaxCategories>{vat(taxType)};
    const double p = l.itemPrice->toDouble();
    const double unitTax = QString::fromLatin1(taxType) == QStringLiteral("I") ? 0.0 : p * 15 / 100;
    l.taxAmount = unitTax;
    l.totalAmount = (p + unitTax) * l.purchaseCount->toDouble();
    l.itemNotes = QList<AdditionalNotes>();
    return l;
}

BillSundryListResponseModel master(const char* id, const char* type, const char* calc, double value,
                                   const char* fixed = "Y") {
    BillSundryListResponseModel r;
    r.billsSundryId = QString::fromLatin1(id);
    r.sundryName = QStringLiteral("Sundry %1").arg(QString::fromLatin1(id));
    r.sundryType = QString::fromLatin1(type);
    GlobalBillsSundry ar;
    ar.sundryName = QStringLiteral("رسوم %1").arg(QString::fromLatin1(id));
    r.globalBillsSundry = QList<GlobalBillsSundry>{ar};
    BillsSundryPOSAffectDetails p;
    p.isFixed = QString::fromLatin1(fixed);
    p.affectAccounting = QStringLiteral("Y");
    p.sundryCalcType = QString::fromLatin1(calc);
    p.sundryCalcValue = value;
    p.taxCategories = vat("E");
    r.billsSundryPosAffectDetails = p;
    return r;
}

OrderInitRequestModel request(QList<OrderItems> lines) {
    OrderInitRequestModel r;
    r.customerId = QStringLiteral("CU1");
    r.companyCode = QStringLiteral("C101");
    r.branchCode = QStringLiteral("B01");
    r.deliveryType = QStringLiteral("EFR");
    r.tableId = QStringLiteral("7");
    r.tableName = QStringLiteral("T7");
    r.addUser = kUser;
    r.posShiftId = QStringLiteral("SH1");
    r.cashierId = QStringLiteral("CASH34");
    r.posTerminalId = QStringLiteral("TERM12");
    r.waiterCode = QStringLiteral("W1");
    r.warehouseId = QStringLiteral("WH1");
    r.txnChannel = QStringLiteral("POS");
    double amount = 0;
    for (const OrderItems& l : lines) amount += *l.totalAmount;
    r.orderItems = lines;
    r.amount = amount;
    return r;
}

// Holds the write turns of a box until released, or fails them.
struct BoxGate {
    std::shared_ptr<CrennSignal> release = std::make_shared<CrennSignal>();
    bool fail = false;
    void install(StorageBackendVm& backend) {
        backend.sync().gate = [this](bool readWrite) -> QCoro::Task<> {
            if (readWrite) co_return;
            co_await CrennSignal::wait(release);
            if (fail) throw CrennFileError(QStringLiteral("disk full"));
        };
    }
};

class OfflineOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Feedback::setInstance(&feedback);
        Crenn().init(dir.filePath(QStringLiteral("store")));
        runTask(registerAllCrennAdapters());
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        Registry::instance().reset();
        auto& registry = Registry::instance();
        auth = registry.putPermanent<AuthController>(new AuthController());
        auth->userId = kUser;
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        auth->merchantType = QStringLiteral("RESTAURANT");
        sales = new OfflineSales();
        ASSERT_EQ(registry.putPermanent<SalesController>(sales), sales);
        terminal = registry.put<TerminalController>(new TerminalController());
        sales->clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
        sales->selectedOrderType = QStringLiteral("take_out_label");
    }

    void TearDown() override {
        runTask(Crenn().closeAll());
        Registry::instance().reset();
        Feedback::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
    }

    std::shared_ptr<BoxImpl<OrderInitResponseModel>> orders() {
        return runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser));
    }
    std::shared_ptr<BoxImpl<OrderInitRequestModel>> requests() {
        return runTask(Crenn().openBox<OrderInitRequestModel>(QStringLiteral("orderinit_req") + kUser));
    }
    OrderInitResponseModel build(const OrderInitRequestModel& r, bool isOnline = false) {
        sales->orderRequest = r;
        return runTask(sales->generateOrdrInitResponse(isOnline));
    }
    void storeTables() {
        QList<TableListResponseModel> tables;
        for (qint64 id : {6, 7}) {
            TableListResponseModel t;
            t.tableId = id;
            t.tableName = QStringLiteral("T%1").arg(id);
            t.occupancyFlag = QStringLiteral("N");
            tables << t;
        }
        runTask(replaceStoredTables(tables, kUser));
    }
    QString tableFlag(qint64 id) {
        for (const TableListResponseModel& t : runTask(storedTables(kUser)))
            if (t.tableId == id) return t.occupancyFlag.value_or(QString());
        return QStringLiteral("none");
    }
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
        return out;
    }

    QTemporaryDir dir;
    RecordingFeedback feedback;
    AuthController* auth = nullptr;
    TerminalController* terminal = nullptr;
    OfflineSales* sales = nullptr;
};

// One order of each kind: its ids, token, line, summary, sundries and payable,
// returned and as both stored records hold them.
TEST_F(OfflineOrderTest, ANewOrderIsComputedAndStoredWithItsRequest) {
    struct Case {
        const char* name;
        OrderInitRequestModel request;
        QList<BillSundryListResponseModel> masters;
        double gross, taxable, taxableUnitPrice, summaryTax, summaryTaxable, payable;
        QList<double> sundries;
    };
    OrderItems noted = line("2002", "57.5", "2", "I");
    AdditionalNotes note;
    note.noteType = QStringLiteral("NOTE");
    note.noteEn = QStringLiteral("No onion");
    note.noteAr = QStringLiteral("بدون بصل");
    note.price = 3.0;
    noted.itemNotes = QList<AdditionalNotes>{note};
    const QList<Case> cases = {
        // 2 x 100 + 15 % on top: tax 30, payable 230.
        {"exclusive", request({line("2001", "100.0", "2", "E")}), {}, 200, 200, 100, 30, 200, 230, {}},
        // 2 x 57.50 holding 15 %: 115 holds 15 of tax; one unit's taxable part 50.
        {"inclusive", request({noted}), {}, 115, 100, 50, 15, 100, 115, {}},
        // An allowance of 10 with its 1.5 of tax off: 230 - 11.5; the summary
        // loses 1.5 of tax and 10 of taxable amount.
        {"allowance", request({line("2001", "100.0", "2", "E")}), {master("8", "S", "AM", 10)}, 200, 200, 100,
         28.5, 190, 218.5, {10}},
        // A 10 % charge on 200 is 20 with 3 of tax: 230 + 23; the summary gains 3 and 20.
        // A sundry the cashier must pick ("N") is not applied.
        {"charge", request({line("2001", "100.0", "2", "E")}),
         {master("5", "A", "PE", 10), master("6", "A", "AM", 4, "N")}, 200, 200, 100, 33, 220, 253, {20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runTask(Crenn().closeAll());
        Crenn().init(dir.filePath(QStringLiteral("store-") + QString::fromLatin1(c.name)));
        runTask(replaceStoredSundries(c.masters, kUser));
        sales->offlineOrderSequence = 20;

        const OrderInitResponseModel o = build(c.request);
        const QString id = kPrefix + "21";
        EXPECT_EQ(o.orderId, id);
        EXPECT_EQ(o.displayOrderId, id);
        EXPECT_EQ(o.offlineDisplayId, id);
        EXPECT_EQ(o.tokenNo, QStringLiteral("0001"));
        EXPECT_EQ(o.isOnlineOrder, false);
        EXPECT_EQ(o.addDate, kStamp);
        EXPECT_EQ(o.modDate, kStamp);
        EXPECT_EQ(o.customerId, QStringLiteral("CU1"));
        EXPECT_EQ(o.posTerminalId, QStringLiteral("TERM12"));
        EXPECT_EQ(o.tableDetails->tableName, QStringLiteral("T7"));
        EXPECT_EQ(o.paymentStatus, QStringLiteral("A"));
        EXPECT_EQ(o.cashierName, QStringLiteral("#"));
        EXPECT_EQ(o.orderStatus, QStringLiteral("INITORDER"));

        ASSERT_EQ(o.orderItemList->size(), 1);
        const OrderItems& l = o.orderItemList->first();
        const OrderItems& asked = c.request.orderItems->first();
        EXPECT_EQ(l.offlineOrderItemId, "OID" + kPrefix + "20");
        EXPECT_EQ(l.offlineItemId, "ERI" + *asked.itemId);
        EXPECT_EQ(l.itemDetails->itemId, asked.itemId);
        EXPECT_EQ(l.itemDetails->selectedGroup->itemgroupId, QStringLiteral("G4"));
        EXPECT_EQ(l.itemDetails->globalInventoryItemMaster->itemName, asked.itemNamewithtAR);
        EXPECT_EQ(l.unitDetails->globalinventoryUnits->unitName, QStringLiteral("حبة"));
        EXPECT_NEAR(*l.itemTotal, c.gross, kEps);
        EXPECT_NEAR(*l.taxableUnitPrice, c.taxableUnitPrice, kEps);
        EXPECT_EQ(l.orderStatus, QStringLiteral("A"));
        EXPECT_EQ(l.deliveryType, QStringLiteral("EFR"));
        if (asked.itemNotes->isEmpty()) {
            EXPECT_FALSE(l.itemNotes.has_value());
        } else {
            // A plain note keeps its texts and costs nothing.
            ASSERT_EQ(l.itemNotes->size(), 1);
            EXPECT_EQ(l.itemNotes->first().noteEn, QStringLiteral("No onion"));
            EXPECT_EQ(l.itemNotes->first().addOnItemNameAr, QStringLiteral("بدون بصل"));
            EXPECT_EQ(l.itemNotes->first().price, 0.0);
        }

        EXPECT_NEAR(*o.totalOrderAmt, c.gross, kEps);
        EXPECT_NEAR(*o.totalTaxableAmt, c.taxable, kEps);
        ASSERT_EQ(o.taxDetails->size(), 1);
        EXPECT_NEAR(*o.taxDetails->first().totalTaxAmount, c.summaryTax, kEps);
        EXPECT_NEAR(*o.taxDetails->first().totalTaxableAmount, c.summaryTaxable, kEps);
        ASSERT_EQ(o.orderSundries->size(), c.sundries.size());
        for (qsizetype i = 0; i < c.sundries.size(); ++i) EXPECT_NEAR(*(*o.orderSundries)[i].amount, c.sundries[i], kEps);
        EXPECT_NEAR(*o.totalPayableAmt, c.payable, kEps);
        EXPECT_NEAR(o.totalDisplayAmt, c.payable, kEps);
        EXPECT_NEAR(*o.totalTaxAmt, c.summaryTax, kEps);

        // Both records are stored, and the request carries the same ids.
        ASSERT_EQ(orders()->length(), 1);
        ASSERT_EQ(requests()->length(), 1);
        const OrderInitResponseModel storedOrder = orders()->values().front();
        EXPECT_EQ(storedOrder.orderId, id);
        EXPECT_EQ(storedOrder.tokenNo, QStringLiteral("0001"));
        EXPECT_NEAR(*storedOrder.totalPayableAmt, c.payable, kEps);
        EXPECT_EQ(storedOrder.orderItemList->first().offlineOrderItemId, "OID" + kPrefix + "20");
        const OrderInitRequestModel storedRequest = requests()->values().front();
        EXPECT_EQ(storedRequest.txnChannelType, QStringLiteral("OFF"));
        EXPECT_EQ(storedRequest.status, QStringLiteral("Not Uploaded"));
        EXPECT_EQ(storedRequest.statusCode, 0);
        EXPECT_EQ(storedRequest.displayOrderId, id);
        EXPECT_NEAR(*storedRequest.amount, c.payable, kEps);
        EXPECT_EQ(storedRequest.orderItems->first().offlineOrderItemId, "OID" + kPrefix + "20");
        EXPECT_NEAR(*sales->orderRequest.amount, c.payable, kEps);
        EXPECT_EQ(sales->offlineOrderSequence, 21);
    }
}

// Numbers run on from the last stored order, tokens are the number less 20,
// and a request without a terminal or cashier takes the open day's.
TEST_F(OfflineOrderTest, OrdersOfOneSecondGetConsecutiveNumbersAndTokens) {
    terminal->currentShift = CurrentShift();
    terminal->currentShift->posTerrminalId = 4512;
    terminal->cashierId = QStringLiteral("7");
    OrderInitRequestModel r = request({line("2001", "10.0", "1", "E")});
    r.posTerminalId.reset();
    r.cashierId.reset();
    const QString prefix = QStringLiteral("20260305140709") + "12" + "07";
    QStringList ids, tokens, lineIds;
    for (int n = 0; n < 3; ++n) {
        const OrderInitResponseModel o = build(r);
        ids << *o.orderId;
        tokens << *o.tokenNo;
        lineIds << *o.orderItemList->first().offlineOrderItemId;
    }
    EXPECT_EQ(ids, QStringList({prefix + "21", prefix + "22", prefix + "23"}));
    EXPECT_EQ(tokens, QStringList({"0001", "0002", "0003"}));
    EXPECT_EQ(lineIds, QStringList({"OID" + prefix + "20", "OID" + prefix + "21", "OID" + prefix + "22"}));
    EXPECT_EQ(sales->orderRequest.posTerminalId, QStringLiteral("4512"));
    EXPECT_EQ(orders()->length(), 3);
    EXPECT_EQ(requests()->length(), 3);
}

// A second build asked for while the first waits for the disk runs after it:
// the two orders differ in number and in line ids.
TEST_F(OfflineOrderTest, ConcurrentBuildsGetDistinctNumbers) {
    BoxGate gate;
    gate.install(orders()->backend());
    sales->orderRequest = request({line("2001", "10.0", "1", "E")});
    std::optional<OrderInitResponseModel> first, second;
    std::exception_ptr firstError, secondError;
    bool firstDone = false, secondDone = false;
    auto a = detail::drive(sales->generateOrdrInitResponse(), &first, &firstError, &firstDone);
    auto b = detail::drive(sales->generateOrdrInitResponse(), &second, &secondError, &secondDone);
    EXPECT_FALSE(firstDone);
    gate.release->complete();
    ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }));
    ASSERT_FALSE(firstError);
    ASSERT_FALSE(secondError);
    EXPECT_EQ(first->orderId, kPrefix + "21");
    EXPECT_EQ(second->orderId, kPrefix + "22");
    EXPECT_EQ(first->orderItemList->first().offlineOrderItemId, "OID" + kPrefix + "20");
    EXPECT_EQ(second->orderItemList->first().offlineOrderItemId, "OID" + kPrefix + "21");
    EXPECT_EQ(orders()->length(), 2);
    EXPECT_EQ(requests()->length(), 2);
}

TEST_F(OfflineOrderTest, AnOnlineMirrorKeepsTheBackendsIdsAndIsStoredOn) {
    OrderInitResponseModel backendOrder;
    backendOrder.orderId = QStringLiteral("ORD-9");
    backendOrder.displayOrderId = QStringLiteral("D-9");
    backendOrder.tokenNo = QStringLiteral("0042");
    sales->orderResponse.data = backendOrder;
    const OrderInitResponseModel o = build(request({line("2001", "10.0", "1", "E")}), true);
    EXPECT_EQ(o.orderId, QStringLiteral("ORD-9"));
    EXPECT_EQ(o.displayOrderId, QStringLiteral("D-9"));
    EXPECT_EQ(o.tokenNo, QStringLiteral("0042"));
    EXPECT_EQ(o.offlineDisplayId, kPrefix + "21");
    EXPECT_EQ(o.isOnlineOrder, true);
    const OrderInitRequestModel stored = requests()->values().front();
    EXPECT_EQ(stored.txnChannelType, QStringLiteral("ON"));
    EXPECT_EQ(stored.displayOrderId, QStringLiteral("D-9"));
    EXPECT_EQ(orders()->values().front().orderId, QStringLiteral("ORD-9"));
    // The mirror's local number counts for the next offline order.
    EXPECT_EQ(build(request({line("2001", "10.0", "1", "E")})).orderId, kPrefix + "22");
}

// Orders A, B and C; A is cancelled (its records deleted), so B and C sit at
// positions 0 and 1 under keys 1 and 2. Lines added to C change C's records.
TEST_F(OfflineOrderTest, AddMoreAfterADeletedRecordUpdatesThatOrdersOwnRecords) {
    runTask(replaceStoredSundries({master("5", "A", "PE", 10)}, kUser));
    QStringList ids;
    for (int n = 0; n < 3; ++n) ids << *build(request({line("2001", "100.0", "2", "E")})).displayOrderId;
    runTask(orders()->deleteKey(CrennKey(qint64(0))));
    runTask(requests()->deleteKey(CrennKey(qint64(0))));

    // 1 x 100 + 15 %: taxable 100, total 115; the 10 % charge grows by 10 and its tax by 1.5.
    OrderItems added = line("3001", "100.0", "1", "E");
    added.displayOrderId = ids[2];
    added.taxableAmount = 100.0;
    sales->orderRequest.orderStatus = QStringLiteral("ADDMORE");
    sales->orderRequest.amount = 999.0; // the live cart total, which the record must not take
    sales->addMoreItems = {added};
    const OrderInitResponseModel o = runTask(sales->generateOrdrInitResponse());

    EXPECT_EQ(o.displayOrderId, ids[2]);
    ASSERT_EQ(o.orderItemList->size(), 2);
    EXPECT_NEAR(*o.totalOrderAmt, 300, kEps);
    EXPECT_NEAR(*o.totalTaxableAmt, 300, kEps);
    EXPECT_NEAR(*o.orderSundries->first().amount, 30, kEps);
    EXPECT_NEAR(*o.sundryTotalTax, 4.5, kEps);
    // The summary: lines 30 + 15, the charge 3 + 1.5; taxable 200 + 100 + 20 + 10.
    EXPECT_NEAR(*o.taxDetails->first().totalTaxAmount, 49.5, kEps);
    EXPECT_NEAR(*o.taxDetails->first().totalTaxableAmount, 330, kEps);
    // 253 stored + 115 added + 10 + 1.5 of the charge.
    EXPECT_NEAR(*o.totalPayableAmt, 379.5, kEps);
    EXPECT_NEAR(o.totalDisplayAmt, 379.5, kEps);
    EXPECT_NEAR(*o.totalTaxAmt, 49.5, kEps);
    const OrderItems& l = o.orderItemList->last();
    EXPECT_EQ(l.offlineOrderItemId, "OID" + kPrefix + "23");
    EXPECT_EQ(l.offlineItemId, QStringLiteral("ERI3001"));
    EXPECT_NEAR(*l.itemTotal, 100, kEps);
    EXPECT_EQ(sales->addMoreItems.first().offlineOrderItemId, l.offlineOrderItemId);

    auto orderBox = orders();
    auto requestBox = requests();
    ASSERT_EQ(orderBox->length(), 2);
    ASSERT_EQ(requestBox->length(), 2);
    const OrderInitResponseModel storedC = *orderBox->get(CrennKey(qint64(2)));
    EXPECT_EQ(storedC.displayOrderId, ids[2]);
    EXPECT_EQ(storedC.orderItemList->size(), 2);
    EXPECT_NEAR(*storedC.totalPayableAmt, 379.5, kEps);
    const OrderInitResponseModel storedB = *orderBox->get(CrennKey(qint64(1)));
    EXPECT_EQ(storedB.displayOrderId, ids[1]);
    EXPECT_EQ(storedB.orderItemList->size(), 1);
    EXPECT_NEAR(*storedB.totalPayableAmt, 253, kEps);
    const OrderInitRequestModel requestC = *requestBox->get(CrennKey(qint64(2)));
    EXPECT_EQ(requestC.displayOrderId, ids[2]);
    ASSERT_EQ(requestC.orderItems->size(), 2);
    EXPECT_EQ(requestC.orderItems->last().offlineOrderItemId, l.offlineOrderItemId);
    EXPECT_NEAR(*requestC.amount, 379.5, kEps);
    EXPECT_EQ(requestBox->get(CrennKey(qint64(1)))->orderItems->size(), 1);

    // An order in neither box comes from the backend; nothing is stored.
    sales->addMoreItems.first().displayOrderId = QStringLiteral("ELSEWHERE");
    const OrderInitResponseModel fetched = runTask(sales->generateOrdrInitResponse());
    EXPECT_EQ(sales->fetched, QStringList{QStringLiteral("ELSEWHERE")});
    EXPECT_EQ(fetched.orderId, QStringLiteral("FETCHED-ELSEWHERE"));
    EXPECT_EQ(orderBox->get(CrennKey(qint64(2)))->orderItemList->size(), 2);
    EXPECT_EQ(requestBox->get(CrennKey(qint64(2)))->orderItems->size(), 2);
}

// A write that fails, in either box, or a line that cannot be computed leaves
// neither record and the table free; the cashier is told and the save
// controls are free again.
TEST_F(OfflineOrderTest, AFailedBuildLeavesNoRecord) {
    storeTables();
    sales->selectedOrderType = QStringLiteral("eat_in_label");
    OrderItems badPrice = line("2001", "10.0", "1", "E");
    badPrice.itemPrice = QStringLiteral("10,5");
    const struct {
        const char* name;
        const char* failingBox; // "" none
        OrderItems line;
    } cases[] = {
        {"order box", "orders", line("2001", "10.0", "1", "E")},
        {"request box", "requests", line("2001", "10.0", "1", "E")},
        {"price text", "", badPrice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedback.clear();
        BoxGate gate;
        gate.fail = true;
        gate.release->complete();
        const QString failing = QString::fromLatin1(c.failingBox);
        StorageBackendVm* backend = failing == "orders"     ? &orders()->backend()
                                    : failing == "requests" ? &requests()->backend()
                                                            : nullptr;
        if (backend) gate.install(*backend);
        sales->isLoading = true;

        const OrderInitResponseModel o = build(request({c.line}));
        EXPECT_FALSE(o.orderId.has_value());
        EXPECT_EQ(orders()->length(), 0);
        EXPECT_EQ(requests()->length(), 0);
        EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Error / Failed")});
        EXPECT_FALSE(sales->isLoading);
        EXPECT_EQ(tableFlag(7), QStringLiteral("N"));
        EXPECT_EQ(sales->offlineOrderSequence, 20);
        EXPECT_FALSE(sales->orderRequest.txnChannelType.has_value());
        if (backend) backend->sync().gate = {};
    }
    // With the disk back, the order is stored as the first one and takes its table.
    const OrderInitResponseModel o = build(request({line("2001", "10.0", "1", "E")}));
    EXPECT_EQ(o.orderId, kPrefix + "21");
    EXPECT_EQ(orders()->length(), 1);
    EXPECT_EQ(requests()->length(), 1);
    EXPECT_EQ(tableFlag(7), QStringLiteral("Y"));
    EXPECT_EQ(tableFlag(6), QStringLiteral("N"));
}

// The running line number starts again with every run of the till, and the
// prefix changes only each second: a run started within the same second as
// the last numbers on from the line ids stored under that prefix, for a new
// order and for lines added to a stored one.
TEST_F(OfflineOrderTest, ARestartWithinTheSameSecondNumbersLinesOnFromTheStoredOnes) {
    auto restart = [&] {
        runTask(Crenn().closeAll());
        sales->offlineOrderSequence = 20; // where a new run starts it
    };
    const OrderInitResponseModel first =
        build(request({line("2001", "10.0", "1", "E"), line("2002", "5.0", "2", "E")}));
    ASSERT_EQ(first.orderItemList->last().offlineOrderItemId, "OID" + kPrefix + "21");

    restart();
    const OrderInitResponseModel second = build(request({line("2003", "1.0", "1", "E")}));
    EXPECT_EQ(second.orderItemList->first().offlineOrderItemId, "OID" + kPrefix + "22");

    restart();
    OrderItems added = line("3001", "100.0", "1", "E");
    added.displayOrderId = first.displayOrderId;
    added.taxableAmount = 100.0;
    sales->orderRequest.orderStatus = QStringLiteral("ADDMORE");
    sales->addMoreItems = {added};
    const OrderInitResponseModel more = runTask(sales->generateOrdrInitResponse());
    ASSERT_EQ(more.orderItemList->size(), 3);
    EXPECT_EQ(more.orderItemList->last().offlineOrderItemId, "OID" + kPrefix + "23");

    QSet<QString> ids;
    int lines = 0;
    for (const OrderInitResponseModel& o : orders()->values())
        for (const OrderItems& l : *o.orderItemList) {
            ids.insert(*l.offlineOrderItemId);
            ++lines;
        }
    EXPECT_EQ(ids.size(), lines);
    EXPECT_EQ(lines, 4);
}

#ifdef Q_OS_UNIX
// A store write refused for a full disk or a file size limit is named in the
// failed toast, in the cashier's language, and nothing is stored.
TEST_F(OfflineOrderTest, AStoreWriteRefusedNamesItsReasonInTheFailedToast) {
    const struct {
        const char* locale;
        int error;
        QString expected;
    } cases[] = {
        {"en_EN", EFBIG, QStringLiteral("Error / A file is too large")},
        {"ar_SA", EFBIG, QStringLiteral("خطأ / أحد الملفات كبير جدًا")},
        {"en_EN", ENOSPC, QStringLiteral("Error / The disk is full")},
        {"ar_SA", ENOSPC, QStringLiteral("خطأ / القرص ممتلئ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        Translator::instance().setLocale(QString::fromLatin1(c.locale));
        feedback.clear();
        auto box = orders();
        if (c.error == EFBIG) {
            // The kernel's own refusal: the order box may not grow at all.
            FileSizeLimit limit(QFileInfo(box->path()).size());
            build(request({line("2001", "10.0", "1", "E")}));
        } else {
            box->backend().sync().gate = [](bool) -> QCoro::Task<> {
                throw CrennFileError(QStringLiteral("Cannot write: No space left on device"), ENOSPC);
                co_return;
            };
            build(request({line("2001", "10.0", "1", "E")}));
            box->backend().sync().gate = {};
        }
        EXPECT_EQ(failedToasts(), QStringList{c.expected});
        EXPECT_EQ(orders()->length(), 0);
        EXPECT_EQ(requests()->length(), 0);
    }
}
#endif

TEST_F(OfflineOrderTest, AnOrderIsStoredWholeOrNotAtAllWhenAWriteFailsOrOnlySeemsTo) {
    // A write that fails leaves nothing; one that reaches the disk while the
    // store reports a failure (its compaction failed) is taken back too, so
    // the cashier's failed toast and the boxes agree.
    const struct {
        const char* name;
        bool orderBox;
        bool written;
    } cases[] = {
        {"request write fails", false, false},
        {"order written, failure reported", true, true},
        {"request written, failure reported", false, true},
    };
    auto records = [](const BoxBaseImpl& box) {
        int n = 0;
        for (const CrennKey& key : box.keys()) n += key.isInt() ? 1 : 0;
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedback.clear();
        BoxBaseImpl& box = c.orderBox ? static_cast<BoxBaseImpl&>(*orders()) : *requests();
        if (c.written) failCompactionAfterWrites(box);
        else failWrites(box);

        const OrderInitResponseModel o = build(request({line("2001", "10.0", "1", "E")}));
        if (c.written) healWrites(box);
        else box.backend().sync().gate = {};
        // The boxes agree with the cashier at once, and still once the
        // start-up pass has finished a take-back the failing disk stopped.
        const int ordersLeft = records(*orders()), requestsLeft = records(*requests());
        runTask(recoverSaleSteps());
        EXPECT_EQ(records(*orders()), ordersLeft);
        EXPECT_EQ(records(*requests()), requestsLeft);
        if (o.orderId) {
            EXPECT_EQ(ordersLeft, 1);
            EXPECT_EQ(requestsLeft, 1);
            EXPECT_TRUE(failedToasts().isEmpty());
            runTask(orders()->clear());
            runTask(requests()->clear());
        } else {
            EXPECT_EQ(ordersLeft, 0);
            EXPECT_EQ(requestsLeft, 0);
            EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Error / Failed")});
        }
        EXPECT_EQ(runTask(recoverSaleSteps()), 0);
    }
}

} // namespace

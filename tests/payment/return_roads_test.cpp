// A return by each road the till has: the desktop return page loads the
// invoice's lite details, the phone-width page the same reply read as a full
// order, and a return made offline reaches the backend with the Sync. Each
// road refunds the same for the same lines, and no line is ever refunded
// past what was bought, whichever road an earlier return of it took.

#include "payment/payment_fixture.h"

#include "common/crenn/offline_upload.h"
#include "common/models/account_setup_model.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/screens/return_views.h"
#include "utils/number_text.h"

#include "routes_sync.h"

#include <QLabel>
#include <QMap>
#include <QTest>
#include <QTemporaryDir>

namespace {

QStringList roadRefusals(const RecordingFeedback& feedback) {
    QStringList out;
    for (const auto& c : feedback.calls())
        if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
    return out;
}

qint64 roadHalalas(const TestBackend::Json& v) {
    if (v.is_string()) return qRound64(QString::fromStdString(v.get<std::string>()).toDouble() * 100);
    return v.is_number() ? qRound64(v.get<double>() * 100) : 0;
}

// What was returned of a line before, as the line holds it (a number, or a
// number as text).
double returnedOf(const OrderItems& line) {
    const TestBackend::Json& v = line.returnedQty;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return -1;
}

class ReturnRoadsTest : public PaymentTest {
protected:
    void SetUp() override {
        PaymentTest::SetUp();
        if (HasFatalFailure()) return;
        refundInCash();
    }

    // The cashier's staff discount, a percentage of the lines, picked under
    // the charges as the charges list picks it.
    void pickStaffPercent(double percent) {
        const BillSundryListResponseModel master = BillSundryListResponseModel::fromJson(serviceChargeMasters[1]);
        CounterOrderSundries s;
        s.billSundryId = QStringLiteral("13");
        s.billSundryName = master.sundryName;
        s.sundryType = QStringLiteral("S");
        s.sundryCalcType = QStringLiteral("PE");
        s.sundryCalcValue = percent;
        s.amount = plainNum(percent);
        s.percentage = plainNum(percent);
        s.taxCategories = master.billsSundryPosAffectDetails->taxCategories;
        sales->orderRequest.counterOrderSundries = QList<CounterOrderSundries>{s};
    }

    // Saves the cart (the merchant's 10 % service charge billed when asked)
    // and opens its payment in cash.
    void saveAndOpenPayment(const QList<OrderItems>& cart, const QString& orderType, bool serviceCharge,
                            double staffPercent) {
        backend->state()["sales_masters"]["billSundries"] =
            serviceCharge ? serviceChargeMasters : TestBackend::Json::array();
        sales->billSundries.clear();
        runTask(sales->fetchBillSundryList());
        sales->selectedOrderType = orderType;
        if (orderType == QLatin1String("eat_in_label")) sales->orderRequest.tableId = "3";
        sales->cartItems = cart;
        if (staffPercent > 0) pickStaffPercent(staffPercent);
        sales->calculateTotalnew();
        runTask(sales->intOrder(
            [this](bool ok, QString) { sales->orderRequest.orderStatus = ok ? "SAVEORDER" : "INITORDER"; }));
        ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->displayOrderId);
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        sales->orderRequest.orderStatus = "PAYORDER";
        payment = new RecordingPayment();
        ASSERT_EQ(Registry::instance().put<PaymentController>(payment), payment);
        runTask(payment->paymentinitialisation());
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        QCoreApplication::processEvents();
        payment->selectedPaymentType = QStringLiteral("cash_label");
        payment->paymentRequest.amountToBeCollected = sales->orderResponse.data->totalDisplayAmt;
    }

    void payInCash() {
        payment->paymentRequest.amountReceived = 200.0;
        runTask(payment->payInit());
        ASSERT_TRUE(payment->paymentResponse.data) << roadRefusals(feedback).join("; ").toStdString();
        Registry::instance().remove<PaymentController>();
        payment = nullptr;
    }

    // The return page of that width loads the invoice typed into it.
    const QList<OrderItems>& loadAtWidth(bool narrow, const QString& invoice) {
        sales->returnInvoiceNumber = invoice;
        runTask(sales->getReturnDetails(narrow));
        static const QList<OrderItems> none;
        if (!sales->hasOrderDetails || !sales->orderResponse.data || !sales->orderResponse.data->orderItemList)
            return none;
        return *sales->orderResponse.data->orderItemList;
    }

    // The line of that item (a line kept offline names its item in its details).
    static qsizetype lineOf(const QList<OrderItems>& lines, const char* itemId) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].itemId == QLatin1String(itemId) ||
                (lines[i].itemDetails && lines[i].itemDetails->itemId == QLatin1String(itemId)))
                return i;
        return -1;
    }

    // Ticks the lines (item id, quantity) and saves the refund in cash; the
    // body of the return request posted, null when none was.
    Json saveReturnOf(const QList<std::pair<const char*, QString>>& picked) {
        const QList<OrderItems> lines = sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>());
        for (const auto& [itemId, quantity] : picked) {
            const qsizetype i = lineOf(lines, itemId);
            EXPECT_GE(i, 0) << itemId;
            if (i < 0) return Json();
            sales->toggleReturnLine(int(i));
            sales->setReturnQuantity(int(i), quantity);
        }
        const qsizetype before = backend->requestsTo(QStringLiteral("api/auth/erp/counter/return")).size();
        runTask(sales->saveRefund(false, QStringLiteral("Damaged")));
        const auto posts = backend->requestsTo(QStringLiteral("api/auth/erp/counter/return"));
        if (posts.size() != before + 1) return Json();
        return Json::parse(posts.last().body.toStdString());
    }

    // What a line of the backend's order says was returned of it.
    double backendReturned(const QString& orderId, const char* itemId) {
        for (const Json& order : backend->state()["orders"])
            if (order["orderId"] == orderId.toStdString())
                for (const Json& line : order["orderItemList"])
                    if (line["itemId"] == itemId) return line.value("returnedQty", Json(-1)).get<double>();
        return -2;
    }
};

// The money of a return request: what the phone and the desktop must agree on.
Json refundFiguresOf(const Json& body) {
    Json figures = Json::object();
    for (const char* key : {"allowancesList", "chargesList", "allowanceTotal", "chargeTotal", "lineExtensionAmount",
                            "totalTaxableAmt", "taxExclusiveAmount", "totalTaxAmt", "totalTax", "taxInclusiveAmount",
                            "totalPayableAmt", "taxDetails"})
        figures[key] = body.contains(key) ? body[key] : Json();
    Json lines = Json::array();
    for (const Json& line : body["returnItems"])
        lines.push_back(Json{{"itemId", line["itemId"]},
                             {"returnQty", line["returnQty"]},
                             {"itemTotal", line["itemTotal"]},
                             {"taxableAmt", line["taxableAmt"]},
                             {"taxAmt", line["taxAmt"]}});
    figures["returnItems"] = lines;
    return figures;
}

// The same line returned from the desktop page and from the phone-width page
// sends the same return: the service charge's share and the staff discount's
// go back from both, with what the pay-panel discount and the coupon took
// off. (The phone read the order's sundries without their type, and left
// both out.) The backend holds the first request back, so that the second
// is made on the same invoice.
TEST_F(ReturnRoadsTest, BothWidthsSendTheSameReturnForTheSameLines) {
    struct Case {
        const char* what;
        const char* orderType;
        QList<OrderItems> cart;
        bool serviceCharge;
        double staffPercent;
        double panelDiscount; // an amount taken off in the payment panel
        const char* coupon;   // "" none
        const char* returned; // the item id of the line one unit of goes back
    };
    const QList<Case> cases = {
        {"prices holding their VAT, eat-in, every adjustment", "eat_in_label",
         {pricedWithVat("1001", "Grill plate", "28", "2"), pricedWithVat("2001", "Lemon mint", "12", "1")},
         true, 10, 5, "CPN10", "2001"},
        {"VAT on top and inside in one order, take-out", "take_out_label",
         {cartLine("3010", "Box", "10", "2"), pricedWithVat("2001", "Lemon mint", "12", "1")}, true, 5, 3, "",
         "3010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sales->clearItemsFromCart();
        ASSERT_NO_FATAL_FAILURE(saveAndOpenPayment(c.cart, QString::fromLatin1(c.orderType), c.serviceCharge,
                                                   c.staffPercent));
        if (c.panelDiscount > 0) sales->calculateDiscount(QStringLiteral("AM"), c.panelDiscount);
        if (*c.coupon) {
            payment->couponCodeController = QString::fromLatin1(c.coupon);
            runTask(payment->checkCoupon());
            ASSERT_GT(sales->orderResponse.data->couponAmount.value_or(0), 0.0);
        }
        const qint64 charged = qRound64(payment->paymentRequest.amountToBeCollected.value_or(0) * 100);
        const QString invoice = *sales->orderResponse.data->displayOrderId;
        ASSERT_NO_FATAL_FAILURE(payInCash());

        backend->state()["refuseReturn"] = "held for the test";
        Json sent[2];
        for (const bool narrow : {false, true}) {
            SCOPED_TRACE(narrow ? "400 px" : "1366 px");
            ASSERT_FALSE(loadAtWidth(narrow, invoice).isEmpty());
            sent[narrow] = saveReturnOf({{c.returned, QStringLiteral("1")}});
            ASSERT_FALSE(sent[narrow].is_null()) << roadRefusals(feedback).join("; ").toStdString();
            // The service charge goes back in its share; the staff discount
            // and what was taken off the order in theirs.
            EXPECT_EQ(sent[narrow]["chargesList"].size(), c.serviceCharge ? 1u : 0u) << sent[narrow].dump();
            bool staff = false;
            for (const Json& a : sent[narrow]["allowancesList"])
                staff = staff || a["billSundryName"] == serviceChargeMasters[1]["sundryName"];
            EXPECT_TRUE(staff) << sent[narrow]["allowancesList"].dump();
            EXPECT_LE(roadHalalas(sent[narrow]["taxInclusiveAmount"]), charged);
        }
        EXPECT_EQ(refundFiguresOf(sent[1]).dump(1), refundFiguresOf(sent[0]).dump(1));
        backend->state().erase("refuseReturn");
    }
}

// A sale and a return made offline reach the backend with the Sync: the
// returned units count on the order's lines there, as a return saved online
// counts them, so the return page of either width shows them, and neither
// the till nor the backend takes a line back past what was bought. What is
// left then goes back online, and the refunds add up to no more than was
// charged.
TEST_F(ReturnRoadsTest, AReturnThatWentUpWithTheSyncCountsOnItsLinesOnEitherWidth) {
    // Offline as the cashier chooses it.
    common->setOfflineChosen(true);
    common->isOnline = false;
    common->clock = [] { return QDateTime::currentDateTime(); };
    // Two kofta plates and a lemon mint holding their VAT, two date boxes
    // with it on top, the merchant's service charge and a staff discount.
    ASSERT_NO_FATAL_FAILURE(saveAndOpenPayment({pricedWithVat("1001", "Kofta", "28", "2"),
                                                pricedWithVat("2001", "Lemon mint", "12", "1"),
                                                cartLine("3010", "Date box", "10.35", "2")},
                                               QStringLiteral("take_out_label"), true, 5));
    ASSERT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(false));
    const QString invoice = *sales->orderResponse.data->displayOrderId;
    const qint64 charged = qRound64(payment->paymentRequest.amountToBeCollected.value_or(0) * 100);
    ASSERT_NO_FATAL_FAILURE(payInCash());

    // One kofta and both date boxes come back offline.
    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(invoice, false)));
    {
        const QList<OrderItems> lines = sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>());
        for (const auto& [itemId, quantity] : {std::pair{"1001", "1"}, std::pair{"3010", "2"}}) {
            const qsizetype i = lineOf(lines, itemId);
            ASSERT_GE(i, 0);
            sales->toggleReturnLine(int(i));
            sales->setReturnQuantity(int(i), QString::fromLatin1(quantity));
        }
    }
    runTask(sales->saveRefund(false, QStringLiteral("Damaged")));
    ASSERT_TRUE(sales->returnResponse.data && sales->returnResponse.data->totalAmount)
        << roadRefusals(feedback).join("; ").toStdString();
    qint64 refunded = qRound64(*sales->returnResponse.data->totalAmount * 100);

    // Online again, the Sync uploads the sale, its payment and the return.
    QTemporaryDir folders;
    OfflineUploadSettings& upload = offlineUploadSettings(*common);
    upload.supportFolder = [&] { return folders.filePath(QStringLiteral("support")); };
    upload.documentsFolder = [&] { return folders.path(); };
    upload.fallbackDelay = std::chrono::milliseconds(10);
    common->setOfflineChosen(false);
    common->isOnline = true;
    runTask(common->generateJsonforTble());
    runTask(generateSyncJson(*common));
    ASSERT_EQ(sync_double::storedIds(*backend, "RETURN"), QStringList{invoice});
    // The backend tells the return synced (until then the page counts it on
    // top of the backend's figure, in case it was refused).
    ASSERT_TRUE(waitUntil([this] {
        for (const ReturnRequestModel& r : stored<ReturnRequestModel>("returnrequest" + auth->userId))
            if (r.statusCode.value_or(0) != 3) return false;
        return true;
    }));
    // The backend's order lines count what came back, as the till's own copy does.
    EXPECT_EQ(backendReturned(invoice, "1001"), 1.0);
    EXPECT_EQ(backendReturned(invoice, "3010"), 2.0);
    EXPECT_EQ(backendReturned(invoice, "2001"), 0.0);

    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "400 px" : "1366 px");
        const QList<OrderItems>& lines = loadAtWidth(narrow, invoice);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(returnedOf(lines[lineOf(lines, "1001")]), 1.0);
        EXPECT_EQ(returnedOf(lines[lineOf(lines, "3010")]), 2.0);
        EXPECT_EQ(returnedOf(lines[lineOf(lines, "2001")]), 0.0);
        // The kofta returned again with the rest would take back a third
        // of two: refused, and nothing is posted.
        EXPECT_TRUE(saveReturnOf({{"1001", QStringLiteral("2")}, {"2001", QStringLiteral("1")}}).is_null());
        EXPECT_FALSE(sales->checkQuantityisValid());
        sales->toggleReturnLine(int(lineOf(lines, "1001")));
        sales->toggleReturnLine(int(lineOf(lines, "2001")));
        // A date box more than the two bought is refused as well.
        EXPECT_TRUE(saveReturnOf({{"3010", QStringLiteral("1")}}).is_null());
        sales->toggleReturnLine(int(lineOf(lines, "3010")));
    }

    // What is left goes back online, from the phone-width page.
    loadAtWidth(true, invoice);
    const Json rest = saveReturnOf({{"1001", QStringLiteral("1")}, {"2001", QStringLiteral("1")}});
    ASSERT_FALSE(rest.is_null()) << roadRefusals(feedback).join("; ").toStdString();
    refunded += roadHalalas(rest["taxInclusiveAmount"]);
    EXPECT_LE(refunded, charged) << "refunded " << refunded << " of " << charged;
    EXPECT_GE(refunded, charged - 2) << "refunded " << refunded << " of " << charged;
    // Every line is back, at the backend and on either page.
    EXPECT_EQ(backendReturned(invoice, "1001"), 2.0);
    EXPECT_EQ(backendReturned(invoice, "2001"), 1.0);
    for (const bool narrow : {false, true}) {
        const QList<OrderItems>& lines = loadAtWidth(narrow, invoice);
        for (const OrderItems& line : lines)
            EXPECT_EQ(returnedOf(line), line.purchaseCount.value_or(QString()).toDouble()) << line.itemId->toStdString();
    }
}

// A return made offline that the backend has not counted (made after the
// sale went up with the Sync and not uploaded yet, or refused at its upload)
// counts on the return page opened online, at either width, on top of what
// the backend counts: the kofta taken back offline shows as returned, and a
// cashier who takes the same units back online meanwhile cannot take back a
// kofta more than the two bought. (The page showed only the backend's count,
// and the kofta went back a third time.)
TEST_F(ReturnRoadsTest, AReturnStillWaitingToGoUpCountsOnThePageOpenedOnline) {
    struct Case {
        const char* what;
        bool returnedBeforeTheSync; // else after it, and never uploaded
    };
    const Case cases[] = {
        {"returned after the Sync, waiting for the next one", false},
        {"returned before the Sync, refused at its upload", true},
    };
    QTemporaryDir folders;
    OfflineUploadSettings& upload = offlineUploadSettings(*common);
    upload.supportFolder = [&] { return folders.filePath(QStringLiteral("support")); };
    upload.documentsFolder = [&] { return folders.path(); };
    upload.fallbackDelay = std::chrono::milliseconds(10);
    common->syncSettledClearDelay = std::chrono::milliseconds(5);
    common->clock = [] { return QDateTime::currentDateTime(); };
    auto goOffline = [this](bool offline) {
        common->setOfflineChosen(offline);
        common->isOnline = !offline;
    };
    auto sync = [this] {
        // The Sync button comes back once the last upload is done with.
        ASSERT_TRUE(waitUntil([this] { return !common->isSyncing; }));
        runTask(common->generateJsonforTble());
        runTask(generateSyncJson(*common));
    };
    // One kofta back, from the invoice this till keeps.
    auto returnOneKoftaOffline = [this](const QString& invoice) {
        ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(invoice, false)));
        const QList<OrderItems> lines = sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>());
        const qsizetype i = lineOf(lines, "1001");
        ASSERT_GE(i, 0);
        sales->toggleReturnLine(int(i));
        sales->setReturnQuantity(int(i), QStringLiteral("1"));
        sales->returnResponse.data.reset();
        runTask(sales->saveRefund(false, QStringLiteral("Damaged")));
        ASSERT_TRUE(sales->returnResponse.data && sales->returnResponse.data->totalAmount)
            << roadRefusals(feedback).join("; ").toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goOffline(true);
        sales->clearItemsFromCart();
        // The credit note printed before may have left its own payment page.
        Registry::instance().remove<PaymentController>();
        ASSERT_NO_FATAL_FAILURE(saveAndOpenPayment({pricedWithVat("1001", "Kofta", "28", "2"),
                                                    pricedWithVat("2001", "Lemon mint", "12", "1"),
                                                    cartLine("3010", "Date box", "10.35", "2")},
                                                   QStringLiteral("take_out_label"), true, 5));
        const QString invoice = *sales->orderResponse.data->displayOrderId;
        ASSERT_NO_FATAL_FAILURE(payInCash());
        if (c.returnedBeforeTheSync) {
            ASSERT_NO_FATAL_FAILURE(returnOneKoftaOffline(invoice));
            sync_double::setRecordOutcome(*backend, "RETURN", invoice, "ERROR", "Refused for the test");
        }
        goOffline(false);
        ASSERT_NO_FATAL_FAILURE(sync());
        ASSERT_TRUE(sync_double::storedIds(*backend, "ORDER").contains(invoice));
        if (!c.returnedBeforeTheSync) {
            goOffline(true);
            ASSERT_NO_FATAL_FAILURE(returnOneKoftaOffline(invoice));
            goOffline(false);
        }
        // The backend has not counted it.
        ASSERT_EQ(backendReturned(invoice, "1001"), 0.0);

        for (const bool narrow : {false, true}) {
            SCOPED_TRACE(narrow ? "400 px" : "1366 px");
            const QList<OrderItems>& lines = loadAtWidth(narrow, invoice);
            ASSERT_EQ(lines.size(), 3);
            EXPECT_EQ(returnedOf(lines[lineOf(lines, "1001")]), 1.0);
            EXPECT_EQ(returnedOf(lines[lineOf(lines, "3010")]), 0.0);
            EXPECT_EQ(returnedOf(lines[lineOf(lines, "2001")]), 0.0);
            // Both kofta plates again: one more than is left, refused.
            EXPECT_TRUE(saveReturnOf({{"1001", QStringLiteral("2")}}).is_null());
            sales->toggleReturnLine(int(lineOf(lines, "1001")));
        }
        // The kofta left goes back online, from the desktop page...
        loadAtWidth(false, invoice);
        ASSERT_FALSE(saveReturnOf({{"1001", QStringLiteral("1")}}).is_null())
            << roadRefusals(feedback).join("; ").toStdString();
        EXPECT_EQ(backendReturned(invoice, "1001"), 1.0);
        // ...and then none is left on either page, though the backend counts one.
        for (const bool narrow : {false, true}) {
            SCOPED_TRACE(narrow ? "400 px, after the online return" : "1366 px, after the online return");
            const QList<OrderItems>& lines = loadAtWidth(narrow, invoice);
            ASSERT_EQ(lines.size(), 3);
            EXPECT_EQ(returnedOf(lines[lineOf(lines, "1001")]), 2.0);
            EXPECT_TRUE(saveReturnOf({{"1001", QStringLiteral("1")}}).is_null());
            sales->toggleReturnLine(int(lineOf(lines, "1001")));
        }
    }
}

// A sale made online and taken back offline: the stored copy of the invoice
// names its lines by the backend's ids as well, so the return that goes up
// with the Sync counts on the backend's lines, and the page opened online
// afterwards, at either width, refuses them again. (The upload named the
// lines only by the till's own ids, which an order made online never had at
// the backend: nothing was counted, and the whole order went back twice.)
TEST_F(ReturnRoadsTest, AnOfflineReturnOfAnOnlineSaleCountsOnTheBackendsLinesAfterTheSync) {
    common->clock = [] { return QDateTime::currentDateTime(); };
    ASSERT_NO_FATAL_FAILURE(saveAndOpenPayment({pricedWithVat("1001", "Kofta", "28", "2"),
                                                pricedWithVat("2001", "Lemon mint", "12", "1"),
                                                cartLine("3010", "Date box", "10.35", "2")},
                                               QStringLiteral("take_out_label"), true, 5));
    ASSERT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(true));
    const QString invoice = *sales->orderResponse.data->displayOrderId;
    const QString orderId = sales->orderResponse.data->orderId.value_or(QString());
    const qint64 charged = qRound64(payment->paymentRequest.amountToBeCollected.value_or(0) * 100);
    ASSERT_NO_FATAL_FAILURE(payInCash());

    // Both kofta plates and both date boxes come back offline.
    common->setOfflineChosen(true);
    common->isOnline = false;
    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(invoice, false)));
    {
        const QList<OrderItems> lines = sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>());
        for (const char* itemId : {"1001", "3010"}) {
            const qsizetype i = lineOf(lines, itemId);
            ASSERT_GE(i, 0);
            sales->toggleReturnLine(int(i));
            sales->setReturnQuantity(int(i), QStringLiteral("2"));
        }
    }
    runTask(sales->saveRefund(false, QStringLiteral("Damaged")));
    ASSERT_TRUE(sales->returnResponse.data && sales->returnResponse.data->totalAmount)
        << roadRefusals(feedback).join("; ").toStdString();
    qint64 refunded = qRound64(*sales->returnResponse.data->totalAmount * 100);

    QTemporaryDir folders;
    OfflineUploadSettings& upload = offlineUploadSettings(*common);
    upload.supportFolder = [&] { return folders.filePath(QStringLiteral("support")); };
    upload.documentsFolder = [&] { return folders.path(); };
    upload.fallbackDelay = std::chrono::milliseconds(10);
    common->setOfflineChosen(false);
    common->isOnline = true;
    runTask(common->generateJsonforTble());
    runTask(generateSyncJson(*common));
    ASSERT_EQ(sync_double::storedIds(*backend, "RETURN"), QStringList{invoice});
    ASSERT_TRUE(waitUntil([this] {
        for (const ReturnRequestModel& r : stored<ReturnRequestModel>("returnrequest" + auth->userId))
            if (r.statusCode.value_or(0) != 3) return false;
        return true;
    }));
    EXPECT_EQ(backendReturned(orderId, "1001"), 2.0);
    EXPECT_EQ(backendReturned(orderId, "3010"), 2.0);
    EXPECT_EQ(backendReturned(orderId, "2001"), 0.0);

    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "400 px" : "1366 px");
        const QList<OrderItems>& lines = loadAtWidth(narrow, invoice);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(returnedOf(lines[lineOf(lines, "1001")]), 2.0);
        EXPECT_EQ(returnedOf(lines[lineOf(lines, "3010")]), 2.0);
        EXPECT_EQ(returnedOf(lines[lineOf(lines, "2001")]), 0.0);
        EXPECT_TRUE(saveReturnOf({{"1001", QStringLiteral("1")}}).is_null());
        sales->toggleReturnLine(int(lineOf(lines, "1001")));
    }
    // The lemon mint left goes back online: the two refunds are the charge.
    loadAtWidth(false, invoice);
    const Json rest = saveReturnOf({{"2001", QStringLiteral("1")}});
    ASSERT_FALSE(rest.is_null()) << roadRefusals(feedback).join("; ").toStdString();
    refunded += roadHalalas(rest["taxInclusiveAmount"]);
    EXPECT_LE(refunded, charged) << "refunded " << refunded << " of " << charged;
    EXPECT_GE(refunded, charged - 2) << "refunded " << refunded << " of " << charged;
}

} // namespace

// The return page's Price column reads what the invoice charged for each
// line, with its VAT on top or inside, as the receipt's rows read it: the
// same figure at either width, for a sale that went up online as for one
// kept offline. (Online it showed the backend's unrounded total, 49.10 for
// a Mandi charged 49.11; offline the price before the VAT on top, 42.70.)
TEST_F(ReturnRoadsTest, ThePriceColumnShowsWhatTheInvoiceChargedEachLine) {
    const QList<OrderItems> cart = {cartLine("1001", "Mandi", "42.70", "1"), cartLine("2001", "Laban", "3.85", "2"),
                                    cartLine("3010", "Date box", "10", "2"),
                                    pricedWithVat("4001", "Cheese", "62.50", "0.395")};
    const QMap<QString, QString> charged = {
        {"1001", "49.11"}, {"2001", "8.86"}, {"3010", "23.00"}, {"4001", "24.69"}};
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "sold and returned offline" : "sold and returned online");
        common->setOfflineChosen(offline);
        common->isOnline = !offline;
        if (offline) common->clock = [] { return QDateTime::currentDateTime(); };
        sales->clearItemsFromCart();
        ASSERT_NO_FATAL_FAILURE(saveAndOpenPayment(cart, QStringLiteral("take_out_label"), false, 0));
        const QString invoice = *sales->orderResponse.data->displayOrderId;
        ASSERT_NO_FATAL_FAILURE(payInCash());
        for (const bool narrow : {false, true}) {
            SCOPED_TRACE(narrow ? "400 px" : "1366 px");
            common->isMobile = narrow;
            ReturnItemsListView page;
            page.resize(narrow ? 400 : 1366, 600);
            page.show();
            const QList<OrderItems>& lines = loadAtWidth(narrow, invoice);
            ASSERT_EQ(lines.size(), cart.size());
            QStringList shown;
            ASSERT_TRUE(waitUntil([&] {
                shown.clear();
                for (QLabel* price : page.findChildren<QLabel*>(QStringLiteral("returnLinePrice")))
                    if (price->isVisibleTo(&page)) shown << price->text();
                return shown.size() == lines.size();
            }));
            QStringList expected;
            for (const OrderItems& line : lines) {
                QString id = line.itemId.value_or(QString());
                if (line.itemDetails && line.itemDetails->itemId) id = *line.itemDetails->itemId;
                expected << charged.value(id, "no line " + id);
            }
            EXPECT_EQ(shown, expected);
        }
        common->isMobile = false;
    }
}

// Save on the refund section of an order saved but not paid tells the
// cashier the order is not completed, at either width, online and offline,
// and sends and stores no return.
TEST_F(ReturnRoadsTest, SavingAReturnOfAnUnpaidOrderSaysItIsNotCompleted) {
    // The section shows with both refund accounts.
    BankAccount bank;
    bank.accountCode = QStringLiteral("ACC-BANK");
    bank.accountName = QStringLiteral("Bank refunds");
    sales->accountSetupResponse.data->posSalesReturnBankAccount = bank;
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        common->setOfflineChosen(offline);
        common->isOnline = !offline;
        if (offline) common->clock = [] { return QDateTime::currentDateTime(); };
        sales->clearItemsFromCart();
        ASSERT_NO_FATAL_FAILURE(saveAndOpenPayment({cartLine("1001", "Mandi", "42.70", "1")},
                                                   QStringLiteral("take_out_label"), false, 0));
        const QString invoice = *sales->orderResponse.data->displayOrderId;
        Registry::instance().remove<PaymentController>();
        payment = nullptr;
        for (const bool narrow : {false, true}) {
            SCOPED_TRACE(narrow ? "400 px" : "1366 px");
            common->isMobile = narrow;
            ASSERT_EQ(loadAtWidth(narrow, invoice).size(), 1);
            SalesReturnTabs refund(narrow, [] {});
            refund.resize(narrow ? 400 : 500, 600);
            refund.show();
            sales->toggleReturnLine(0);
            QWidget* save = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                for (QWidget* b : refund.findChildren<QWidget*>(QStringLiteral("refundSave")))
                    if (b->isVisibleTo(&refund)) save = b;
                return save != nullptr;
            }));
            feedback.clear();
            const qsizetype posted = backend->requestsTo(QStringLiteral("api/auth/erp/counter/return")).size();
            QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
            EXPECT_EQ(roadRefusals(feedback), QStringList{trKey("error_label") + " / " +
                                                          trKey("order_not_completed_label")});
            EXPECT_EQ(backend->requestsTo(QStringLiteral("api/auth/erp/counter/return")).size(), posted);
            EXPECT_TRUE(stored<ReturnRequestModel>("returnrequest" + auth->userId).empty());
            sales->resetReturn();
        }
        common->isMobile = false;
    }
}

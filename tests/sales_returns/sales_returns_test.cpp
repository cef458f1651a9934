// The return engine: the checks of the ticked lines, the credit-note request
// as the backend double receives it, the online save with the credit note's
// details and print, and the offline save into the user's boxes.

#include "sales_returns/returns_fixture.h"
#include "support/file_faults.h"
#include "support/printed_amounts.h"

#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/return/credit_note_rows.h"
#include "modules/printer/return/return_receipt_t2.h"
#include "utils/number_text.h"

namespace {

using namespace returns_test;

TEST_F(SalesReturnsTest, OnlinePartialReturnPostsTheExactBodyFetchesTheCreditNoteAndPrintsItOnce) {
    loadOnlineInvoice();
    tick(0, QStringLiteral("1"));
    ASSERT_TRUE(sales->returnLinesSelected);
    runTask(sales->saveRefund(false, QStringLiteral("Damaged")));

    const auto posts = backend->requestsTo(kReturnPath);
    ASSERT_EQ(posts.size(), 1) << failedToasts().join(QStringLiteral("; ")).toStdString();
    // One of the two kebabs (28.00 with 15% inside), half of their 2.00 of
    // sauce and their share of the 5.00 service charge: 25.35 of the
    // invoice's 62.70 taxable value.
    EXPECT_EQ(QString::fromUtf8(posts.first().body), QStringLiteral(
        R"({"orderId":"ORD-5001","reason":"Damaged","posShiftId":"SH-0015","terminalId":"T-07","paymentMode":"CSH",)"
        R"("creditAccount":"ACC-CASH","accountName":"Cash refunds","isOrderOffline":false,"companyCode":"C101",)"
        R"("branchCode":"B01","languageId":"1","returnDate":"2024-05-12T12:00:00","displayOrderId":"1001","status":"#",)"
        R"("syncCount":0,"statusCode":0,"zatcaApiMode":"SIMULATION","allowanceTotal":0.0,"chargeTotal":2.02,)"
        R"("merchantName":"Demo Grill","merchantCrNo":null,"merchantTinNo":"300000000000003",)"
        R"("actutalDeliveryDate":"2024-05-12T12:00:00","latestDeliveryDate":"2024-05-12T12:00:00","merchantAddress":{"merchantId":"M1","street":"King Fahd Rd",)"
        R"("buildingNumber":null,"plotIdentificationNumber":null,"city":"Riyadh","citySubDivision":null,"region":null,)"
        R"("postalCode":"12211","country":"SA","merchantAddressGlobalDetails":{"street":"King Fahd Rd",)"
        R"("buildingNumber":null,"plotIdentificationNumber":null,"city":"Riyadh","citySubDivision":null,"region":null,)"
        R"("country":null,"postalCode":"12211"}},)"
        R"("lineExtensionAmount":25.35,"taxExclusiveAmount":27.37,"taxInclusiveAmount":31.02,"totalTaxAmt":3.65,)"
        R"("totalTaxableAmt":25.35,"totalPayableAmt":31.02,"totalTax":3.65,"netCollectedAmt":0,)"
        R"("allowancesList":[],"chargesList":[{"billSundryName":"Service charge","taxableAmount":0.0,"amount":2.02}],)"
        R"("taxDetails":[{"taxableAmount":25.35,"taxAmount":3.65,"taxCategoryId":"","taxName":"","taxNameAr":"",)"
        R"("taxPerc":0.0,"taxType":"","taxCategoryCode":""}],)"
        R"("returnInvoices":[{"invoiceNumber":"1001","issueDate":"2024-05-12T12:00:00"}],)"
        R"("items":[{"orderItemId":"OI-1","itemName":"Chicken Kebab","itemQty":"2","returnQty":"1","itemId":null,)"
        R"("offlineOrderItemId":null,"itemNotes":[{"orderNoteId":"11","taxId":null,"price":0.0,"quantity":1,)"
        R"("itemTotal":0.0},{"orderNoteId":"12","taxId":null,"price":1.0,"quantity":1,"itemTotal":2.0}]}],)"
        R"("returnItems":[{"orderItemId":null,"itemName":"Chicken Kebab","itemQty":"2","returnQty":"1",)"
        R"("itemId":"1001","offlineOrderItemId":null,"taxCalcType":null,"itemTotal":28.0,"taxableAmt":24.35,)"
        R"("taxAmt":3.65,"itemNotes":[{"orderNoteId":"11","taxId":null,"price":0.0,"quantity":1,"itemTotal":0.0},)"
        R"({"orderNoteId":"12","taxId":null,"price":1.0,"quantity":1,"itemTotal":2.0}],)"
        R"("taxDetails":[{"taxCalcType":null,"itemTotal":56.0,"taxableAmt":24.35,"taxAmt":3.65,"taxName":null,)"
        R"("taxNameArabic":"","taxType":null,"taxCategoryCode":null,"taxPercentage":0.0}]}]})"));

    EXPECT_EQ(backend->requestsTo(kDetailsPath).size(), 1);
    EXPECT_TRUE(printedOnce());
    EXPECT_EQ(sales->captured, QList<SalesController::CreditNoteLayout>{SalesController::CreditNoteLayout::Template2});
    ASSERT_TRUE(sales->returnResponse.data);
    EXPECT_EQ(sales->returnResponse.data->returnId, QStringLiteral("RET-7001"));
    EXPECT_EQ(sales->returnResponse.status, 200);
    EXPECT_FALSE(sales->hasOrderDetails);
    EXPECT_FALSE(sales->returnLinesSelected);
    EXPECT_TRUE(sales->returnInvoiceNumber.isEmpty());
    EXPECT_EQ(feedback.lastAlert().title, QStringLiteral("Success"));
    EXPECT_EQ(feedback.lastAlert().text, QStringLiteral("Returned successfully"));
}

TEST_F(SalesReturnsTest, ASecondReturnUpToTheBoughtQuantityPassesAndAThirdIsRefused) {
    for (int round = 1; round <= 2; ++round) {
        loadOnlineInvoice();
        tick(0, QStringLiteral("1"));
        runTask(sales->saveRefund(round == 2, QStringLiteral("Cold")));
        ASSERT_EQ(backend->requestsTo(kReturnPath).size(), round) << failedToasts().join(';').toStdString();
    }
    EXPECT_TRUE(failedToasts().isEmpty());
    EXPECT_EQ(BJson::parse(backend->requestsTo(kReturnPath).last().body.toStdString())["paymentMode"], "BNK");

    loadOnlineInvoice();
    EXPECT_EQ(lines()[0].returnedQty, BJson(2.0)); // both kebabs are back
    tick(0, QStringLiteral("1"));
    runTask(sales->saveRefund(false, QStringLiteral("Cold")));
    EXPECT_EQ(backend->requestsTo(kReturnPath).size(), 2);
    EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Quantity exceeded")});
    EXPECT_TRUE(sales->hasOrderDetails); // the invoice stays for a correction
}

TEST_F(SalesReturnsTest, ASaveCountsOnlyWithResponseCodeOne) {
    struct Case {
        const char* name;
        TestBackend::Reply reply;
    };
    BJson withData = BJson::object();
    withData["responseCode"] = 2;
    withData["data"] = BJson{{"returnId", "RET-9"}};
    withData["message"] = "Pending approval";
    const QList<Case> cases = {
        {"refused", TestBackend::Reply::fail(QStringLiteral("Return window closed"))},
        {"code 2 with data", TestBackend::Reply::json(withData)},
        {"bad request", TestBackend::Reply::badRequest(QStringLiteral("Bad return"))},
        {"server error", TestBackend::Reply::json(BJson::object(), 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestBackend::Reply reply = c.reply;
        backend->route("POST", kReturnPath, [reply](const TestBackend::Request&) { return reply; });
        feedback.clear();
        backend->clearLog();
        sales->returnResponse = {};
        loadOnlineInvoice();
        tick(0, QStringLiteral("1"));
        runTask(sales->saveRefund(false, QStringLiteral("x")));
        EXPECT_EQ(backend->requestsTo(kReturnPath).size(), 1);
        EXPECT_TRUE(backend->requestsTo(kDetailsPath).isEmpty());
        EXPECT_FALSE(sales->returnResponse.data);
        EXPECT_FALSE(sales->isLoading);
        const bool alerted = feedback.lastAlert().title == QLatin1String("Sorry");
        EXPECT_TRUE(alerted || !failedToasts().isEmpty()) << "nothing was shown";
        for (const auto& call : feedback.calls()) EXPECT_NE(call.text, QStringLiteral("Returned successfully"));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(prints->prints.isEmpty());
    EXPECT_TRUE(sales->captured.isEmpty());
}

TEST_F(SalesReturnsTest, SaveIsIgnoredWhileAReturnIsBeingSaved) {
    loadOnlineInvoice();
    tick(0, QStringLiteral("1"));
    QCoro::Task<> first = sales->saveRefund(false, QStringLiteral("x"));
    QCoro::Task<> second = sales->saveRefund(false, QStringLiteral("x"));
    runTask(std::move(second));
    runTask(std::move(first));
    EXPECT_EQ(backend->requestsTo(kReturnPath).size(), 1);
    EXPECT_TRUE(printedOnce());
}

TEST_F(SalesReturnsTest, BadInputIsRefusedWithItsToastAndNothingIsPosted) {
    loadOnlineInvoice();
    struct Case {
        const char* name;
        QString quantity;   // empty: the line stays unticked
        bool bank;
        bool noBankAccount;
        QString paymentStatus;
        QString toast;
    };
    const QList<Case> cases = {
        {"empty quantity", QStringLiteral(""), false, false, QStringLiteral("P"), QStringLiteral("Item quantity not valid")},
        {"zero", QStringLiteral("0"), false, false, QStringLiteral("P"), QStringLiteral("Item quantity not valid")},
        {"a point only", QStringLiteral("."), false, false, QStringLiteral("P"), QStringLiteral("Item quantity not valid")},
        {"more than bought", QStringLiteral("2.5"), false, false, QStringLiteral("P"), QStringLiteral("Quantity exceeded")},
        {"not paid", QStringLiteral("1"), false, false, QStringLiteral("A"), QStringLiteral("Order Not Completed")},
        {"bank without account", QStringLiteral("1"), true, true, QStringLiteral("P"),
         QStringLiteral("No refund account is set up")},
    };
    const AccountSetupModel accounts = *sales->accountSetupResponse.data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feedback.clear();
        sales->orderResponse.data->paymentStatus = c.paymentStatus;
        sales->accountSetupResponse.data = accounts;
        if (c.noBankAccount) sales->accountSetupResponse.data->posSalesReturnBankAccount.reset();
        if (!lines()[0].isSelected.value_or(false)) sales->toggleReturnLine(0);
        lines()[0].returnQuantity = c.quantity;
        runTask(sales->saveRefund(c.bank, QStringLiteral("x")));
        EXPECT_EQ(failedToasts(), QStringList{c.toast});
    }
    EXPECT_TRUE(backend->requestsTo(kReturnPath).isEmpty());
}

TEST_F(SalesReturnsTest, TheChecksOfTheTickedLines) {
    OrderInitResponseModel invoice;
    invoice.orderItemList = QList<OrderItems>{storedLine(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("5")),
                                              storedLine(QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("5"))};
    struct Case {
        const char* name;
        QString quantity;
        BJson returned;
        bool quantityUpdated;
        bool quantityValid;
    };
    const QList<Case> cases = {
        {"all five", QStringLiteral("5"), BJson(0), true, true},
        {"six of five", QStringLiteral("6"), BJson(0), true, false},
        {"all returned before", QStringLiteral("1"), BJson(5), true, false},
        {"three more of two left", QStringLiteral("3"), BJson("3"), true, false},
        {"two more of two left", QStringLiteral("2"), BJson("3"), true, true},
        {"half", QStringLiteral("0.5"), BJson(4.5), true, true},
        {"half too many", QStringLiteral("0.5"), BJson(4.75), true, false},
        {"empty", QStringLiteral(""), BJson(0), false, false},
        {"zero", QStringLiteral("0"), BJson(0), false, true},
        {"words", QStringLiteral("two"), BJson(0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sales->orderResponse.data = invoice;
        lines()[0].isSelected = true;
        lines()[0].returnQuantity = c.quantity;
        lines()[0].returnedQty = c.returned;
        // The unticked line's quantity is never looked at.
        lines()[1].returnQuantity = QStringLiteral("99");
        sales->showAccoutSection();
        EXPECT_EQ(sales->checkQuantityUpdated(), c.quantityUpdated);
        EXPECT_EQ(sales->checkQuantityisValid(), c.quantityValid);
    }
    lines()[0].isSelected = false;
    sales->showAccoutSection();
    EXPECT_TRUE(sales->checkQuantityUpdated());
}

TEST_F(SalesReturnsTest, TheReturnPeriod) {
    OrderInitResponseModel invoice;
    sales->orderResponse.data = invoice;
    struct Case {
        const char* name;
        qint64 days;
        QString added;
        bool valid;
    };
    // The clock reads 2024-05-14 10:30:00.
    const QList<Case> cases = {
        {"no limit, old invoice", 0, QStringLiteral("2020-01-01 00:00:00"), true},
        {"no limit, no date", 0, QStringLiteral(""), true},
        {"7 days 23 hours of 7", 7, QStringLiteral("2024-05-06 11:30:00"), true},
        {"8 days of 7", 7, QStringLiteral("2024-05-06 10:30:00"), false},
        {"backend date form", 1, QStringLiteral("2024-05-13T11:00:00"), true},
        {"unreadable date", 7, QStringLiteral("yesterday"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auth->merchantDetailsModel.setting->retunDays = c.days;
        sales->orderResponse.data->addDate = c.added;
        EXPECT_EQ(sales->isDateValid(), c.valid);
    }
    // Save stops at the period with its toast.
    sales->orderResponse.data = invoice;
    sales->orderResponse.data->paymentStatus = QStringLiteral("P");
    sales->orderResponse.data->addDate = QStringLiteral("2024-05-01 10:00:00");
    EXPECT_FALSE(sales->validateReturn());
    EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Return date exceeded ")});
}

TEST_F(SalesReturnsTest, OfflineReturnsAreStoredWithConsecutiveIdsAndRaiseTheReturnedQuantity) {
    storeOfflineInvoice();
    common->isOnline = false;
    auth->merchantDetailsModel.setting->posPrintTemplate = 1;
    auth->merchantDetailsModel.setting->printLanguage = QStringLiteral("EN");

    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
    tick(0, QStringLiteral("2"));
    runTask(sales->saveRefund(false, QStringLiteral("Spilled")));
    ASSERT_TRUE(failedToasts().isEmpty()) << failedToasts().join(';').toStdString();
    EXPECT_TRUE(printedOnce());
    EXPECT_EQ(sales->captured,
              QList<SalesController::CreditNoteLayout>{SalesController::CreditNoteLayout::EnglishTemplate1});
    EXPECT_TRUE(backend->requestsTo(kReturnPath).isEmpty());

    std::vector<ReturnRequestModel> stored = storedReturns();
    ASSERT_EQ(stored.size(), 1u);
    const ReturnRequestModel& r = stored[0];
    EXPECT_EQ(r.status, QStringLiteral("Not Uploaded"));
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_EQ(r.syncCount, 0);
    EXPECT_EQ(r.isOrderOffline, true);
    EXPECT_EQ(r.displayOrderId, kOfflineInvoice);
    EXPECT_EQ(r.companyCode, QStringLiteral("C101"));
    EXPECT_EQ(r.terminalId, QStringLiteral("T-07"));
    EXPECT_EQ(r.posShiftId, QStringLiteral("SH-0015"));
    EXPECT_EQ(r.paymentMode, QStringLiteral("CSH"));
    EXPECT_EQ(r.creditAccount, QStringLiteral("ACC-CASH"));
    EXPECT_EQ(r.reason, QStringLiteral("Spilled"));
    EXPECT_EQ(r.returnId, QStringLiteral("20240514103000") + "0715" + "21");
    ASSERT_TRUE(r.items && r.items->size() == 1);
    EXPECT_EQ(r.items->first().offlineOrderItemId, QStringLiteral("OID") + kOfflineInvoice.left(18) + "20");
    EXPECT_FALSE(r.items->first().orderItemId);
    EXPECT_EQ(r.items->first().returnQty, QStringLiteral("2"));
    // 2 x 11.50 with 15% inside.
    EXPECT_EQ(r.totalPayableAmt, 23.0);
    EXPECT_EQ(r.totalTaxableAmt, 20.0);
    EXPECT_EQ(r.totalTax, 3.0);
    ASSERT_TRUE(sales->returnResponse.data);
    EXPECT_EQ(sales->returnResponse.data->returnId, r.returnId);
    EXPECT_EQ(sales->returnResponse.data->addDate, QStringLiteral("2024-05-14 10-30-00"));
    EXPECT_EQ(storedInvoice().orderItemList->at(0).returnedQty, BJson(2));

    // The same invoice found again shows what was returned, nothing ticked;
    // the next return numbers on.
    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
    EXPECT_EQ(lines()[0].returnedQty, BJson(2));
    EXPECT_FALSE(lines()[0].isSelected.value_or(false));
    tick(0, QStringLiteral("0.5"));
    runTask(sales->saveRefund(true, QStringLiteral("Spilled")));
    stored = storedReturns();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].returnId, QStringLiteral("20240514103000") + "0715" + "22");
    EXPECT_EQ(stored[1].paymentMode, QStringLiteral("BNK"));
    EXPECT_EQ(stored[0].returnId, QStringLiteral("20240514103000") + "0715" + "21"); // kept as it was
    EXPECT_EQ(storedInvoice().orderItemList->at(0).returnedQty, BJson(2.5));

    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
    tick(0, QStringLiteral("1"));
    runTask(sales->saveRefund(false, QStringLiteral("Spilled")));
    EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Quantity exceeded")});
    EXPECT_EQ(storedReturns().size(), 2u);
}

#ifdef Q_OS_UNIX
// A return that the file system refuses names the reason in its toast and
// leaves neither the return nor the raised quantity.
TEST_F(SalesReturnsTest, OfflineAReturnTheFileSystemRefusesNamesTheReason) {
    storeOfflineInvoice();
    common->isOnline = false;
    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
    tick(0, QStringLiteral("2"));
    {
        FileSizeLimit limit(0); // no file may grow
        runTask(sales->saveRefund(false, QStringLiteral("Spilled")));
    }
    EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("A file is too large")});
    EXPECT_TRUE(storedReturns().empty());
    EXPECT_EQ(storedInvoice().orderItemList->at(0).returnedQty, BJson("0"));
}
#endif

TEST_F(SalesReturnsTest, OfflineTheStoredInvoiceDecidesWhatIsLeftToReturn) {
    storeOfflineInvoice();
    common->isOnline = false;
    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
    const OrderInitResponseModel loaded = *sales->orderResponse.data;
    tick(0, QStringLiteral("2"));
    runTask(sales->saveRefund(false, QStringLiteral("x")));
    ASSERT_EQ(storedReturns().size(), 1u);

    // The invoice as it was loaded before that return: 2 more of 3 look free.
    sales->orderResponse.data = loaded;
    tick(0, QStringLiteral("2"));
    runTask(sales->saveRefund(false, QStringLiteral("x")));
    EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Quantity exceeded")});
    EXPECT_EQ(storedReturns().size(), 1u);
    EXPECT_EQ(storedInvoice().orderItemList->at(0).returnedQty, BJson(2));
}

TEST_F(SalesReturnsTest, OfflineAnInvoiceMissingFromTheOrderBoxIsRefused) {
    storeOfflineInvoice();
    common->isOnline = false;
    EXPECT_FALSE(runTask(sales->findReturnInvoiceOffline(QStringLiteral("404"))));
    EXPECT_FALSE(sales->hasOrderDetails);

    // An invoice loaded online just before the connection dropped.
    loadOnlineInvoice();
    tick(0, QStringLiteral("1"));
    runTask(sales->saveRefund(false, QStringLiteral("x")));
    EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("No Data Found")});
    EXPECT_TRUE(storedReturns().empty());
    EXPECT_EQ(storedInvoice().orderItemList->at(0).returnedQty, BJson("0"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prints->prints.isEmpty());
}

TEST_F(SalesReturnsTest, ACreditNoteLayoutFollowsThePrintSettings) {
    struct Case {
        std::optional<qint64> printTemplate;
        QString language;
        SalesController::CreditNoteLayout layout;
    };
    using L = SalesController::CreditNoteLayout;
    const QList<Case> cases = {
        {1, QStringLiteral("EN"), L::EnglishTemplate1},
        {1, QStringLiteral("BT"), L::ArabicTemplate1},
        {1, QStringLiteral(""), L::ArabicTemplate1},
        {2, QStringLiteral("EN"), L::Template2},
        {std::nullopt, QStringLiteral("EN"), L::Template2},
    };
    for (const Case& c : cases) {
        auth->merchantDetailsModel.setting->posPrintTemplate = c.printTemplate;
        auth->merchantDetailsModel.setting->printLanguage = c.language;
        EXPECT_EQ(sales->creditNoteLayout(), c.layout) << c.language.toStdString();
    }
    auth->merchantDetailsModel.setting.reset();
    EXPECT_EQ(sales->creditNoteLayout(), L::Template2);
}

TEST_F(SalesReturnsTest, TheQuantityFieldKeepsALeadingRunOfDigitsWithOnePoint) {
    const QList<QPair<QString, QString>> cases = {
        {"12", "12"}, {"1.5", "1.5"}, {"1.5.2", "1.5"}, {"3a4", "3"}, {"-2", ""}, {".5", ".5"},
        {QStringLiteral("\u0662\u066B\u0665"), "2.5"}, {"", ""},
    };
    for (const auto& [typed, kept] : cases) EXPECT_EQ(SalesController::returnQuantityText(typed), kept) << typed.toStdString();
}

} // namespace

namespace {

// The demo invoice's service charge (sundry 3, a fixed 5.00) made to bear
// 15 % VAT on top.
void serviceChargeBearsVat(BJson& state) {
    BJson& master = state["sales_masters"]["billSundries"][0];
    master["billsSundryId"] = 3;
    master["billsSundryPosAffectDetails"]["taxCategories"] =
        BJson{{"taxId", 1}, {"taxName", "VAT 15%"}, {"taxType", "E"}, {"taxPercentage", 15.0}};
}

// A return refunds the returned share of the service charge with that
// share's own VAT: the refund's parts add up to what is paid back.
TEST_F(SalesReturnsTest, AReturnRefundsTheServiceChargesShareWithItsVat) {
    // The invoice's service charge (sundry 3, a fixed 5.00) bears 15 % VAT on top.
    serviceChargeBearsVat(backend->state());
    const BJson body = returnOneKebabOnline();
    ASSERT_FALSE(body.is_null());
    // 24.35 of the kebab, 1.00 of its sauce; 2.02 of the service charge,
    // whose VAT is reckoned with the kebab's, as the order reckoned it: 15 %
    // of 26.37 is 3.96 (3.65 and 0.30, each rounded, would be a halala less).
    EXPECT_EQ(body["chargesList"][0]["amount"], 2.02);
    EXPECT_EQ(body["chargesList"][0]["taxableAmount"], 2.02);
    EXPECT_EQ(body["taxExclusiveAmount"], 27.37);
    EXPECT_EQ(body["totalTax"], 3.96);
    EXPECT_EQ(body["taxInclusiveAmount"], 31.33);
    EXPECT_EQ(body["totalPayableAmt"], 31.33);
    EXPECT_EQ(body["taxDetails"][0]["taxableAmount"], 27.37);
    EXPECT_EQ(body["taxDetails"][0]["taxAmount"], 3.96);
}

} // namespace

namespace {

// A returned line takes back the add-ons bought with it, with their VAT: the
// request the backend books counts them, and every credit note, in each
// template and language, prints rows that add up to that refund (the lines
// before VAT and the charges make the sub total; with the tax, the grand
// total), though the lines keep the VAT-inclusive prices the customer paid.
TEST_F(SalesReturnsTest, AReturnedLinesAddOnsAreRefundedAndEveryCreditNoteAddsUpToTheRefund) {
    // The service charge (a fixed 5.00) bears 15 % VAT on top; the kebabs'
    // garlic sauce (2.00) was charged with its 0.30 of VAT.
    serviceChargeBearsVat(backend->state());
    for (BJson& order : backend->state()["orders"])
        if (order["orderId"] == "ORD-5001") order["orderItemList"][0]["itemNotes"][1]["totalTax"] = 0.30;
    const BJson body = returnOneKebabOnline();
    ASSERT_FALSE(body.is_null());
    // One kebab: 28.00 (24.35 + 3.65 VAT); half the sauce: 1.00 + 0.15; the
    // share of the service charge, 5.00 x 25.35 / 62.70: 2.02, which moves
    // the VAT to 15 % of the 27.37 taxed: 4.11.
    EXPECT_EQ(body["lineExtensionAmount"], 25.35);
    EXPECT_EQ(body["chargesList"][0]["amount"], 2.02);
    EXPECT_EQ(body["taxExclusiveAmount"], 27.37);
    EXPECT_EQ(body["totalTax"], 4.11);
    EXPECT_EQ(body["taxInclusiveAmount"], 31.48);
    // The line's own amounts stay the line's; its add-ons ride under it.
    EXPECT_EQ(body["returnItems"][0]["itemTotal"], 28.0);
    EXPECT_EQ(body["returnItems"][0]["taxableAmt"], 24.35);
    ASSERT_TRUE(sales->returnResponse.data && sales->returnResponse.data->totalAmount);
    const QString refund = fmt2(*sales->returnResponse.data->totalAmount);
    EXPECT_EQ(refund, QStringLiteral("31.48"));

    struct Layout {
        qint64 printTemplate;
        const char* language;
    };
    for (const Layout& l : {Layout{1, "EN"}, Layout{1, "AR"}, Layout{1, "BT"}, Layout{2, "EN"}, Layout{2, "AR"},
                            Layout{2, "BT"}}) {
        SCOPED_TRACE(std::to_string(l.printTemplate) + " " + l.language);
        auth->merchantDetailsModel.setting->posPrintTemplate = l.printTemplate;
        auth->merchantDetailsModel.setting->printLanguage = QString::fromLatin1(l.language);
        const CreditNoteData data = CreditNoteData::read();
        const bool arabicOnly = QLatin1String(l.language) == QLatin1String("AR");
        ReceiptStrip note;
        if (l.printTemplate == 2)
            note = returnReceiptT2Rows(ReceiptData::read(false, false), data.saved, *data.request.items, 370,
                                       creditNoteAmounts(data));
        else if (QLatin1String(l.language) == QLatin1String("EN"))
            note = returnReceiptPrintPreviewEnRows(data, 370);
        else
            note = returnReceiptPrintPreviewArRows(data, 370);
        const QString service = arabicOnly ? QString::fromUtf8("رسوم الخدمة") : QStringLiteral("Service charge");
        printed::expectCreditNoteAddsUp(
            note, arabicOnly ? printed::CreditNoteLabels::arabic() : printed::CreditNoteLabels::english(), {service},
            {}, refund);
    }
}

// A line of several units returned a unit at a time refunds, VAT and all,
// what returning it whole refunds: each return is reckoned on everything
// returned of the line so far, never rounded unit by unit.
TEST_F(SalesReturnsTest, ALineReturnedAUnitAtATimeRefundsWhatItWouldWhole) {
    common->isOnline = false;
    struct Case {
        const char* what;
        const char* price;
        int count;
        const char* taxType;
    } cases[] = {
        // 0.255 of VAT a unit: 0.26 each, 0.51 on the line.
        {"VAT on top", "1.70", 2, "E"},
        // 8.70 and 1.30 a unit, 26.09 and 3.91 on the line.
        {"VAT inside", "10", 3, "I"},
        {"VAT inside, seven units", "3.33", 7, "I"},
    };
    int invoiceNumber = 0;
    // A paid invoice of the line alone, made offline; its display id.
    const auto storeInvoice = [&](const Case& c) {
        const QString id = kOfflineInvoice.left(18) + QString::number(100 + ++invoiceNumber);
        OrderItems line = storedLine(QString::number(invoiceNumber), QString::fromLatin1(c.price),
                                     QString::number(c.count));
        line.taxDetails->first().taxType = QString::fromLatin1(c.taxType);
        OrderInitResponseModel o;
        o.orderId = id;
        o.displayOrderId = id;
        o.isOnlineOrder = false;
        o.paymentStatus = QStringLiteral("P");
        o.addDate = QStringLiteral("2024-05-12 12:00:00");
        o.orderItemList = QList<OrderItems>{line};
        auto box = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser));
        runTask(box->add(o));
        return id;
    };
    // The taxable amount, the VAT and the refund, in halalas, of a return.
    struct Refund {
        qint64 taxable = 0, vat = 0, total = 0;
        bool operator==(const Refund&) const = default;
    };
    const auto returnUnits = [&](const QString& id, int units) {
        EXPECT_TRUE(runTask(sales->findReturnInvoiceOffline(id)));
        tick(0, QString::number(units));
        runTask(sales->saveRefund(false, QStringLiteral("Spilled")));
        EXPECT_TRUE(failedToasts().isEmpty()) << failedToasts().join(';').toStdString();
        const ReturnRequestModel& r = sales->returnRequest;
        return Refund{qRound64(r.totalTaxableAmt.value_or(0) * 100), qRound64(r.totalTax.value_or(0) * 100),
                      qRound64(r.totalPayableAmt.value_or(0) * 100)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Refund whole = returnUnits(storeInvoice(c), c.count);
        const QString id = storeInvoice(c);
        Refund steps;
        for (int unit = 0; unit < c.count; ++unit) {
            const Refund one = returnUnits(id, 1);
            steps.taxable += one.taxable;
            steps.vat += one.vat;
            steps.total += one.total;
        }
        EXPECT_EQ(steps.taxable, whole.taxable);
        EXPECT_EQ(steps.vat, whole.vat);
        EXPECT_EQ(steps.total, whole.total);
        EXPECT_EQ(whole.taxable + whole.vat, whole.total);
    }
}

// An order paid offline before its stored copy kept what it was charged:
// while its payment's record waits for the upload, that record tells, and
// returning the whole order refunds what was charged, not its price.
TEST_F(SalesReturnsTest, OfflineAnOlderPaidInvoiceIsRefundedWhatItsPaymentRecordCharged) {
    storeOfflineInvoice();
    {
        auto box = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser));
        OrderInitResponseModel o = box->values().front();
        o.totalPayableAmt = 57.5; // 3 x 11.50 and 23.00, VAT inside
        o.netCollectedAmt = 0.0;  // as an offline order was stored before
        runTask(box->put(box->keys().front(), o));
    }
    PaymentRequestModel paid;
    paid.txnRefNo = kOfflineInvoice;
    paid.displayOrderId = kOfflineInvoice;
    paid.amountToBeCollected = 50.0; // 7.50 was taken off in the payment panel
    paid.totalDiscountAmt = QStringLiteral("7.5");
    auto payments = runTask(Crenn().openBox<PaymentRequestModel>(QStringLiteral("pay-init-box") + kUser));
    runTask(payments->add(paid));
    common->isOnline = false;

    ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
    tick(0, QStringLiteral("3"));
    tick(1, QStringLiteral("1"));
    runTask(sales->saveRefund(false, QStringLiteral("Spilled")));
    ASSERT_TRUE(failedToasts().isEmpty()) << failedToasts().join(';').toStdString();
    EXPECT_EQ(sales->returnRequest.totalPayableAmt, 50.0);
    // The stored order itself is left as it was.
    EXPECT_EQ(storedInvoice().netCollectedAmt, BJson(0.0));
}

} // namespace

namespace {

// Every amount at or below the value, of every depth, has at most two
// decimals; rates, quantities and unit prices are not amounts.
void expectReturnHalalas(const BJson& value, const std::string& path, const std::string& key, QStringList& faults) {
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) expectReturnHalalas(v, path + "." + k, k, faults);
        return;
    }
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) expectReturnHalalas(value[i], path + "[" + std::to_string(i) + "]", key, faults);
        return;
    }
    const QString name = QString::fromStdString(key).toLower();
    for (const char* notAmount : {"perc", "qty", "quantity", "rate", "id"})
        if (name.contains(QLatin1String(notAmount))) return;
    if (!value.is_number_float()) return;
    const double cents = value.get<double>() * 100.0;
    if (std::fabs(cents - std::round(cents)) > 1e-6) faults << QString::fromStdString(path + " = " + value.dump());
}

// An offline invoice of a plate priced with its VAT on top (6.30, kept on
// its line as 7.244999999999999 with the VAT) and cheese weighed at 62.50 a
// kg (0.395 kg, 24.6875), returned in two turns: the stored requests, as
// the Sync uploads them, carry whole halalas only, each line's total the
// halalas the invoice charged it (7.24 and 24.69), and the two
// refunds give back, together, what the invoice's rule charges and its VAT.
TEST_F(SalesReturnsTest, OfflineReturnsSendTheHalalasTheInvoiceCharged) {
    common->isOnline = false;
    OrderItems plate = storedLine(QStringLiteral("30"), QStringLiteral("6.30"), QStringLiteral("1"));
    plate.taxDetails->first().taxType = QStringLiteral("E");
    plate.itemTotal = 6.30 * 1.15;
    OrderItems cheese = storedLine(QStringLiteral("31"), QStringLiteral("62.50"), QStringLiteral("0.395"));
    OrderInitResponseModel o;
    o.orderId = kOfflineInvoice;
    o.displayOrderId = kOfflineInvoice;
    o.isOnlineOrder = false;
    o.paymentStatus = QStringLiteral("P");
    o.addDate = QStringLiteral("2024-05-12 12:00:00");
    o.orderItemList = QList<OrderItems>{plate, cheese};
    auto box = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser));
    runTask(box->add(o));

    qint64 back = 0, backVat = 0;
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(kOfflineInvoice)));
        tick(turn, turn == 0 ? QStringLiteral("1") : QStringLiteral("0.395"));
        runTask(sales->saveRefund(false, QStringLiteral("Spilled")));
        ASSERT_TRUE(failedToasts().isEmpty()) << failedToasts().join(';').toStdString();
    }
    const std::vector<ReturnRequestModel> stored = storedReturns();
    ASSERT_EQ(stored.size(), 2u);
    QStringList faults;
    for (const ReturnRequestModel& r : stored) {
        const BJson sent = r.toJson();
        expectReturnHalalas(sent, "return", "", faults);
        back += qRound64(sent["taxInclusiveAmount"].get<double>() * 100);
        backVat += qRound64(sent["totalTax"].get<double>() * 100);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    // 6.30 and its VAT, which the till rounds from the binary 0.945 it
    // holds: 0.94, so the plate was charged 7.24.
    EXPECT_EQ(stored[0].toJson()["returnItems"][0]["taxDetails"][0]["itemTotal"], 7.24);
    EXPECT_EQ(stored[1].toJson()["returnItems"][0]["taxDetails"][0]["itemTotal"], 24.69);
    // One 15 % category of 24.6875 with its VAT inside and 6.30 with it on
    // top: 31.93 with VAT 4.17, reckoned once, as the invoice reckons it.
    EXPECT_EQ(back, 3193);
    EXPECT_EQ(backVat, 417);
}

} // namespace

// Paying the open order against the backend double: the four bodies, what
// follows an online payment and in which order, the offline records read
// back, refusals, lost answers and a second tap.

#include "payment/payment_fixture.h"
#include "support/box_faults.h"

#include "common/controllers/language_controller.h"
#include "common/crenn/sales_boxes.h"
#include "common/services/dio_services.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "support/fault_file_layer.h"
#include "support/file_faults.h"
#include "utils/languages/languages.h"

#include <QTimer>

namespace {

// Gathers the failed toasts in call order as "title / text", so a test can compare the whole list
// and an unexpected second toast fails it too. It holds what was shown since the last
// feedback.clear(), and openOrder() clears at its end.
QStringList failed(const RecordingFeedback& feedback) {
    QStringList out;
    for (const auto& c : feedback.calls())
        if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
    return out;
}

// Expected texts are looked up in the same tables as the till's own, so the comparisons follow
// whatever language the till is using.
QString t(const char* key) {
    return trKey(QString::fromLatin1(key));
}

// ------------------------------------------------------------------ online

TEST_F(PaymentTest, ACashPaymentOnlineSendsTheOrderAndSettlesItInOrder) {
    // This has to come before openOrder(): SetUp emptied the merchant's bill sundries, and the
    // order gets its charges when it is saved. On two teas of 10 the 10 % gives the 2.00 checked
    // as chargeTotal below.
    billServiceCharge();
    openOrder();
    // More than the 23 due and with a third decimal: cash reports what was received, cut to two
    // places, so the body must say 30.0 and neither 23 nor 30.004.
    payment->paymentRequest.amountReceived = 30.004;
    runTask(payment->payInit());

    ASSERT_EQ(requestsTo(kPayPath), 1);
    const Json body = lastBody(kPayPath);
    // The keys are compared as a sequence, so a field that is added, dropped, renamed or moved
    // fails the test, not only a wrong value.
    const std::vector<std::string> keys{"txnRefNo",
                                        "paymentMode",
                                        "netCollectedAmount",
                                        "couponBarcode",
                                        "promoId",
                                        "couponId",
                                        "discountCalcType",
                                        "discountPerc",
                                        "totalDiscountAmt",
                                        "paymentType",
                                        "languageId",
                                        "posTerminalId",
                                        "denominationDetails",
                                        "counterCustId",
                                        "merchantName",
                                        "merchantCrNo",
                                        "merchantTinNo",
                                        "zatcaApiMode",
                                        "companyCodeEncStr",
                                        "branchCodeEncStr",
                                        "merchantAddress",
                                        "txnChannel",
                                        "lineExtensionAmount",
                                        "taxExclusiveAmount",
                                        "taxInclusiveAmount",
                                        "totalTax",
                                        "txnChannelType",
                                        "companyCode",
                                        "branchCode",
                                        "displayOrderId",
                                        "totalTaxAmount",
                                        "totalTaxableAmount",
                                        "isOrderOffline",
                                        "socketCustId",
                                        "pointsRedeem",
                                        "counterCustMobile",
                                        "taxDetails",
                                        "orderItemList",
                                        "allowancesList",
                                        "chargesList",
                                        "allowanceTotal",
                                        "chargeTotal"};
    EXPECT_EQ(keysOf(body), keys) << body.dump();
    const OrderInitResponseModel& order = *sales->orderResponse.data;
    TerminalController* terminal = registered<TerminalController>();
    ASSERT_TRUE(terminal && terminal->currentShift);
    EXPECT_EQ(body["txnRefNo"], orderId().toStdString());
    EXPECT_EQ(body["displayOrderId"], order.displayOrderId->toStdString());
    EXPECT_EQ(body["paymentMode"], "CSH");
    EXPECT_EQ(body["paymentType"], "SINGL");
    EXPECT_EQ(body["netCollectedAmount"], 30.0);
    EXPECT_EQ(body["couponBarcode"], "#");
    EXPECT_EQ(body["discountCalcType"], "");
    EXPECT_EQ(body["discountPerc"], "");
    EXPECT_EQ(body["languageId"], "3");
    EXPECT_EQ(body["posTerminalId"], terminal->terminalId.toStdString());
    // The cashier is checked on the controller's request because the body has no such key, as the
    // list above shows.
    EXPECT_EQ(payment->paymentRequest.cashierId, terminal->currentShift->openingUser);
    EXPECT_EQ(body["txnChannel"], "WIN");
    EXPECT_EQ(body["txnChannelType"], "ON");
    EXPECT_EQ(body["isOrderOffline"], false);
    EXPECT_EQ(body["socketCustId"], "CUST-101");
    EXPECT_EQ(body["merchantTinNo"], "300000000000003");
    EXPECT_EQ(body["companyCode"], auth->companyCode.toStdString());
    EXPECT_EQ(body["companyCodeEncStr"], auth->companyCodeEncr.toStdString());
    // The line as the e-invoice carries it: 10 before tax, 2 of them, 3 of tax.
    ASSERT_EQ(body["orderItemList"].size(), 1u);
    const Json line = body["orderItemList"][0];
    EXPECT_EQ(line["itemDetails"]["itemName"], "Tea");
    EXPECT_EQ(line["itemUnitPrice"], "10.0");
    EXPECT_EQ(line["purchaseCount"], "2");
    EXPECT_EQ(line["taxableAmount"], 20.0);
    EXPECT_EQ(line["totalTax"], 3.0);
    EXPECT_EQ(body["allowanceTotal"], "0.00");
    // The merchant's 10 % service charge on the 20, as the backend billed it.
    EXPECT_EQ(body["chargeTotal"], "2.00");

    // Paid: stored mark, order state, messages and the later steps in order.
    EXPECT_EQ(storedOrder().paymentStatus, "P");
    EXPECT_EQ(storedOrder().paymentComplete, std::optional<bool>(true));
    EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");
    EXPECT_TRUE(payment->isPaymentSuccess);
    EXPECT_FALSE(payment->isPaymentLoading);
    ASSERT_TRUE(payment->paymentResponse.data);
    EXPECT_EQ(payment->paymentResponse.data->txnRefNo, orderId());
    // The backend's e-invoice QR of the paid order and the address of its invoice page.
    const auto eInvoice = qrFields(*payment->paymentResponse.data->zakQrStr);
    // qrFields() keys the payload by tag, so a size of five means five different tags. The
    // seller's tax number under tag 2 is the one sent as merchantTinNo.
    EXPECT_EQ(eInvoice.size(), 5);
    EXPECT_EQ(eInvoice.value(1), "Falcon Grill - Olaya");
    EXPECT_EQ(eInvoice.value(2), "300000000000003");
    EXPECT_TRUE(payment->paymentResponse.data->reportsQrStr->startsWith(backend->baseUrl() + "invoice/"));
    // The socket message arrives some time after payInit() has ended, so it is waited for before
    // anything is counted.
    ASSERT_TRUE(waitUntil([&] { return socketMessages("COUNTER_ORD").size() == 1; }));
    // Counting starts at the mark openOrder() takes last, so both messages came after the payment
    // was opened, and the order's own message must be ahead of the payment's.
    EXPECT_EQ(socketKinds(), QStringList({"ORDER-INIT", "COUNTER_ORD"}));
    // Both sides are compared as dumped text, which fixes the order of the keys and the string
    // form of the value. saleValue is the 23 due, not the 30 received, and paymentModeStr is the
    // untranslated label key.
    const Json expected = {{"msgFor", "COUNTER_ORD"},
                           {"paymentMode", "CSH"},
                           {"paymentModeStr", "cash_label"},
                           {"deliveryTypeSocket", ""},
                           {"deviceIdSocket", auth->deviceId.toStdString()},
                           {"terminalId", terminal->terminalId.toStdString()},
                           {"saleValue", "23.0"},
                           {"tableId", ""}};
    EXPECT_EQ(socketMessages("COUNTER_ORD")[0].dump(), expected.dump());
    // The merchant prints kitchen tickets when the order is made: none now.
    EXPECT_EQ(log, QStringList({"tickets", "dialog", "receipt", "display:PAYORDER"}));
    EXPECT_TRUE(failed(feedback).isEmpty());
}

// The saved order is altered in memory before it is paid, so the expected figures show that the
// body is built from the order response and not from the cart.
TEST_F(PaymentTest, TheRequestCarriesTheLinesSundriesAndTaxSummariesOfTheOrder) {
    openOrder();
    OrderInitResponseModel& order = *sales->orderResponse.data;
    // A line whose taxable price was never stored: 115 with 15 % included.
    OrderItems& line = (*order.orderItemList)[0];
    line.itemPrice = "115";
    line.purchaseCount = "2";
    line.taxDetails->first().taxType = "I";
    // Without a stored price the payment has to work it out: 115 / 1.15 = 100 for one, 200 for the
    // two, and 230 - 200 = 30 of tax. These are the three figures expected of the item below.
    line.taxableUnitPrice.reset();
    line.totalAmount = 230.0;
    TaxDetails summary;
    summary.taxCategory = vat15();
    summary.totalTaxableAmount = 200.0;
    // Two summaries of 30.004 add up to 60.008, which would round to 60.01. The total of 60.0
    // expected below therefore rules out adding the raw figures and rounding at the end.
    summary.totalTaxAmount = 30.004;
    summary.displayTaxAmount = 30.0;
    order.taxDetails = QList<TaxDetails>{summary, summary};
    order.totalTaxableAmt = 400.0;
    auto sundry = [](const char* name, const char* type, double amount, std::optional<TaxCategory> tax) {
        OrderSundries s;
        s.billSundry = BillSundry();
        s.billSundry->sundryType = QString::fromLatin1(type);
        s.billSundryName = QString::fromLatin1(name);
        s.amount = amount;
        s.taxCategory = tax;
        return s;
    };
    // The sundry type picks the list: "S" becomes an allowance, "A" a charge, and "X" lands in
    // neither list nor total. The discount includes its 15 %, so its taxable part is 11.5 / 1.15 =
    // 10. The service has no tax category, so its taxable part stays the full 5.
    order.orderSundries = QList<OrderSundries>{sundry("Discount", "S", 11.5, TaxCategory{15.0, QString("I")}),
                                               sundry("Service", "A", 5.0, std::nullopt),
                                               sundry("Other", "X", 7.0, std::nullopt)};
    // The e-invoice's totals are what is charged: 460 holding the
    // summaries' 60 of VAT.
    payment->paymentRequest.amountToBeCollected = 460.0;
    runTask(payment->payInit());

    const Json body = lastBody(kPayPath);
    const Json item = body["orderItemList"][0];
    EXPECT_EQ(item["itemUnitPrice"], "100.0");
    EXPECT_EQ(item["taxableAmount"], 200.0);
    EXPECT_EQ(item["totalTax"], 30.0);
    // The computed price stays on the order's line.
    EXPECT_NEAR(*sales->orderResponse.data->orderItemList->at(0).taxableUnitPrice, 100.0, 1e-9);
    ASSERT_EQ(body["taxDetails"].size(), 2u);
    EXPECT_EQ(body["taxDetails"][0]["totalTaxAmount"], 30.0);
    EXPECT_EQ(body["lineExtensionAmount"], 400.0);
    EXPECT_EQ(body["taxExclusiveAmount"], 400.0);
    EXPECT_EQ(body["totalTaxableAmount"], 400.0);
    EXPECT_EQ(body["totalTax"], 60.0);
    EXPECT_EQ(body["taxInclusiveAmount"], 460.0);
    EXPECT_EQ(body["allowancesList"].dump(),
              R"([{"billSundryName":"Discount","taxableAmount":10.0,"amount":11.5}])");
    EXPECT_EQ(body["chargesList"].dump(),
              R"([{"billSundryName":"Service","taxableAmount":5.0,"amount":5.0}])");
    EXPECT_EQ(body["allowanceTotal"], "11.50");
    EXPECT_EQ(body["chargeTotal"], "5.00");
}

// Without this controller's setting the cash body says "3", as the first test shows. The language
// is set after the order was saved, so it must be read when the payment is made.
TEST_F(PaymentTest, AnEnglishTillSendsLanguageOne) {
    openOrder();
    // put() hands back the instance already registered when there is one, so the id is set on the
    // returned pointer and not on the object just made.
    auto* language = Registry::instance().put<LanguageController>(new LanguageController());
    language->languageId = LanguageController::kEnglishId;
    runTask(payment->payInit());
    EXPECT_EQ(lastBody(kPayPath)["languageId"], "1");
}

TEST_F(PaymentTest, AnEatInPaymentFreesItsTableAfterTellingTheOtherTerminals) {
    // The fixture lists tables 3 and 4 in that order, so table "4" is the entry at index 1 in the
    // checks below.
    openOrder("eat_in_label", "4");
    sales->orderRequest.tableName = "T4";
    // Saving the eat-in order must have marked the table occupied. Otherwise finding it free after
    // the payment would prove nothing.
    ASSERT_EQ(sales->tableListResponse.data->at(1).occupancyFlag, "Y");
    backend->clearLog();
    runTask(payment->payInit());

    ASSERT_TRUE(waitUntil([&] { return socketMessages("COUNTER_ORD").size() == 1; }));
    const Json message = socketMessages("COUNTER_ORD")[0];
    EXPECT_EQ(message["deliveryTypeSocket"], "EFR");
    EXPECT_EQ(message["tableId"], "4");
    // openOrder() waits for the eat-in order's own ORDER-INIT before it takes the socket mark, so
    // one seen here would have been sent by the payment.
    EXPECT_TRUE(socketMessages("ORDER-INIT").isEmpty());
    EXPECT_EQ(sales->tableListResponse.data->at(1).occupancyFlag, "N");
    EXPECT_EQ(sales->tableListResponse.data->at(0).occupancyFlag, "N");
}

TEST_F(PaymentTest, KitchenTicketsAfterPaymentFollowTheTwoSettings) {
    struct Case {
        qint64 atOrder, afterPayment;
        bool online, printed;
    };
    // Tickets are expected after payment when none are printed at order time and the count after
    // payment is above zero. So 0/1 prints, 1/1 and 1/2 do not because the order already printed
    // them, and 0/0 never does. Being online or offline makes no difference.
    const Case cases[] = {{0, 1, true, true},
                          {1, 1, true, false},
                          {0, 0, true, false},
                          {1, 2, false, false},
                          {0, 1, false, true},
                          {0, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1/%2 %3").arg(c.atOrder).arg(c.afterPayment).arg(c.online).toStdString());
        common->isOnline = c.online;
        // Each round needs a fresh controller, because put() keeps a registered one and
        // openOrder() asserts that its own was taken. The cart is emptied since openOrder()
        // appends to it: a second round would otherwise hold four teas and no longer be 23 due.
        Registry::instance().remove<PaymentController>();
        sales->cartItems.clear();
        log.clear();
        openOrder();
        // The settings are changed between the save and the payment, so they cannot affect the
        // save and are the ones payInit() finds.
        Setting& setting = *auth->merchantDetailsModel.setting;
        setting.categoryPrintCountInPos = c.atOrder;
        setting.categoryPrintCountAfterPaymentInPos = c.afterPayment;
        runTask(payment->payInit());
        EXPECT_TRUE(payment->isPaymentSuccess);
        // "kitchen" is what the payment controller's printCategory() logs. The "tickets" entry
        // comes from the sales side and says nothing about these two settings.
        EXPECT_EQ(log.contains("kitchen"), c.printed) << log.join(",").toStdString();
    }
}

TEST_F(PaymentTest, ABankPaymentTakesTheAmountDueAndTheChosenBrand) {
    openOrder();
    payment->selectedPaymentType = "bank_label";
    payment->selectedPgChargeId = "12";
    payment->paymentRequest.amountReceived = 50.0; // typed cash left over: not what the card takes
    runTask(payment->payInit());

    const Json body = lastBody(kPayPath);
    // The body's keys keep their order, so index 1 is the place right after txnRefNo. The chosen
    // brand goes there.
    EXPECT_EQ(keysOf(body)[1], "pgChargeId");
    EXPECT_EQ(body["pgChargeId"], "12");
    EXPECT_EQ(body["paymentMode"], "BNK");
    EXPECT_EQ(body["netCollectedAmount"], 23.0);
    // A card payment has a body of its own, so fields the cash body requires must be absent here
    // and not merely empty.
    EXPECT_FALSE(body.contains("languageId"));
    EXPECT_FALSE(body.contains("taxExclusiveAmount"));
    // No change is given on a card. Working from the typed 50 would leave a balance of 27.
    EXPECT_EQ(payment->paymentRequest.amountBalance, std::optional<double>(0.0));
    EXPECT_EQ(storedOrder().paymentStatus, "P");
}

// The limit is a string and is compared with the amount due before anything is sent. A refusal
// must leave the order open, unpaid and ready for another try on the same controller.
TEST_F(PaymentTest, ACreditPaymentWithinTheLimitIsSentAndOneAboveItIsRefused) {
    openOrder();
    payment->selectedPaymentType = "credit_label";
    payment->paymentRequest.creditorAccount = "ACC-7";
    // 20 is below the 23 due, and "twenty" is not a number. A limit that cannot be read must
    // refuse the payment just as one that is too low does, and must not count as no limit.
    for (const char* limit : {"20", "twenty"}) {
        SCOPED_TRACE(limit);
        feedback.clear();
        payment->paymentRequest.creditCustomerLimit = QString::fromLatin1(limit);
        runTask(payment->payInit());
        EXPECT_EQ(requestsTo(kPayPath), 0);
        EXPECT_EQ(failed(feedback),
                  QStringList({t("mismatch_label") + " / " + t("amount_should_not_be_exceed_label")}));
        EXPECT_FALSE(payment->isPaymentLoading);
        EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");
        EXPECT_NE(storedOrder().paymentStatus, "P");
    }

    // A limit equal to the amount due is still enough, so the refusal starts only above it.
    payment->paymentRequest.creditCustomerLimit = "23";
    payment->paymentRequest.amountReceived = 23.0;
    runTask(payment->payInit());
    ASSERT_EQ(requestsTo(kPayPath), 1);
    const Json body = lastBody(kPayPath);
    EXPECT_EQ(keysOf(body)[1], "creditorAccount");
    EXPECT_EQ(body["creditorAccount"], "ACC-7");
    EXPECT_EQ(body["paymentMode"], "CRD");
    EXPECT_EQ(storedOrder().paymentStatus, "P");
}

// The cashier enters the card parts and the total received. The cash part is what remains, 100 -
// 60 = 40, and is appended after the card parts with no charge id.
TEST_F(PaymentTest, ASplitPaymentAddsTheCashPartToTheCardParts) {
    openOrder();
    payment->selectedPaymentType = "multiple_label";
    payment->selectedPgChargeId = "11";
    payment->paymentRequest.multiple = true;
    payment->paymentRequest.amountReceived = 100.0;
    payment->paymentRequest.orderPaymentSplit =
        QList<OrderPaymentSplit>{{QString("BNK"), QString("60.0"), QString("11")}};
    runTask(payment->payInit());

    const Json body = lastBody(kPayPath);
    EXPECT_EQ(body["paymentMode"], "MULTI");
    EXPECT_EQ(body["paymentType"], "MULTI");
    // Amounts in the split are strings with one decimal, and the cash part carries an explicit
    // null for pgChargeId, so the text of the whole list is compared.
    EXPECT_EQ(body["orderPaymentSplit"].dump(),
              R"([{"paymentMode":"BNK","paymentAmount":"60.0","pgChargeId":"11"},)"
              R"({"paymentMode":"CSH","paymentAmount":"40.0","pgChargeId":null}])");
    EXPECT_EQ(storedOrder().paymentStatus, "P");
}

// ---------------------------------------------------------------- failures

TEST_F(PaymentTest, ARefusedPaymentLeavesTheOrderToBePaidAgain) {
    openOrder();
    backend->state()["paymentInitFailure"] = "refuse";
    runTask(payment->payInit());
    // The title is the till's own label, while the text is the backend's message passed on as it
    // came.
    EXPECT_EQ(failed(feedback), QStringList({t("error_label") + " / The payment was refused"}));
    EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");
    EXPECT_FALSE(payment->isPaymentSuccess);
    EXPECT_FALSE(payment->isPaymentLoading);
    EXPECT_NE(storedOrder().paymentStatus, "P");
    // An empty log means that no dialog, receipt, ticket or display step ran for the refused
    // payment.
    EXPECT_TRUE(log.isEmpty());
    // Lets anything already queued run first, so that a message about to go out would be seen by
    // the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(socketMessages("COUNTER_ORD").isEmpty());

    // Clearing the failure lets the same controller pay the same order again. The request log was
    // not cleared in between, so the count of 2 covers both tries.
    backend->state()["paymentInitFailure"] = nullptr;
    runTask(payment->payInit());
    EXPECT_EQ(requestsTo(kPayPath), 2);
    EXPECT_EQ(storedOrder().paymentStatus, "P");
}

// The cash part is derived and added while the body is made. If the first try left it in the
// request's split list, the second body would carry it twice, so the second body must equal what a
// first try sends.
TEST_F(PaymentTest, ASplitPaymentPaidAgainAfterARefusalSendsItsCashPartOnce) {
    openOrder();
    // The split is sent although the selected kind is cash: here the request's multiple flag is
    // what asks for it.
    payment->selectedPaymentType = "cash_label";
    payment->selectedPgChargeId = "11";
    payment->paymentRequest.multiple = true;
    payment->paymentRequest.amountReceived = 100.0;
    payment->paymentRequest.orderPaymentSplit =
        QList<OrderPaymentSplit>{{QString("BNK"), QString("60.0"), QString("11")}};
    backend->state()["paymentInitFailure"] = "refuse";
    runTask(payment->payInit());
    ASSERT_FALSE(payment->isPaymentSuccess);

    backend->state()["paymentInitFailure"] = nullptr;
    runTask(payment->payInit());
    ASSERT_EQ(requestsTo(kPayPath), 2);
    const QString parts = R"([{"paymentMode":"BNK","paymentAmount":"60.0","pgChargeId":"11"},)"
                          R"({"paymentMode":"CSH","paymentAmount":"40.0","pgChargeId":null}])";
    EXPECT_EQ(QString::fromStdString(lastBody(kPayPath)["orderPaymentSplit"].dump()), parts);
    EXPECT_EQ(storedOrder().paymentStatus, "P");
}

// When the answer is lost the till cannot tell whether the money was taken. The next tap must
// therefore ask for the order's details first and send a payment only if the backend does not have
// one.
TEST_F(PaymentTest, ALostAnswerIsShownAsUnknownAndTheOrderIsCheckedBeforeItIsPaidAgain) {
    struct Case {
        const char* failure;
        bool taken; // the backend took the payment before the answer was lost
    };
    const Case cases[] = {{"lost", true}, {"server", false}, {"slow", false}, {"cutoff", false}};
    // Short limits keep the "slow" case from holding up the test. The fixture's TearDown puts the
    // normal ones back.
    DioServices::setTimeouts(std::chrono::seconds(5), std::chrono::milliseconds(400));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        Registry::instance().remove<PaymentController>();
        sales->cartItems.clear();
        log.clear();
        openOrder();
        backend->state()["paymentInitFailure"] = c.failure;
        runTask(payment->payInit());
        // A broken connection also brings the client's own no-connection notice.
        ASSERT_FALSE(failed(feedback).isEmpty());
        EXPECT_EQ(failed(feedback).last(), t("error_label") + " / " + t("payment_status_unknown_label"));
        EXPECT_FALSE(payment->isPaymentLoading);
        EXPECT_FALSE(payment->isPaymentSuccess);
        EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");

        backend->state()["paymentInitFailure"] = nullptr;
        feedback.clear();
        // The counts below are about the second tap alone, so the requests of the first are
        // dropped here.
        backend->clearLog();
        runTask(payment->payInit());
        EXPECT_EQ(requestsTo(kDetailsPath), 1);
        // After "lost" the details show the order paid, and a second payment would charge it
        // twice. In the other cases the backend took nothing, so exactly one payment follows the
        // check.
        EXPECT_EQ(requestsTo(kPayPath), c.taken ? 0 : 1);
        EXPECT_EQ(storedOrder().paymentStatus, "P");
        EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");
        EXPECT_TRUE(failed(feedback).isEmpty());
        if (c.taken) {
            // Finding the order already paid is good news after a lost answer, so it is a success
            // toast here. Paying a known paid order again shows the same text as a failure.
            EXPECT_EQ(successToasts(),
                      QStringList({t("success_label") + " / " + t("order_already_paid_label")}));
        }
        // The flag tells whether this tap made a payment, not whether the order is paid. It stays
        // false when the check alone settled the order.
        EXPECT_EQ(payment->isPaymentSuccess, !c.taken);
        EXPECT_FALSE(payment->isPaymentLoading);
    }
    // Both languages say it.
    const auto tables = Languages::keys();
    // value() gives an empty string for a key a table lacks, so the checks below catch a missing
    // entry, and the comparison catches an English text copied into the Arabic table.
    const QString en = tables["en_EN"].value("payment_status_unknown_label");
    const QString ar = tables["ar_SA"].value("payment_status_unknown_label");
    EXPECT_FALSE(en.isEmpty());
    EXPECT_FALSE(ar.isEmpty());
    EXPECT_NE(en, ar);
    EXPECT_FALSE(tables["ar_SA"].value("order_already_paid_label").isEmpty());
}

TEST_F(PaymentTest, APaymentThatCannotReachTheBackendIsKnownUnpaidAndIsTakenOfflineNext) {
    // Nothing was sent, so the outcome is known: the order is unpaid, the
    // till is offline at once and the next tap pays on the offline road.
    driveConnectivity();
    openOrder();
    backend->refuseHttp(true);
    // The till's idle connection, closed under it, is found closed first: a
    // payment sent on it could not tell whether the backend took it.
    EXPECT_FALSE(runTask(DioServices::probeBackend()));
    runTask(payment->payInit());
    EXPECT_FALSE(common->isOnline);
    ASSERT_FALSE(failed(feedback).isEmpty());
    EXPECT_EQ(failed(feedback).last(), t("error_label") + " / " + t("server_unreachable_label"));
    // All the toasts are searched, not just the last, because the cashier must not be told of an
    // unknown outcome at any point when the outcome is known.
    EXPECT_FALSE(failed(feedback).join(" ").contains(t("payment_status_unknown_label")));
    EXPECT_FALSE(payment->isPaymentSuccess);
    EXPECT_FALSE(payment->isPaymentLoading);
    EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");
    EXPECT_NE(storedOrder().paymentStatus, "P");

    feedback.clear();
    runTask(payment->payInit());
    EXPECT_TRUE(payment->isPaymentSuccess);
    // The order was made online, yet its payment is marked "OFF" because the till is offline by
    // now. The opposite does not hold: an order made offline stays on the offline road once the
    // network is back.
    EXPECT_EQ(payment->paymentRequest.txnChannelType, "OFF");
    EXPECT_TRUE(failed(feedback).isEmpty()) << failed(feedback).join(" | ").toStdString();
    backend->refuseHttp(false);
}

TEST_F(PaymentTest, AnOrderStillUnknownIsNotPaidAgain) {
    openOrder();
    // This fault leaves the first outcome unknown, so the next tap has to check the order before
    // paying.
    backend->state()["paymentInitFailure"] = "server";
    runTask(payment->payInit());
    backend->state()["paymentInitFailure"] = nullptr;
    // The check itself now fails with a 502. A failed check says nothing about the order, so it
    // must not be read as "not paid".
    backend->route("POST", kDetailsPath, [](const TestBackend::Request&) {
        return TestBackend::Reply::json(TestBackend::Json{{"message", "down"}}, 502);
    });
    backend->clearLog();
    feedback.clear();
    runTask(payment->payInit());
    // The till sends no payment while it is in doubt, shows the same unknown-status toast again
    // and lets go of the loading flag, so the cashier can try later.
    EXPECT_EQ(requestsTo(kPayPath), 0);
    EXPECT_EQ(failed(feedback), QStringList({t("error_label") + " / " + t("payment_status_unknown_label")}));
    EXPECT_FALSE(payment->isPaymentLoading);
}

// The backend reported success, so the payment was taken even though its details cannot be read.
// Treating this as a failure would invite a second charge.
TEST_F(PaymentTest, ASuccessWithAnUnreadableResultCountsAsPaid) {
    openOrder();
    backend->state()["paymentInitFailure"] = "unreadable";
    runTask(payment->payInit());
    EXPECT_TRUE(payment->isPaymentSuccess);
    EXPECT_EQ(storedOrder().paymentStatus, "P");
    EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");
    ASSERT_TRUE(payment->paymentResponse.data);
    // With nothing readable in the answer, the result still has to name the order it belongs to.
    EXPECT_EQ(payment->paymentResponse.data->txnRefNo, orderId());
    EXPECT_TRUE(failed(feedback).isEmpty());
}

TEST_F(PaymentTest, ASecondTapWhileAPaymentRunsIsIgnored) {
    openOrder();
    backend->route("POST", kPayPath, [](const TestBackend::Request&) {
        TestBackend::Reply r = TestBackend::Reply::fail("held");
        // A held reply is not sent until releaseHeld(), which keeps the first payment in flight
        // while the second tap is made.
        r.held = true;
        return r;
    });
    // The coroutine runs at once up to its first suspension, so the loading flag is already set
    // when this call returns, and the second call finds it.
    auto first = payment->payInit();
    EXPECT_TRUE(payment->isPaymentLoading);
    auto second = payment->payInit();
    // The second tap ends at once, without a call of its own.
    EXPECT_TRUE(second.isReady());
    // The request must have reached the backend before held replies are released, or there would
    // be none to release and the first payment would keep waiting.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kPayPath) >= 1; }));
    backend->releaseHeld();
    runTask(std::move(first));
    // The released reply is a failure, which is enough here: what counts is that one request was
    // sent and the loading flag was cleared.
    EXPECT_EQ(requestsTo(kPayPath), 1);
    EXPECT_FALSE(payment->isPaymentLoading);
}

// ----------------------------------------------------------------- offline

TEST_F(PaymentTest, AnOfflinePaymentIsStoredWithItsOwnQrAndSendsNothing) {
    // The till goes offline before the order is saved, which makes it an offline order. The
    // payment later follows that mark and not the state of the network.
    common->isOnline = false;
    // A fixed clock makes the stored addDate predictable: it must be 2026-12-15.
    common->clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(13, 5, 0)); };
    openOrder();
    ASSERT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(false));
    // Made offline, the order is paid offline even when the network is back.
    common->isOnline = true;
    payment->selectedPaymentType = "bank_label";
    payment->selectedPgChargeId = "11";
    runTask(payment->payInit());

    EXPECT_EQ(requestsTo(kPayPath), 0);
    EXPECT_TRUE(payment->isPaymentSuccess);
    EXPECT_FALSE(payment->isPaymentLoading);
    EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");
    const auto results = stored<PaymentResponseModel>("pay-box");
    ASSERT_EQ(results.size(), 1);
    const PaymentResponseModel& r = results[0];
    EXPECT_EQ(r.txnRefNo, orderId());
    EXPECT_EQ(r.paymentAmount, std::optional<double>(23.0)); // the card takes the amount due
    EXPECT_EQ(r.paymentMode, "BNK");
    EXPECT_EQ(r.paymentType, "SINGL");
    EXPECT_EQ(r.addDate, "2026-12-15");
    EXPECT_EQ(r.status, "P");
    EXPECT_EQ(r.pgResponseCode, "00");
    // An offline payment has no invoice page on the backend, so this text is empty rather than
    // absent.
    EXPECT_EQ(r.reportsQrStr, "");
    const auto qr = qrFields(*r.zakQrStr);
    EXPECT_EQ(qr.value(1), auth->merchantName);
    EXPECT_EQ(qr.value(2), "300000000000003");
    // The total inside the QR is text with two decimals, unlike the stored paymentAmount, which is
    // the number 23.0.
    EXPECT_EQ(qr.value(4), "23.00");
    // The result kept on the controller must carry the same QR as the stored record, so that what
    // is shown now and what is read back later agree.
    EXPECT_EQ(payment->paymentResponse.data->zakQrStr, r.zakQrStr);

    // Requests are kept in a box per user, while the results box has one name for all users.
    const auto requests = stored<PaymentRequestModel>("pay-init-box" + auth->userId);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].txnRefNo, orderId());
    EXPECT_EQ(requests[0].txnChannelType, "OFF");
    EXPECT_EQ(requests[0].pgChargeId, "11");
    // The status is stored as translated text, so it depends on the language at the time of
    // payment. The numeric code beside it does not.
    EXPECT_EQ(requests[0].status, t("not_uploaded_label"));
    EXPECT_EQ(requests[0].statusCode, std::optional<qint64>(0));
    EXPECT_EQ(requests[0].isOrderOffline, std::optional<bool>(true));
    EXPECT_EQ(storedOrder().paymentStatus, "P");

    // Pending events are run first so that a message already queued would show. An offline payment
    // must send none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(socketMessages("COUNTER_ORD").isEmpty());
    // The paid order's own lines are routed to the kitchen printers first.
    EXPECT_EQ(log, QStringList({"tickets", "dialog", "receipt", "display:PAYORDER"}));
}

TEST_F(PaymentTest, AnOfflineSellerWithoutANameTakesTheArabicOneAndWithNeitherNothingIsStored) {
    common->isOnline = false;
    openOrder();
    // An empty name counts as missing, so the QR's seller field falls back to the Arabic name.
    auth->merchantName = "";
    auth->merchantNameArabic = "مشويات الصقر";
    runTask(payment->payInit());
    ASSERT_TRUE(payment->paymentResponse.data);
    EXPECT_EQ(qrFields(*payment->paymentResponse.data->zakQrStr).value(1), "مشويات الصقر");

    Registry::instance().remove<PaymentController>();
    sales->cartItems.clear();
    openOrder();
    // The save routed the order's kitchen tickets; the payment adds nothing.
    log.clear();
    // With both names empty there is no seller to put in the QR, so the payment must fail before
    // it stores anything.
    auth->merchantNameArabic = "";
    runTask(payment->payInit());
    EXPECT_EQ(failed(feedback), QStringList({t("error_label") + " / " + t("failed_label")}));
    EXPECT_FALSE(payment->isPaymentLoading);
    EXPECT_FALSE(payment->isPaymentSuccess);
    // The one result and one request found here belong to the first payment of this test. The
    // failed one added nothing to either box.
    EXPECT_EQ(stored<PaymentResponseModel>("pay-box").size(), 1);
    EXPECT_EQ(stored<PaymentRequestModel>("pay-init-box" + auth->userId).size(), 1);
    EXPECT_NE(storedOrder().paymentStatus, "P");
    EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");
    EXPECT_TRUE(log.isEmpty());
}

#ifdef Q_OS_UNIX
// An offline payment that the file system refuses names the reason in the
// failed toast; nothing is stored and the order stays unpaid.
TEST_F(PaymentTest, AnOfflinePaymentTheFileSystemRefusesNamesTheReason) {
    common->isOnline = false;
    openOrder();
    {
        // The order is saved before the limit applies, so only the payment's own writes are
        // refused. The limit ends with this block, before the boxes are read back.
        FileSizeLimit limit(0); // no file may grow
        runTask(payment->payInit());
    }
    EXPECT_EQ(failed(feedback), QStringList({t("error_label") + " / " + t("file_too_large_label")}));
    // Spelling the text out also pins the wording: a lookup alone would pass even if the table
    // lacked the key.
    EXPECT_EQ(t("file_too_large_label"), "أحد الملفات كبير جدًا");
    EXPECT_FALSE(payment->isPaymentSuccess);
    EXPECT_TRUE(stored<PaymentResponseModel>("pay-box").empty());
    EXPECT_TRUE(stored<PaymentRequestModel>("pay-init-box" + auth->userId).empty());
    EXPECT_NE(storedOrder().paymentStatus, "P");
}
#endif

TEST_F(PaymentTest, AnOrderThatHasAPaymentIsNotPaidAgainOnlineOrOffline) {
    struct Case {
        const char* what;
        bool online;
    } cases[] = {{"online", true}, {"offline", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Registry::instance().remove<PaymentController>();
        sales->cartItems.clear();
        // The network state is set before the order is opened, so the order and its first payment
        // go down the same road in each round.
        common->isOnline = c.online;
        openOrder();
        runTask(payment->payInit());
        ASSERT_TRUE(payment->isPaymentSuccess);
        // The three counts are taken after the first payment and serve as the baseline: paying
        // again must change none of them.
        const int paidOnline = requestsTo(kPayPath);
        const qsizetype results = stored<PaymentResponseModel>("pay-box").size();
        const qsizetype requests = stored<PaymentRequestModel>("pay-init-box" + auth->userId).size();

        // The cashier pays the same order again, and an offline result is
        // asked for it directly.
        feedback.clear();
        log.clear();
        runTask(payment->payInit());
        // The offline result is asked for directly, without payInit() in front, so it needs a
        // guard of its own. It returns false and shows its own toast, which is why two equal
        // refusals are expected.
        EXPECT_FALSE(runTask(payment->generatePayinitResponse()));
        const QString refused = t("error_label") + " / " + t("order_already_paid_label");
        EXPECT_EQ(failed(feedback), QStringList({refused, refused}));
        EXPECT_EQ(requestsTo(kPayPath), paidOnline);
        EXPECT_EQ(stored<PaymentResponseModel>("pay-box").size(), results);
        EXPECT_EQ(stored<PaymentRequestModel>("pay-init-box" + auth->userId).size(), requests);
        EXPECT_FALSE(payment->isPaymentLoading);
        EXPECT_TRUE(log.isEmpty());
    }

    // An order the backend reports paid ("P") is refused before anything is sent.
    Registry::instance().remove<PaymentController>();
    sales->cartItems.clear();
    common->isOnline = true;
    openOrder();
    // Only the copy in memory is marked paid here, with no payment made on this till. That mark
    // alone must be enough to stop the payment before a request goes out.
    sales->orderResponse.data->paymentStatus = QStringLiteral("P");
    runTask(payment->payInit());
    EXPECT_EQ(failed(feedback), QStringList({t("error_label") + " / " + t("order_already_paid_label")}));
    EXPECT_EQ(requestsTo(kPayPath), 0);
}

TEST_F(PaymentTest, AnOfflinePaymentIsStoredWholeOrNotAtAllWhenAWriteFailsOrOnlySeemsTo) {
    // A write that fails leaves nothing; a paid mark that reaches the disk
    // while the store reports a failure is taken back with the records, so
    // the cashier's toast and the boxes agree.
    const struct {
        const char* name;
        bool written;
    } cases[] = {{"the request write fails", false}, {"the paid mark is written, failure reported", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Registry::instance().remove<PaymentController>();
        sales->cartItems.clear();
        common->isOnline = false;
        openOrder();
        const QString user = auth->userId;
        // The two boxes hold different model types, so both are brought to their common base,
        // which the fault helpers work on.
        BoxBaseImpl& box =
            c.written ? static_cast<BoxBaseImpl&>(*runTask(Crenn().openBox<OrderInitResponseModel>("orderinit" + user)))
                      : *runTask(Crenn().openBox<PaymentRequestModel>("pay-init-box" + user));
        const qsizetype results = stored<PaymentResponseModel>("pay-box").size();
        const qsizetype requests = stored<PaymentRequestModel>("pay-init-box" + user).size();
        // With the first fault the paid mark reaches the disk and the store still reports a
        // failure. With the second the write of the request itself fails.
        if (c.written) failCompactionAfterWrites(box);
        else failWrites(box);
        runTask(payment->payInit());
        // The fault is lifted before anything is read back or recovered, and each kind has its own
        // way of being undone.
        if (c.written) healWrites(box);
        else box.backend().sync().gate = {};

        // The outcome is read from the stored order and not fixed in advance. Whichever way it
        // went, the success flag, the toast and both boxes have to tell the same story.
        const bool paid = storedOrder().paymentStatus == QLatin1String("P");
        EXPECT_EQ(payment->isPaymentSuccess, paid);
        if (!paid) {
            EXPECT_EQ(failed(feedback), QStringList({t("error_label") + " / " + t("failed_label")}));
        }
        EXPECT_FALSE(payment->isPaymentLoading);
        // What the cashier was told holds, also once the start-up pass has
        // run (a take-back the failing disk stopped is finished there).
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(storedOrder().paymentStatus == QLatin1String("P"), paid);
            EXPECT_EQ(stored<PaymentResponseModel>("pay-box").size(), results + (paid ? 1 : 0));
            EXPECT_EQ(stored<PaymentRequestModel>("pay-init-box" + user).size(), requests + (paid ? 1 : 0));
            runTask(recoverSaleSteps());
        }
        // Zero means no step was left to finish or take back, so recovery has settled and running
        // it again changes nothing.
        EXPECT_EQ(runTask(recoverSaleSteps()), 0);
    }
}

// The store of the till on a file layer in memory for one test: boxes
// opened from here on live there; the real files come back at the end.
class PaymentDeviceLayer {
public:
    // Boxes already open still belong to the previous file layer, so they are closed before the
    // layer is swapped. The store is then started on the new home.
    explicit PaymentDeviceLayer(const QString& home) {
        runTask(Crenn().closeAll());
        Crenn().setFileLayer(layer);
        Crenn().init(home);
    }
    // The order matters: a flush still held would keep closing the boxes from finishing, so
    // flushes are released first. The real layer returns only once no box uses the one in memory.
    ~PaymentDeviceLayer() {
        layer->releaseFlushes();
        runTask(Crenn().closeAll());
        Crenn().setFileLayer(FileLayer::real());
    }
    // Mirrors how the store names a box's file, so that a test can ask the layer about that file's
    // bytes.
    QString boxPath(const QString& box) const { return *Crenn().homePath() + "/" + box + ".crenn"; }
    // Shared with the store, which is given the same pointer. The initialiser runs before the
    // constructor's body, so the layer exists when it is handed over.
    std::shared_ptr<FaultFileLayer> layer = std::make_shared<FaultFileLayer>(15);
};

// Wraps payInit() so that a test can start it, go on and poll the flag in waitUntil(). The
// coroutine keeps the bare pointers, so the controller and the flag must outlive it.
QCoro::Task<> payAndNote(PaymentController* payment, bool* done) {
    co_await payment->payInit();
    *done = true;
}

// An offline cash payment shows its success dialog only once its records
// are on the device: while each flush is held on the store's worker the
// event loop goes on and no dialog shows; the last one released shows it,
// with the result, the request, the paid mark and the cleared intent flushed.
TEST_F(PaymentTest, AnOfflinePaymentShowsItsSuccessOnlyAfterItsRecordsAreFlushed) {
    // This must be made before openOrder(), so that the order's boxes are opened on the layer in
    // memory.
    PaymentDeviceLayer device(dir.filePath(QStringLiteral("device")));
    common->isOnline = false;
    openOrder();
    const QString user = auth->userId;
    // Flushes are held only from here on. Had they been held earlier, saving the order would have
    // waited on them as well.
    device.layer->holdFlushes();
    int held = device.layer->flushesHeldSoFar();
    bool done = false;
    QCoro::Task<> paying = payAndNote(payment, &done);
    int flushes = 0;
    // Each round waits until the payment has ended or one more flush is held. The held count is a
    // running total, so held is raised by one per round to recognise the next flush.
    for (;;) {
        ASSERT_TRUE(waitUntil([&] { return done || device.layer->flushesHeldSoFar() > held; }));
        if (done) break;
        ++held;
        ++flushes;
        bool fired = false;
        // The zero timer can fire only if the event loop turns, so this shows that the payment
        // does not block the main thread while its flush waits.
        QTimer::singleShot(0, [&fired] { fired = true; });
        ASSERT_TRUE(waitUntil([&] { return fired; }));
        EXPECT_FALSE(log.contains("dialog")) << "flush " << flushes;
        EXPECT_FALSE(payment->isPaymentSuccess);
        device.layer->releaseOneFlush();
    }
    // The intent, the result, the request, the paid mark, the intent cleared.
    EXPECT_GE(flushes, 5);
    EXPECT_EQ(log, QStringList({"tickets", "dialog", "receipt", "display:PAYORDER"}));
    EXPECT_TRUE(payment->isPaymentSuccess);
    for (const QString& box : {SalesBoxes::paymentResults(), SalesBoxes::paymentRequests(user),
                               SalesBoxes::orders(user), SalesBoxes::saleSteps()}) {
        EXPECT_TRUE(device.layer->flushedExists(device.boxPath(box))) << box.toStdString();
        // Equal bytes mean that everything written to the box has also been flushed, so nothing of
        // the payment would be lost if the till stopped now.
        EXPECT_EQ(device.layer->flushedBytes(device.boxPath(box)), device.layer->bytes(device.boxPath(box)))
            << box.toStdString();
    }
}

// A payment whose records' flush fails, at each of its flushes in turn,
// shows the failed toast, is not reported and leaves nothing of itself, also
// once the start-up pass has run; the cashier pays again, and the payment
// that then succeeds is still there after the next start-up pass.
TEST_F(PaymentTest, AnOfflinePaymentWhoseFlushFailsIsNotReportedAndCanBeRetried) {
    PaymentDeviceLayer device(dir.filePath(QStringLiteral("device")));
    common->isOnline = false;
    const QString user = auth->userId;
    // Results of earlier rounds stay in the box, so they are counted per order and not by the size
    // of the box.
    const auto resultsOf = [&](const QString& orderId) {
        int n = 0;
        for (const PaymentResponseModel& r : stored<PaymentResponseModel>(SalesBoxes::paymentResults()))
            n += r.txnRefNo == orderId;
        return n;
    };
    // The five values follow the five flushes of a payment in turn: 0 fails the intent, 1 the
    // result, 2 the request, 3 the paid mark and 4 the clearing of the intent.
    for (int failAt = 0; failAt < 5; ++failAt) {
        SCOPED_TRACE("the flush that fails: " + std::to_string(failAt));
        Registry::instance().remove<PaymentController>();
        sales->cartItems.clear();
        log.clear();
        openOrder();
        // Each round ends with a successful payment that adds one request, so the baseline is
        // taken anew every time.
        const qsizetype requests = stored<PaymentRequestModel>(SalesBoxes::paymentRequests(user)).size();
        device.layer->holdFlushes();
        int held = device.layer->flushesHeldSoFar();
        bool done = false;
        QCoro::Task<> paying = payAndNote(payment, &done);
        // Steps up to the chosen flush and leaves it held. With failAt at 2, points 0 and 1 are
        // released one by one and the loop ends while the third flush waits.
        for (int point = 0;; ++point) {
            ASSERT_TRUE(waitUntil([&] { return done || device.layer->flushesHeldSoFar() > held; }));
            ASSERT_FALSE(done) << "the payment ended before flush " << point;
            ++held;
            if (point == failAt) break;
            // One at a time: on a busy machine the next flush may already
            // wait beside this one, and releasing both would let the payment
            // pass a point this loop has not counted.
            device.layer->releaseOneFlush();
        }
        // The failure is set up while the chosen flush is still held, so that flush is the one to
        // fail. Releasing all of them afterwards lets the later ones through, including those
        // needed to take the payment back.
        device.layer->failNextFlush();
        device.layer->releaseFlushes();
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(failed(feedback), QStringList({t("error_label") + " / " + t("failed_label")}));
        EXPECT_FALSE(payment->isPaymentSuccess);
        EXPECT_FALSE(payment->isPaymentLoading);
        EXPECT_FALSE(log.contains("dialog"));
        // The failed payment must have left nothing both right away and after recovery. Otherwise
        // a record could come back at the next start for an order the cashier was told is unpaid.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(resultsOf(orderId()), 0);
            EXPECT_EQ(stored<PaymentRequestModel>(SalesBoxes::paymentRequests(user)).size(), requests);
            EXPECT_NE(storedOrder().paymentStatus, "P");
            runTask(recoverSaleSteps());
        }

        feedback.clear();
        // Pays the same order again on the same controller, now with flushes no longer held or
        // failing.
        runTask(payment->payInit());
        EXPECT_TRUE(failed(feedback).isEmpty());
        EXPECT_TRUE(payment->isPaymentSuccess);
        // Recovery runs before the counts, since it must find nothing to do and must not mistake
        // the finished payment for one to take back.
        EXPECT_EQ(runTask(recoverSaleSteps()), 0);
        EXPECT_EQ(resultsOf(orderId()), 1);
        EXPECT_EQ(stored<PaymentRequestModel>(SalesBoxes::paymentRequests(user)).size(), requests + 1);
        EXPECT_EQ(storedOrder().paymentStatus, "P");
    }
}

// ------------------------------------------------------------- controller

TEST_F(PaymentTest, EachPaymentStartsFromTheCashKindWithEmptyEntriesOnTheSameController) {
    openOrder();
    EXPECT_EQ(payment->currencyResponse.data->size(), auth->currencyList.size());
    // Fills the kind, the entries and the last result as an earlier payment could have left them,
    // so that each check after the reset has something to detect.
    payment->selectedPaymentType = "bank_label";
    payment->cashAmountController = "50";
    payment->bankAmountController = "10";
    payment->couponCodeController = "C1";
    payment->discountController = "5";
    payment->multipleCashAmount = 7;
    payment->paymentRequest.amountReceived = 9;
    PaymentResponseModel last;
    last.txnRefNo = "ORD-1";
    payment->paymentResponse.data = last;

    // The merchant has no card brands.
    backend->route("POST", "api/auth/erp/master/pg-brands/list", [](const TestBackend::Request&) {
        return TestBackend::Reply::ok(TestBackend::Json::array());
    });
    // Making payment again registers a controller: the one there is kept.
    auto* again = new RecordingPayment();
    EXPECT_EQ(Registry::instance().put<PaymentController>(again), payment);
    runTask(payment->paymentinitialisation());
    EXPECT_EQ(payment->selectedPaymentType, "cash_label");
    EXPECT_TRUE(payment->cashAmountController.isEmpty());
    EXPECT_TRUE(payment->bankAmountController.isEmpty());
    EXPECT_TRUE(payment->couponCodeController.isEmpty());
    EXPECT_TRUE(payment->discountController.isEmpty());
    EXPECT_EQ(payment->multipleCashAmount, 0);
    EXPECT_EQ(payment->paymentRequest.amountReceived, 0);
    // The reset empties the entries but leaves the last payment's result in place.
    EXPECT_EQ(payment->paymentResponse.data->txnRefNo, "ORD-1");
    // No card brands: the bank tile is off.
    EXPECT_EQ(payment->paymentTypeDisabled, QList<bool>({false, true, false, false, false}));
}

// An inclusive amount is divided by 1 plus the rate, so 115 at 15 % gives 115 / 1.15 = 100.
// Without a rate, with another tax type or with no category at all, the amount comes back
// unchanged.
TEST(PaymentTaxableAmount, AnInclusiveCategoryTakesItsTaxOut) {
    PaymentController payment;
    EXPECT_DOUBLE_EQ(runTask(payment.calculateTaxableAmount(TaxCategory{15.0, QString("I")}, 115.0)), 100.0);
    EXPECT_DOUBLE_EQ(runTask(payment.calculateTaxableAmount(TaxCategory{std::nullopt, QString("I")}, 50.0)),
                     50.0);
    EXPECT_DOUBLE_EQ(runTask(payment.calculateTaxableAmount(TaxCategory{15.0, QString("S")}, 115.0)), 115.0);
    EXPECT_DOUBLE_EQ(runTask(payment.calculateTaxableAmount(std::nullopt, 115.0)), 115.0);
}

} // namespace

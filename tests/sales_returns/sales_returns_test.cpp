// The return engine: the checks of the ticked lines, the credit-note request
// as the backend double receives it, the online save with the credit note's
// details and print, and the offline save into the user's boxes.

#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using BJson = TestBackend::Json;

const QString kUser = QStringLiteral("501");
const QString kReturnPath = QStringLiteral("api/auth/erp/counter/return");
const QString kDetailsPath = QStringLiteral("api/auth/erp/counter/return/details");
const QString kOfflineInvoice = QStringLiteral("20240512120000070221");

// Prints are recorded: (isTerminal, isReturn) of each.
class PrintRecordingCommon : public CommonController {
public:
    QList<QPair<bool, bool>> prints;
    QCoro::Task<> printImage(QImage, QByteArray, bool isTerminal, bool isReturn) override {
        prints.append({isTerminal, isReturn});
        co_return;
    }
};

// The credit-note layouts come with the receipts: the capture is recorded.
class ReturnSales : public SalesController {
public:
    QList<CreditNoteLayout> captured;
    QCoro::Task<QImage> captureCreditNote(CreditNoteLayout layout) override {
        captured.append(layout);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        co_return image;
    }
};

OrderItems storedLine(const QString& id, const QString& price, const QString& count) {
    OrderItems line;
    line.itemId = QStringLiteral("I-") + id;
    line.itemName = QStringLiteral("Item ") + id;
    line.itemPrice = price;
    line.purchaseCount = count;
    line.offlineOrderItemId = QStringLiteral("OID") + kOfflineInvoice.left(18) + id;
    line.returnedQty = BJson("0");
    line.itemTotal = price.toDouble() * count.toDouble();
    TaxCategories vat;
    vat.taxId = 1;
    vat.taxType = QStringLiteral("I");
    vat.taxPercentage = 15.0;
    line.taxDetails = QList<TaxCategories>{vat};
    return line;
}

class SalesReturnsTest : public SalesTillTest<ReturnSales> {
protected:
    CommonController* makeCommonController() override { return new PrintRecordingCommon(); }

    void beforeSales() override {
        MerchantDetails merchant;
        merchant.merchantName = QStringLiteral("Demo Grill");
        merchant.tinNo = QStringLiteral("300000000000003");
        Setting setting;
        setting.retunDays = 7;
        setting.posPrintTemplate = 2;
        merchant.setting = setting;
        auth->merchantDetailsModel = merchant;
    }

    void SetUp() override {
        SalesTillTest::SetUp();
        if (HasFatalFailure()) return;
        // Made after the sales controller: the terminal's start registers a factory of it.
        terminal = Registry::instance().put<TerminalController>(new TerminalController());
        terminal->terminalId = QStringLiteral("T-07");
        CurrentShift shift;
        shift.posShiftManagementId = QStringLiteral("SH-0015");
        terminal->currentShift = shift;
        prints = static_cast<PrintRecordingCommon*>(common);
        sales->clock = [] { return QDateTime(QDate(2024, 5, 14), QTime(10, 30, 0)); };
        sales->returnCaptureDelayMs = 0;
        ZatcaAddress address;
        address.merchantId = QStringLiteral("M1");
        address.street = QStringLiteral("King Fahd Rd");
        address.city = QStringLiteral("Riyadh");
        address.postalCode = QStringLiteral("12211");
        sales->zatcaAddress = address;
        sales->zatcaApiMode = QStringLiteral("SIMULATION");
        AccountSetupModel accounts;
        BankAccount cash;
        cash.accountCode = QStringLiteral("ACC-CASH");
        cash.accountName = QStringLiteral("Cash refunds");
        BankAccount bank;
        bank.accountCode = QStringLiteral("ACC-BANK");
        bank.accountName = QStringLiteral("Bank refunds");
        accounts.posSalesReturnCashAccount = cash;
        accounts.posSalesReturnBankAccount = bank;
        sales->accountSetupResponse.data = accounts;
        backend->clearLog();
    }

    // The backend's invoice 1001 loaded for return, as the return screen does.
    void loadOnlineInvoice() {
        runTask(sales->fetchOrderDetailsLite(QStringLiteral("ORD-5001"), true));
        ASSERT_TRUE(sales->hasOrderDetails);
        ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderItemList);
    }

    // Ticks line index with the typed quantity.
    void tick(int index, const QString& quantity) {
        sales->toggleReturnLine(index);
        sales->setReturnQuantity(index, quantity);
    }

    QList<OrderItems>& lines() { return *sales->orderResponse.data->orderItemList; }

    // An invoice made offline, paid, in the user's order box.
    void storeOfflineInvoice() {
        OrderInitResponseModel o;
        o.orderId = kOfflineInvoice;
        o.displayOrderId = kOfflineInvoice;
        o.offlineDisplayId = kOfflineInvoice;
        o.isOnlineOrder = false;
        o.paymentStatus = QStringLiteral("P");
        o.addDate = QStringLiteral("2024-05-12 12:00:00");
        o.orderItemList = QList<OrderItems>{storedLine(QStringLiteral("20"), QStringLiteral("11.5"), QStringLiteral("3")),
                                            storedLine(QStringLiteral("21"), QStringLiteral("23.0"), QStringLiteral("1"))};
        auto box = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser));
        runTask(box->add(o));
    }

    std::vector<ReturnRequestModel> storedReturns() {
        auto box = runTask(Crenn().openBox<ReturnRequestModel>(QStringLiteral("returnrequest") + kUser));
        return box->values();
    }
    OrderInitResponseModel storedInvoice() {
        auto box = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser));
        for (const OrderInitResponseModel& o : box->values())
            if (o.displayOrderId == kOfflineInvoice) return o;
        return {};
    }

    QStringList failedToasts() const {
        QStringList out;
        for (const auto& call : feedback.calls())
            if (call.kind == QLatin1String("okToast") && call.type == ToastType::FAILED) out << call.text;
        return out;
    }

    bool printedOnce() {
        return waitUntil([&] { return prints->prints.size() >= 1; }) && prints->prints.size() == 1 &&
               prints->prints.first() == qMakePair(false, true);
    }

    TerminalController* terminal = nullptr;
    PrintRecordingCommon* prints = nullptr;
};

TEST_F(SalesReturnsTest, OnlinePartialReturnPostsTheExactBodyFetchesTheCreditNoteAndPrintsItOnce) {
    loadOnlineInvoice();
    tick(0, QStringLiteral("1"));
    ASSERT_TRUE(sales->returnLinesSelected);
    runTask(sales->saveRefund(false, QStringLiteral("Damaged")));

    const auto posts = backend->requestsTo(kReturnPath);
    ASSERT_EQ(posts.size(), 1) << failedToasts().join(QStringLiteral("; ")).toStdString();
    // One of the two kebabs (28.00 with 15% inside) and its share of the
    // 5.00 service charge: 24.35 of the invoice's 60.70 taxable value.
    EXPECT_EQ(QString::fromUtf8(posts.first().body), QStringLiteral(
        R"({"orderId":"ORD-5001","reason":"Damaged","posShiftId":"SH-0015","terminalId":"T-07","paymentMode":"CSH",)"
        R"("creditAccount":"ACC-CASH","accountName":"Cash refunds","isOrderOffline":false,"companyCode":"C101",)"
        R"("branchCode":"B01","languageId":"1","returnDate":"2024-05-12T12:00:00","displayOrderId":"1001","status":"#",)"
        R"("syncCount":0,"statusCode":0,"zatcaApiMode":"SIMULATION","allowanceTotal":0.0,"chargeTotal":2.01,)"
        R"("merchantName":"Demo Grill","merchantCrNo":null,"merchantTinNo":"300000000000003",)"
        R"("actutalDeliveryDate":"2024-05-12T12:00:00","latestDeliveryDate":"2024-05-12T12:00:00","merchantAddress":{"merchantId":"M1","street":"King Fahd Rd",)"
        R"("buildingNumber":null,"plotIdentificationNumber":null,"city":"Riyadh","citySubDivision":null,"region":null,)"
        R"("postalCode":"12211","country":"SA","merchantAddressGlobalDetails":{"street":"King Fahd Rd",)"
        R"("buildingNumber":null,"plotIdentificationNumber":null,"city":"Riyadh","citySubDivision":null,"region":null,)"
        R"("country":null,"postalCode":"12211"}},)"
        R"("lineExtensionAmount":24.35,"taxExclusiveAmount":26.36,"taxInclusiveAmount":30.01,"totalTaxAmt":3.65,)"
        R"("totalTaxableAmt":24.35,"totalPayableAmt":30.01,"totalTax":3.65,"netCollectedAmt":0,)"
        R"("allowancesList":[],"chargesList":[{"billSundryName":"Service charge","taxableAmount":0.0,"amount":2.01}],)"
        R"("taxDetails":[{"taxableAmount":24.35,"taxAmount":3.65,"taxCategoryId":"","taxName":"","taxNameAr":"",)"
        R"("taxPerc":0.0,"taxType":"","taxCategoryCode":""}],)"
        R"("returnInvoices":[{"invoiceNumber":"1001","issueDate":"2024-05-12T12:00:00"}],)"
        R"("items":[{"orderItemId":"OI-1","itemName":"Chicken Kebab","itemQty":"2.0","returnQty":"1","itemId":null,)"
        R"("offlineOrderItemId":null,"itemNotes":[{"orderNoteId":"11","taxId":null,"price":0.0,"quantity":1,)"
        R"("itemTotal":0.0},{"orderNoteId":"12","taxId":null,"price":1.0,"quantity":1,"itemTotal":2.0}]}],)"
        R"("returnItems":[{"orderItemId":null,"itemName":"Chicken Kebab","itemQty":"2.0","returnQty":"1",)"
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

} // namespace

#pragma once

// A signed-in till with an open day, the merchant's print and return settings,
// the refund accounts and a recorded credit-note capture and print: what the
// return engine's and the return screens' tests start from.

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

namespace returns_test {

using BJson = TestBackend::Json;

const QString kUser = QStringLiteral("501");
const QString kReturnPath = QStringLiteral("api/auth/erp/counter/return");
const QString kDetailsPath = QStringLiteral("api/auth/erp/counter/return/details");
const QString kOfflineInvoice = QStringLiteral("20240512120000070221");

// Prints are recorded: (isTerminal, isReturn) of each.
class PrintRecordingCommon : public CommonController {
public:
    QList<QPair<bool, bool>> prints;
    QCoro::Task<> printImage(PrintImageJob job) override {
        prints.append({job.isTerminal, job.isReturn});
        co_return;
    }
};

// The credit-note layouts come with the receipts: the capture is recorded.
class ReturnSales : public SalesController {
public:
    QList<CreditNoteLayout> captured;
    // The full order details come with the order-details loaders: asked ones are recorded.
    QStringList detailsAsked;
    QCoro::Task<> fetchOrderDetails(QString orderId, bool isReturn) override {
        detailsAsked << orderId + (isReturn ? QStringLiteral(" return") : QString());
        co_return;
    }
    QCoro::Task<QImage> captureCreditNote(CreditNoteLayout layout) override {
        captured.append(layout);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        co_return image;
    }
};

inline OrderItems storedLine(const QString& id, const QString& price, const QString& count) {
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
        account_setup::GlobalAccounts cashAr;
        cashAr.accountName = QStringLiteral("مرتجعات نقدية");
        cash.globalAccounts = cashAr;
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

    // Returns one of invoice 1001's two kebabs online, as damaged, with the
    // bill sundries read again first (a test may have changed them): the body
    // of the return request the backend got, null unless exactly one came.
    BJson returnOneKebabOnline() {
        runTask(sales->fetchBillSundryList());
        loadOnlineInvoice();
        tick(0, QStringLiteral("1"));
        runTask(sales->saveRefund(false, QStringLiteral("Damaged")));
        const auto posts = backend->requestsTo(kReturnPath);
        EXPECT_EQ(posts.size(), 1) << failedToasts().join(QStringLiteral("; ")).toStdString();
        return posts.size() == 1 ? BJson::parse(posts.first().body.toStdString()) : BJson();
    }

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

} // namespace returns_test

// A sale paid from the desktop sales page prints its receipt on the default
// printer, in every business (the store's own page, the restaurant's, fuel
// station's and service business's sales page): the pay button captures the
// receipt's strips, and after the payment the receipt reaches the printer
// whole, its amounts adding up to what was charged and its QR code naming
// that charge.
#include "sales_store_mobile/store_fixture.h"

#include "escpos_printer_double.h"
#include "support/escpos_reader.h"
#include "support/printed_amounts.h"

#include "modules/printer/model/printer_model.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_store.h"
#include "utils/number_text.h"

#include <QImage>
#include <QMap>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

// A business and the language its receipts are printed in.
struct Sale {
    const char* business;
    const char* printLanguage;
};
void PrintTo(const Sale& s, std::ostream* os) { *os << s.business << "/" << s.printLanguage; }

class StoreReceiptTest : public StoreTest, public ::testing::WithParamInterface<Sale> {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(printer.start());
        Json record = Json::object();
        record["printerName"] = "Counter";
        record["printerIp"] = printer.host().toStdString();
        record["printerType"] = "NP";
        record["printerPort"] = std::to_string(printer.port());
        record["defaultFlag"] = "Y";
        record["paperWidth"] = "370";
        record["isBarcodePrinter"] = "N";
        SettingsStore::instance().setString(QString::fromLatin1(printer_list::kSettingsKey),
                                            printer_list::encode(Json::array({record})));
        Setting s = auth->merchantDetailsModel.setting.value_or(Setting());
        s.invoicePrintCountInPos = 1;
        s.posPrintTemplate = 1;
        s.printLanguage = QString::fromLatin1(GetParam().printLanguage);
        auth->merchantDetailsModel.setting = s;
    }

    // The QR code's fields as the receipt's bytes carry them (tag: text).
    static QMap<int, QString> qrFields(const QList<EscPosCommand>& commands) {
        QByteArray data;
        for (const EscPosCommand& c : commands)
            if (c.name == QLatin1String("GS ( k") && !c.data.isEmpty()) data = c.data;
        const QByteArray tlv = QByteArray::fromBase64(data);
        QMap<int, QString> fields;
        for (qsizetype at = 0; at + 2 <= tlv.size(); at += 2 + uchar(tlv[at + 1]))
            fields[uchar(tlv[at])] = QString::fromUtf8(tlv.mid(at + 2, uchar(tlv[at + 1])));
        return fields;
    }

    EscPosPrinterDouble printer;
};

} // namespace

// Scan, save, make payment, pay in cash: the receipt reaches the printer
// with its title, order details, lines, amounts and payment; its amounts
// add up to the charge and its QR code is the e-invoice of that charge.
TEST_P(StoreReceiptTest, ThePayButtonOfTheDesktopSalesPagePrintsTheReceipt) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    const QString business = QString::fromLatin1(GetParam().business);
    const bool store = business == QLatin1String("STORE");
    auth->merchantType = business;
    sales->selectedOrderType = QStringLiteral("take_out_label");
    // The store has a page of its own; the other businesses the sales page.
    QWidget* page = store ? static_cast<QWidget*>(show<SalesStore>()) : show<Sales>();
    addEntry(0);
    addEntry(1);
    addEntry(1);
    tap(page, store ? QStringLiteral("storeAction") : QStringLiteral("saveOrderButton"));
    ASSERT_TRUE(waitUntil([&] { return sales->orderRequest.orderStatus == QStringLiteral("SAVEORDER"); }));
    if (store) ASSERT_TRUE(waitUntil([&] { return actionLabel(page) == tr("make_payment_label"); }));
    else ASSERT_TRUE(waitUntil([&] { return shownChild(page, QStringLiteral("panelMakePayment")) != nullptr; }));

    // The payment's start-up asks the backend for the card brands; that
    // reply comes only once the receipt's strips have been captured (or the
    // test ends: a failed check must not leave the till's request open).
    auto heldOnce = std::make_shared<bool>(true);
    backend->route("POST", QStringLiteral("api/auth/erp/master/pg-brands/list"), [heldOnce](const TestBackend::Request&) {
        TestBackend::Reply r = TestBackend::Reply::ok(TestBackend::Json::array());
        r.held = std::exchange(*heldOnce, false);
        return r;
    });
    struct ReleaseHeld {
        TestBackend* backend;
        ~ReleaseHeld() { backend->releaseHeld(); }
    } releaseHeld{backend.get()};
    // What the pay button captures is cleared once the save's capture has
    // ended (cleared while it ran, the save's capture would fill it in
    // whatever the pay button does). The store's pay button captures the
    // title and order details (its sale view lays out no receipt at the
    // save); the sales page's the final title, its order details the save's.
    ASSERT_TRUE(waitUntil([&] { return sales->capturesRunning() == 0; }));
    if (!store) {
        ASSERT_FALSE(sales->orderDetailsImage.isNull()) << "the save captured no order details";
    }
    sales->finalTitleImage = QImage();
    if (store) sales->orderDetailsImage = QImage();
    tap(page, store ? QStringLiteral("storeAction") : QStringLiteral("panelMakePayment"));
    if (store) {
        ASSERT_TRUE(waitUntil([&] { return bodyOf(static_cast<SalesStore*>(page)) == QStringLiteral("Sales"); }));
    }
    ASSERT_TRUE(waitUntil([&] { return !sales->finalTitleImage.isNull() && !sales->orderDetailsImage.isNull(); }))
        << "the strips were not captured at the pay button";
    backend->releaseHeld();
    PaymentController* payment = registered<PaymentController>();
    ASSERT_TRUE(payment);
    payment->receiptCloseDelayShort = std::chrono::milliseconds(0);
    const double due = sales->orderResponse.data->totalDisplayAmt;
    ASSERT_GT(due, 0.0);
    const QString charged = fmt2(due);
    payment->amountUpdate(due);
    flush();
    // The pay button is built again as the payment's start-up ends: tapped
    // once it stands.
    ASSERT_TRUE(waitUntil([&] {
        flush();
        QWidget* pay = shownChild<QWidget>(page, QStringLiteral("makePaymentButton"));
        if (!pay) return false;
        QTest::mouseClick(pay, Qt::LeftButton, {}, pay->rect().center());
        return payment->isPaymentLoading || payment->isPaymentSuccess;
    }));
    ASSERT_TRUE(waitUntil([&] { return payment->isPaymentSuccess && !payment->isPaymentLoading; }));

    ASSERT_TRUE(waitUntil([&] { return !printer.connections().isEmpty() && printer.connections()[0].isClosed(); }))
        << pageFeedback->failed.join("; ").toStdString();
    EXPECT_EQ(pageFeedback->failed, QStringList());
    const QList<EscPosCommand> commands = EscPosReader::read(printer.connections()[0].bytes);
    const QStringList names = EscPosReader::names(commands);
    EXPECT_EQ(names.last(), QStringLiteral("GS V"));
    // Title, order details, the page of lines, amounts and payment, each a picture.
    EXPECT_GE(names.count(QStringLiteral("GS v 0")), 5);
    const QMap<int, QString> qr = qrFields(commands);
    EXPECT_EQ(qr.value(4), charged);

    // The amounts the receipt shows add up to the charge.
    const ReceiptData data = ReceiptData::read(false, false);
    const bool english = QLatin1String(GetParam().printLanguage) == QLatin1String("EN");
    const ReceiptStrip strip =
        english ? amountSectionWindowsEnRows(data, 370) : amountSectionReceiptWindowsRows(data, 370);
    printed::expectReceiptAddsUp(strip, english ? printed::ReceiptLabels::english() : printed::ReceiptLabels::arabic(),
                                 {}, charged);
}

INSTANTIATE_TEST_SUITE_P(Businesses, StoreReceiptTest,
                         ::testing::Values(Sale{"STORE", "EN"}, Sale{"STORE", "AR"}, Sale{"RESTAURANT", "AR"},
                                           Sale{"FUEL", "EN"}, Sale{"SERVICE", "AR"}),
                         [](const auto& info) {
                             return std::string(info.param.business) + "_" + info.param.printLanguage;
                         });

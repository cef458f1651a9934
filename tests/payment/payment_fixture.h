#pragma once

// A signed-in till against the backend double with an open order moved to
// payment, and a payment controller whose later steps (dialog, receipt,
// kitchen tickets) are recorded with the sales engine's hooks in one log.

#include "sales/sales_fixture.h"
#include "support/sales_doubles.h"

#include "crenn/crenn.h"
#include "modules/payment/controllers/payment_controller.h"

#include <QByteArray>

class LoggingSales : public PrintHookRecorder<> {
public:
    QStringList* log = nullptr;
    QCoro::Task<> categoriseItems(QList<OrderItems> lines) override {
        if (log) *log << QStringLiteral("tickets");
        co_await PrintHookRecorder<>::categoriseItems(lines);
    }
    void changePresentation(QString orderStatus) override {
        if (log) *log << QStringLiteral("display:") + orderStatus;
    }
    // A credit note's rows are read from its layout; its picture is not taken.
    QCoro::Task<QImage> captureCreditNote(CreditNoteLayout) override { co_return QImage(); }
};

class RecordingPayment : public PaymentController {
public:
    QStringList* log = nullptr;
    QCoro::Task<> paymentSuccess() override {
        if (log) *log << QStringLiteral("dialog");
        co_return;
    }
    QCoro::Task<> generateReceipt() override {
        if (log) *log << QStringLiteral("receipt");
        co_return;
    }
    QCoro::Task<> printCategory() override {
        if (log) *log << QStringLiteral("kitchen");
        co_return;
    }
};

class PaymentTest : public SalesTest {
protected:
    static inline const QString kPayPath = QStringLiteral("api/auth/erp/counter/payment/init");
    static inline const QString kDetailsPath = QStringLiteral("pos/v1/erp/counter/order/details");

    void SetUp() override {
        SalesTest::SetUp();
        signedIn("cashier2");
        Registry::instance().remove<SalesController>();
        sales = new LoggingSales();
        ASSERT_EQ(Registry::instance().put<SalesController>(sales), sales);
        QList<TableListResponseModel> tables;
        for (int id : {3, 4}) {
            TableListResponseModel t;
            t.tableId = id;
            t.tableName = QString("T%1").arg(id);
            t.occupancyFlag = "N";
            tables << t;
        }
        sales->tableListResponse.data = tables;
        // The merchant of these payments bills no bill sundries: the order
        // saved below is 23 due as the backend reckons it and as its copy,
        // which fetches the sundries first, does.
        serviceChargeMasters = backend->state()["sales_masters"]["billSundries"];
        backend->state()["sales_masters"]["billSundries"] = TestBackend::Json::array();
    }

    // The merchant bills its service charge again (10 % on top of the lines),
    // for a test about the charges an order carries.
    void billServiceCharge() { backend->state()["sales_masters"]["billSundries"] = serviceChargeMasters; }

    // Refunds are paid from the merchant's cash refund account, and the
    // credit note is captured at once.
    void refundInCash() {
        AccountSetupModel accounts;
        BankAccount cash;
        cash.accountCode = QStringLiteral("ACC-CASH");
        cash.accountName = QStringLiteral("Cash refunds");
        accounts.posSalesReturnCashAccount = cash;
        sales->accountSetupResponse.data = accounts;
        sales->returnCaptureDelayMs = 0;
    }

    void TearDown() override {
        DioServices::resetTimeouts();
        SalesTest::TearDown();
    }

    // Saves a cart of two teas (10 each, 15 % on top: 23 due) as the open
    // order and opens its payment.
    void openOrder(const QString& orderType = QStringLiteral("take_out_label"),
                   const QString& tableId = QString()) {
        sales->selectedOrderType = orderType;
        if (!tableId.isEmpty()) sales->orderRequest.tableId = tableId;
        sales->cartItems << cartLine("1001", "Tea", "10", "2");
        sales->calculateTotalnew();
        runTask(sales->intOrder(
            [this](bool ok, QString) { sales->orderRequest.orderStatus = ok ? "SAVEORDER" : "INITORDER"; }));
        ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderId);
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        // An eat-in order told the other terminals when it was saved.
        if (orderType == QLatin1String("eat_in_label")) {
            ASSERT_TRUE(waitUntil([this] {
                for (const auto& [path, text] : backend->socketMessages())
                    if (text.contains("\"ORDER-INIT\"")) return true;
                return false;
            }));
        }
        sales->orderRequest.orderStatus = "PAYORDER";
        payment = new RecordingPayment();
        ASSERT_EQ(Registry::instance().put<PaymentController>(payment), payment);
        payment->log = &log;
        sales->log = &log;
        // The reset that making the controller started has ended (it loads
        // the card brands first).
        runTask(payment->paymentinitialisation());
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        QCoreApplication::processEvents();
        payment->paymentRequest.amountToBeCollected = 23.0;
        backend->clearLog();
        feedback.clear();
        socketMark = backend->socketMessages().size();
    }

    QString orderId() const { return *sales->orderResponse.data->orderId; }

    template <typename T> QList<T> stored(const QString& box) {
        auto b = runTask(Crenn().openBox<T>(box));
        QList<T> out;
        for (const CrennKey& key : b->keys())
            out << *b->get(key);
        return out;
    }

    // The stored copy of the open order.
    OrderInitResponseModel storedOrder() {
        for (const auto& o : stored<OrderInitResponseModel>("orderinit" + auth->userId))
            if (o.orderId == sales->orderResponse.data->orderId) return o;
        return {};
    }

    // The messages of one kind the backend's socket received, in order.
    // Only those sent since the payment was opened.
    QList<Json> socketMessages(const char* kind) const {
        QList<Json> out;
        for (const auto& [path, text] : backend->socketMessages().mid(socketMark)) {
            const Json j = Json::parse(text.toStdString(), nullptr, false);
            if (j.is_object() && j.value("msgFor", std::string()) == kind) out << j;
        }
        return out;
    }
    QStringList socketKinds() const {
        QStringList out;
        for (const auto& [path, text] : backend->socketMessages().mid(socketMark)) {
            const Json j = Json::parse(text.toStdString(), nullptr, false);
            if (j.is_object()) out << QString::fromStdString(j.value("msgFor", std::string()));
        }
        return out;
    }

    static std::vector<std::string> keysOf(const Json& object) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : object.items())
            keys.push_back(k);
        return keys;
    }

    // The text fields of an e-invoice QR payload, by tag.
    static QMap<int, QString> qrFields(const QString& base64) {
        const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
        QMap<int, QString> out;
        for (int i = 0; i + 1 < bytes.size();) {
            const int tag = quint8(bytes[i]);
            const int len = quint8(bytes[i + 1]);
            out[tag] = QString::fromUtf8(bytes.mid(i + 2, len));
            i += 2 + len;
        }
        return out;
    }

    QStringList successToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::SUCCESS) out << c.title + " / " + c.text;
        return out;
    }

    TestBackend::Json serviceChargeMasters;
    LoggingSales* sales = nullptr;
    RecordingPayment* payment = nullptr;
    QStringList log;
    qsizetype socketMark = 0;
};

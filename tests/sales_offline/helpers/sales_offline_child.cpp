// The child of the kill test: on the store folder it is given it takes back
// what an earlier child left half (as the till does at start-up), then makes
// an offline order, pays it and returns one of its lines through the sales
// and payment code, writing a line to the report file each time a step is
// reported done. It kills itself at the seeded point between the writes of
// its steps.
//
//   sales_offline_child <store folder> <report file> <seed>

#include "support/test_support.h"
#include "sales_offline/whole_sales.h"

#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// Kill points a round passes when no step fails: 4 for the order, 5 for
// the payment, 4 for the return.
constexpr int kPointsPerRound = 13;

int reportFd = -1;

// One line per reported step, written before the next step starts; a kill
// after write() returns keeps it.
void report(const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (::write(reportFd, bytes.constData(), size_t(bytes.size())) != bytes.size()) _exit(3);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) return 2;
    reportFd = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (reportFd < 0) return 2;
    std::mt19937 random(unsigned(std::atoi(argv[3])));
    // Two points past the last: some rounds run to the end.
    const int killAt = int(random() % (kPointsPerRound + 2)) + 1;

    RecordingFeedback feedback;
    Feedback::setInstance(&feedback);
    Translator::instance().setTables(Languages::keys());
    Translator::instance().setLocale(QStringLiteral("en_EN"));
    Crenn().init(QString::fromLocal8Bit(argv[1]));
    runTask(registerAllCrennAdapters());
    runTask(recoverSaleSteps());

    auto& registry = Registry::instance();
    auto* auth = registry.putPermanent<AuthController>(new AuthController());
    auth->userId = QStringLiteral("501");
    auth->companyCode = QStringLiteral("C101");
    auth->branchCode = QStringLiteral("B01");
    auth->merchantName = QStringLiteral("Falcon Grill");
    auth->merchantDetailsModel.tinNo = QStringLiteral("300000000000003");
    auto* sales = registry.putPermanent<SalesController>(new SalesController());
    sales->selectedOrderType = QStringLiteral("take_out_label");
    PaymentController payment;
    payment.authController = auth;
    payment.salesController = sales;

    int reached = 0;
    setSaleStepHook([&](const char*) {
        if (++reached == killAt) ::raise(SIGKILL);
    });

    // The order.
    OrderInitRequestModel request;
    request.customerId = QStringLiteral("CU1");
    request.addUser = auth->userId;
    request.posShiftId = QStringLiteral("SH1");
    request.cashierId = QStringLiteral("CASH34");
    request.posTerminalId = QStringLiteral("TERM12");
    request.orderItems = QList<OrderItems>{whole_sales::plainLine("1001", "10"), whole_sales::plainLine("1002", "4")};
    request.amount = 28.0;
    sales->orderRequest = request;
    const OrderInitResponseModel order = runTask(sales->generateOrdrInitResponse(false));
    if (!order.displayOrderId) return 4;
    report(QStringLiteral("order ") + *order.displayOrderId);

    // Its payment.
    sales->orderResponse.data = order;
    payment.paymentRequest.txnRefNo = order.orderId;
    payment.paymentRequest.displayOrderId = order.displayOrderId;
    payment.paymentRequest.amountReceived = order.totalPayableAmt.value_or(0.0);
    payment.paymentRequest.amountToBeCollected = order.totalPayableAmt.value_or(0.0);
    payment.paymentRequest.paymentType = QStringLiteral("SINGL");
    payment.paymentRequest.paymentMode = QStringLiteral("CSH");
    payment.paymentRequest.txnChannelType = QStringLiteral("OFF");
    if (!runTask(payment.generatePayinitResponse())) return 5;
    report(QStringLiteral("pay ") + *order.orderId);

    // A return of one of its first line's two.
    ReturnRequestModel refund;
    refund.displayOrderId = order.displayOrderId;
    refund.terminalId = QStringLiteral("TERM12");
    refund.posShiftId = QStringLiteral("SH1");
    Items item;
    item.offlineOrderItemId = order.orderItemList->first().offlineOrderItemId;
    item.returnQty = QStringLiteral("1");
    refund.items = QList<Items>{item};
    sales->returnRequest = refund;
    const std::optional<SaveReturnResponseModel> saved = runTask(sales->generateReturnResponse());
    if (!saved || !saved->returnId) return 6;
    report(QStringLiteral("return ") + *saved->returnId);

    runTask(Crenn().closeAll());
    ::close(reportFd);
    return 0;
}

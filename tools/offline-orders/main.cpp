// Stores offline take-out orders in a till's box store, as the till stores
// an order taken offline, waiting for its upload: for replaying a large sync
// in the running till. Run it while the till is closed.
//
//   offline-orders <store folder> <user id> <count>
//
// The store folder is the one the till keeps its boxes in (under its
// documents folder); the user is the signed-in cashier's id.
#include "common/crenn/crenn_adapters.h"
#include "common/crenn/sales_boxes.h"
#include "crenn/crenn.h"
#include "modules/sales/models/order_init_request_model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

template <typename T> T runToEnd(QCoro::Task<T>&& task) {
    std::optional<T> result;
    auto drive = [&]() -> QCoro::Task<> { result.emplace(co_await std::move(task)); };
    auto driver = drive();
    while (!result) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return std::move(*result);
}
void runToEnd(QCoro::Task<>&& task) {
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto driver = drive();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

OrderInitRequestModel offlineOrder(const QString& displayId) {
    OrderInitRequestModel r;
    r.companyCode = QStringLiteral("C101");
    r.branchCode = QStringLiteral("B01");
    r.deliveryType = QStringLiteral("PFS");
    r.txnChannelType = QStringLiteral("OFF");
    r.displayOrderId = displayId;
    r.offlineDisplayId = displayId;
    r.statusCode = 0;
    OrderItems line;
    line.itemId = QStringLiteral("2002");
    line.unitId = QStringLiteral("U5");
    line.itemName = QStringLiteral("Family Meal");
    line.itemPrice = QStringLiteral("60.0");
    line.purchaseCount = QStringLiteral("1");
    line.totalAmount = 60.0;
    line.itemNotes = QList<AdditionalNotes>();
    r.orderItems = QList<OrderItems>{line};
    r.amount = 66.0;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || args[3].toInt() <= 0) {
        std::fprintf(stderr, "usage: offline-orders <store folder> <user id> <count>\n");
        return 2;
    }
    const int count = args[3].toInt();
    Crenn().init(args[1]);
    runToEnd(registerAllCrennAdapters());
    // Ids of their own each run: the time of the run, then the order's number.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    std::vector<OrderInitRequestModel> orders;
    orders.reserve(size_t(count));
    for (int n = 0; n < count; ++n) orders.push_back(offlineOrder(stamp + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'))));
    auto box = runToEnd(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(args[2])));
    runToEnd(box->addAll(std::move(orders)));
    std::printf("%d orders stored, %zu in the box\n", count, box->keys().size());
    runToEnd(Crenn().closeAll());
    return 0;
}

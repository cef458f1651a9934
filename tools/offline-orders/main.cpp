// Stores offline take-out orders in a till's box store, as the till stores
// an order taken offline, waiting for its upload: for replaying a large sync
// in the running till. Run it while the till is closed.
//
//   offline-orders <store folder> <user id> <count>
//
// The store folder is the one the till keeps its boxes in (under its
// documents folder); the user is the signed-in cashier's id.
#include "bench_support.h"
#include "offline_bench_order.h"

#include "common/crenn/crenn_adapters.h"
#include "common/crenn/sales_boxes.h"
#include "crenn/crenn.h"
#include "modules/sales/models/order_init_request_model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || args[3].toInt() <= 0) {
        std::fprintf(stderr, "usage: offline-orders <store folder> <user id> <count>\n");
        return 2;
    }
    const int count = args[3].toInt();
    Crenn().init(args[1]);
    await(registerAllCrennAdapters());
    // Ids of their own each run: the time of the run, then the order's number.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    std::vector<OrderInitRequestModel> orders;
    orders.reserve(size_t(count));
    for (int n = 0; n < count; ++n) orders.push_back(offlineBenchOrder(stamp + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'))));
    auto box = await(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(args[2])));
    await(box->addAll(std::move(orders)));
    std::printf("%d orders stored, %zu in the box\n", count, box->keys().size());
    await(Crenn().closeAll());
    return 0;
}

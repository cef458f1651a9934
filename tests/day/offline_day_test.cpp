// A restaurant's counter day with the network gone, in Arabic and in
// English, each from a fresh home folder: two orders paid in cash while the
// backend cannot be reached, the till killed right after the second
// payment's success and started again on the same home, and the day's sales
// synced once the network is back. The backend, the printers and the card
// agent run here; the tills run in child processes of this program.
#include "counter_day.h"
#include "offline_day.h"
#include "routes_sync.h"
#include "routes_sync_history.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace offline_day {

class OfflineDay : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(services.startServices());
    }
    void TearDown() override { services.stop(); }

    QHash<QString, QString> childArgs(const QString& firstShot) const {
        return {{QStringLiteral("language"), QString::fromLatin1(GetParam())}, {QStringLiteral("first-shot"), firstShot}};
    }
    int receipts() const {
        int n = 0;
        for (const auto& c : services.receiptPrinter.connections()) n += c.isClosed() ? 1 : 0;
        return n;
    }
    int kitchenTickets() const {
        int n = 0;
        for (const auto& c : services.kitchenPrinter.connections()) n += c.isClosed() ? 1 : 0;
        return n;
    }

    QTemporaryDir home;
    day::DayTill services;
};

namespace {

// What the test reckons an offline take-out order of VAT-holding lines comes
// to with the merchant's 10 % service charge: its total and its VAT.
struct OfflineDue {
    counter_day::Halalas total = 0;
    counter_day::Halalas vat = 0;
};
OfflineDue offlineDueOf(counter_day::Halalas lines) {
    using namespace counter_day;
    const Halalas linesVat = vatIn(lines);
    const Halalas service = percentOf(lines - linesVat, 10);
    return {lines + service + vatOn(service), linesVat + vatOn(service)};
}

// The records of a kind ("orders.json", "payments.json") in the uploads.
TestBackend::Json uploadedRecords(TestBackend& backend, const QString& file) {
    TestBackend::Json out = TestBackend::Json::array();
    for (const auto& upload : backend.requestsTo(QStringLiteral("sync/v1/offline/init")))
        for (const auto& part : sync_double::parseForm(upload))
            if (part.fileName == file)
                for (const auto& record : TestBackend::Json::parse(part.content.toStdString(), nullptr, false))
                    out.push_back(record);
    return out;
}

} // namespace

TEST_P(OfflineDay, OfflineSalesAKilledTillAndTheSync) {
    using counter_day::money;
    TestBackend& backend = *services.backend;
    day::DayChild first(QStringLiteral("till before the kill"));
    ASSERT_TRUE(first.start(kSalesScript, home.path(), services.services(), childArgs(QStringLiteral("1"))));
    ASSERT_TRUE(first.awaitStep(QStringLiteral("counter open")));
    const auto openings = backend.requestsTo(QStringLiteral("api/auth/erp/inventory/pos/opening-day"));
    ASSERT_EQ(openings.size(), 1);
    EXPECT_EQ(openings[0].json().value("openingbalance", std::string()), "150.00");

    // 1. The connection drops.
    ASSERT_TRUE(backend.refuseHttp(true));
    ASSERT_TRUE(backend.refuseSockets(true));
    first.go(QStringLiteral("drop"));
    ASSERT_TRUE(first.awaitStep(QStringLiteral("offline")));

    // 2. Two orders paid in cash: 12.00 and 60.00 handed 120, then 60.00
    // handed 100. The cashier saw what the lines come to, and the change.
    const OfflineDue due1 = offlineDueOf(1200 + 6000);
    const OfflineDue due2 = offlineDueOf(6000);
    const auto paid1 = first.awaitStep(QStringLiteral("paid 1"));
    ASSERT_TRUE(paid1);
    EXPECT_EQ(paid1->value(QStringLiteral("due")), money(due1.total));
    EXPECT_EQ(paid1->value(QStringLiteral("change")), money(12000 - due1.total));
    ASSERT_TRUE(waitUntil([&] { return receipts() == 1; }));
    // The kitchen gets an order taken offline as it gets one taken online.
    EXPECT_TRUE(waitUntil([&] { return kitchenTickets() == 1; })) << kitchenTickets();
    first.go(QStringLiteral("next order"));
    const auto paid2 = first.awaitStep(QStringLiteral("paid 2"));
    ASSERT_TRUE(paid2);
    EXPECT_EQ(paid2->value(QStringLiteral("due")), money(due2.total));
    EXPECT_EQ(paid2->value(QStringLiteral("change")), money(10000 - due2.total));
    // 3. Killed right after the second payment's success, once its receipt
    // is out (the print goes on beside the dialog).
    ASSERT_TRUE(waitUntil([&] { return receipts() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return kitchenTickets() == 2; })) << kitchenTickets();
    ASSERT_TRUE(first.kill());
    // Both receipts carry the locally made e-invoice QR of their order.
    const OfflineDue dues[] = {due1, due2};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        const QList<EscPosCommand> commands = EscPosReader::read(services.receiptPrinter.connections()[i].bytes);
        const QImage picture = EscPosReader::rasterImage(commands);
        EXPECT_GT(picture.height(), 100);
        picture.save(galleryDir() + QStringLiteral("/day_offline_%1_receipt_%2.png").arg(QString::fromLatin1(GetParam())).arg(i + 1));
        QList<QByteArray> qrs = day::qrCommandsIn(commands);
        for (const QString& text : day::qrTextsIn(picture)) qrs << text.toLatin1();
        ASSERT_EQ(qrs.size(), 1);
        const QMap<int, QString> fields = day::eInvoiceFields(qrs[0]);
        EXPECT_EQ(fields.keys(), QList<int>({1, 2, 3, 4, 5}));
        // The till names the seller by the merchant's display name.
        EXPECT_EQ(fields.value(1), "Falcon Grill - Olaya");
        EXPECT_EQ(fields.value(2), "300000000000003");
        EXPECT_TRUE(QDateTime::fromString(fields.value(3), Qt::ISODate).isValid()) << fields.value(3).toStdString();
        EXPECT_EQ(fields.value(4), money(dues[i].total));
        EXPECT_EQ(fields.value(5), money(dues[i].vat));
    }
    const QStringList ids{paid1->value(QStringLiteral("order")), paid2->value(QStringLiteral("order"))};
    const QStringList shownDues{paid1->value(QStringLiteral("due")), paid2->value(QStringLiteral("due"))};

    day::DayChild second(QStringLiteral("till started again"));
    QHash<QString, QString> secondArgs = childArgs(paid2->value(QStringLiteral("next-shot")));
    secondArgs.insert(QStringLiteral("orders"), ids.join(QLatin1Char(',')));
    secondArgs.insert(QStringLiteral("dues"), shownDues.join(QLatin1Char(',')));
    ASSERT_TRUE(second.start(kAfterKillScript, home.path(), services.services(), secondArgs));
    ASSERT_TRUE(second.awaitStep(QStringLiteral("started again")));
    // Signing in needs the backend: it answers for the sign-in, then goes
    // again while the cashier looks for the day's orders.
    ASSERT_TRUE(backend.refuseHttp(false));
    ASSERT_TRUE(backend.refuseSockets(false));
    second.go(QStringLiteral("network back"));
    ASSERT_TRUE(second.awaitStep(QStringLiteral("signed in")));
    ASSERT_TRUE(backend.refuseHttp(true));
    ASSERT_TRUE(backend.refuseSockets(true));
    second.go(QStringLiteral("drop again"));
    ASSERT_TRUE(second.awaitStep(QStringLiteral("listed")));
    // Nothing was uploaded by itself meanwhile.
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("sync/v1/offline/init")).isEmpty());

    // 4. The connection comes back and the cashier syncs.
    ASSERT_TRUE(backend.refuseHttp(false));
    ASSERT_TRUE(backend.refuseSockets(false));
    second.go(QStringLiteral("connection back"));
    const auto synced = second.awaitStep(QStringLiteral("synced"));
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->value(QStringLiteral("orders")), QString());
    EXPECT_EQ(synced->value(QStringLiteral("payments")), QString());
    EXPECT_EQ(synced->value(QStringLiteral("kinds")).split(QLatin1Char(',')),
              (QStringList{"orders:check_mark", "payments:check_mark", "returns:block"}));
    // 5. The day's close counts the two offline sales the sync uploaded, in
    // cash, and the drawer holds the opening 150.00 and their cash.
    second.go(QStringLiteral("close"));
    const auto closing = second.awaitStep(QStringLiteral("closing"));
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->value(QStringLiteral("sales CSH")), money(due1.total + due2.total));
    EXPECT_EQ(closing->value(QStringLiteral("sales TOT")), money(due1.total + due2.total));
    EXPECT_EQ(closing->value(QStringLiteral("closing")), money(15000 + due1.total + due2.total));
    EXPECT_EQ(closing->value(QStringLiteral("shown")), QStringLiteral("yes"));
    EXPECT_TRUE(second.finish());

    // Uploaded once, in one batch, at the amounts the cashier took.
    EXPECT_EQ(backend.requestsTo(QStringLiteral("sync/v1/offline/init")).size(), 1);
    EXPECT_EQ(sync_double::storedIds(backend, QStringLiteral("ORDER")), ids);
    EXPECT_EQ(sync_double::storedIds(backend, QStringLiteral("PAYMENT")), ids);
    EXPECT_EQ(sync_double::refusals(backend), 0);
    EXPECT_EQ(sync_double::resultMessagesSent(backend), 2);
    const TestBackend::Json orders = uploadedRecords(backend, QStringLiteral("orders.json"));
    const TestBackend::Json payments = uploadedRecords(backend, QStringLiteral("payments.json"));
    ASSERT_EQ(orders.size(), 2u);
    ASSERT_EQ(payments.size(), 2u);
    const double handed[] = {120.0, 100.0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(orders[i].value("displayOrderId", std::string()), ids[i].toStdString());
        EXPECT_EQ(orders[i].value("amountcc", 0.0), dues[i].total / 100.0);
        EXPECT_EQ(payments[i].value("displayOrderId", std::string()), ids[i].toStdString());
        EXPECT_EQ(payments[i].value("paymentMode", std::string()), "CSH");
        EXPECT_EQ(payments[i].value("taxInclusiveAmount", 0.0), dues[i].total / 100.0);
        EXPECT_EQ(payments[i].value("totalTax", 0.0), dues[i].vat / 100.0);
        EXPECT_EQ(payments[i].value("netCollectedAmount", 0.0), handed[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, OfflineDay, ::testing::Values("ar", "en"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace offline_day

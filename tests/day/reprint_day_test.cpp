// A receipt and its reprint from the invoice list print the same: orders
// paid with an amount taken off in the payment panel (a discount, a coupon),
// online and offline, and an order paid part by card and part in notes, are
// reprinted from the menu's Invoice List with the cart panel's print button,
// and the reprint read back from the receipt printer carries the receipt's
// title (merchant, VAT number, title), item pages and amounts section as the
// receipt printed them, its payment's amounts (each part, the cash handed
// over and the change), and its e-invoice QR.
#include "counter_day.h"

#include "support/printed_raster.h"

#include "common/controllers/common_controller.h"
#include "common/services/notification_socket.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "route_helpers.h"

namespace counter_day {

namespace {

// The pictures a job printed, in order: a tall picture goes as several bands
// in a row.
QList<QImage> printedPictures(const QList<EscPosCommand>& commands) {
    QList<QImage> out;
    QList<EscPosCommand> bands;
    auto close = [&] {
        if (!bands.isEmpty()) out << EscPosReader::rasterImage(bands).convertToFormat(QImage::Format_RGB32);
        bands.clear();
    };
    for (const EscPosCommand& c : commands) {
        if (c.name == QLatin1String("GS v 0")) bands << c;
        else close();
    }
    close();
    return out;
}

// What a receipt job printed: its pictures (title first, payment last) and
// its e-invoice QR.
struct PrintedReceipt {
    QList<QImage> pictures;
    QList<QByteArray> qrs;
};

} // namespace

class ReprintDay : public CounterDay {
public:
    ReprintDay() {
        setsUpPrinters = false;
        galleryName = QStringLiteral("reprint");
    }

protected:
    PrintedReceipt job(int i) const {
        const QList<EscPosCommand> commands = EscPosReader::read(till.receiptPrinter.connections()[i].bytes);
        return {printedPictures(commands), day::qrCommandsIn(commands)};
    }

    void signInToCounter() {
        ASSERT_TRUE(till.signIn(QStringLiteral("cashier1"), english));
        const QString counter = english ? QStringLiteral("Counter 1") : QString::fromUtf8("الكاشير 1");
        ASSERT_TRUE(till.waitForText(counter)) << till.shownTexts().join(" | ").toStdString();
        ASSERT_TRUE(till.tapText(counter));
        ASSERT_TRUE(till.tapText(QStringLiteral("100")));
        ASSERT_TRUE(till.tapText(tr("open_terminal_label")));
        ASSERT_TRUE(till.tapText(tr("yes_label")));
        ASSERT_TRUE(waitUntil([&] { return till.named("Sales") != nullptr; })) << till.shownTexts().join(" | ").toStdString();
    }

    // A take-out order of two lines (with the 10 % service charge) saved and
    // its payment page open; returns what it is due.
    Due twoLinesOnThePaymentPage() {
        EXPECT_TRUE(till.tapNamed("orderTabTakeOut")) << till.shownTexts().join(" | ").toStdString();
        EXPECT_TRUE(waitUntil([&] { return till.named("categoryGrid") != nullptr; }));
        till.scan(QStringLiteral("6282002"));
        EXPECT_TRUE(till.waitForCartRows(1));
        till.scan(QStringLiteral("6282001"));
        EXPECT_TRUE(till.waitForCartRows(2));
        const Due order = dueOf(6000 + 1200);
        saveAndOpenPayment(order.total);
        return order;
    }

    // Once the paid order's receipt is printed: its display id from the
    // success dialog, which is left for a new order.
    QString paidOrderId(int receiptsBefore) {
        EXPECT_TRUE(waitUntil([&] { return receipts() == receiptsBefore + 1; }))
            << till.shownTexts().join(" | ").toStdString();
        QWidget* id = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (id = till.named("displayOrderId")) != nullptr; }));
        const QString orderId = id ? day::shownText(id) : QString();
        shot();
        EXPECT_TRUE(till.tapText(tr("new_order_label")));
        return orderId;
    }

    // A take-out order of two lines (with the 10 % service charge) saved and
    // paid in cash, with something taken off in the payment panel first;
    // returns the display id of the order, whose receipt is the last job.
    QString sellWith(const char* adjustment, bool online) {
        const int receiptsBefore = receipts();
        const Due order = twoLinesOnThePaymentPage();
        if (HasFatalFailure()) return {};
        const auto shown = [this](const char* name) {
            const TextView* view = till.named<TextView>(QString::fromLatin1(name));
            return view ? view->text() : QString();
        };
        if (QLatin1String(adjustment) == QLatin1String("coupon")) {
            EXPECT_TRUE(online);
            EXPECT_TRUE(till.typeInto("couponField", "CPN10"));
            EXPECT_TRUE(till.tapNamed("applyCoupon"));
        } else {
            EXPECT_TRUE(till.typeInto("discountField", "10"));
            EXPECT_TRUE(till.tapNamed("addDiscount"));
        }
        EXPECT_TRUE(waitUntil([&] { return shown("amountToCollect") != money(order.total) && !shown("amountToCollect").isEmpty(); }))
            << shown("amountToCollect").toStdString();
        EXPECT_TRUE(till.tapText(QStringLiteral("100")));
        shot();
        EXPECT_TRUE(till.tapNamed("makePaymentButton")) << till.shownTexts().join(" | ").toStdString();
        return paidOrderId(receiptsBefore);
    }

    // A take-out order of two lines paid with a 50 note and the rest by
    // card; returns its display id, whose receipt is the last job.
    QString sellSplit() {
        const int receiptsBefore = receipts();
        const Due order = twoLinesOnThePaymentPage();
        if (HasFatalFailure()) return {};
        EXPECT_TRUE(till.tapNamed("kind_multiple_label"));
        EXPECT_TRUE(till.tapText(QStringLiteral("50")));
        EXPECT_TRUE(till.tapNamed("kind_bank_label"));
        EXPECT_TRUE(waitUntil([&] {
            auto* field = till.named<QLineEdit>(QStringLiteral("bankAmountField"));
            return field && field->text() == money(order.total - 5000);
        })) << till.shownTexts().join(" | ").toStdString();
        EXPECT_TRUE(till.tapNamed("addCardPart"));
        return paidOrderId(receiptsBefore);
    }

    // The order opened from the menu's Invoice List and printed with the
    // cart panel's button; the reprint is the last job.
    void reprint(const QString& orderId) {
        const int receiptsBefore = receipts();
        ASSERT_TRUE(till.tapNamed("HomeActionButton")) << till.shownTexts().join(" | ").toStdString();
        ASSERT_TRUE(till.tapNamed("menuInvoiceList")) << till.shownTexts().join(" | ").toStdString();
        QWidget* card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : till.shownViews())
                if (w->objectName() == QLatin1String("cardOrderNo") && day::shownText(w) == orderId) card = w;
            return card != nullptr;
        })) << till.shownTexts().join(" | ").toStdString();
        ASSERT_TRUE(day::DayTill::tap(card));
        ASSERT_TRUE(till.tapNamed("panelPrint", 20000)) << till.shownTexts().join(" | ").toStdString();
        ASSERT_TRUE(waitUntil([&] { return receipts() == receiptsBefore + 1; }));
        shot();
    }

    // Back online: Sync from the menu's sync dialog, until the till holds no
    // record waiting (the results come over the notification socket, which
    // reconnects after its back-off).
    void syncFromTheMenu() {
        till.connectivity.set({ConnectivityKind::Wifi});
        CommonController* common = till.find<CommonController>();
        ASSERT_TRUE(waitUntil([&] { return common->isOnline; }));
        AuthController* auth = till.find<AuthController>();
        ASSERT_TRUE(waitUntil([&] { return auth->notificationSocket() && auth->notificationSocket()->isOpen(); }));
        ASSERT_TRUE(till.tapNamed("HomeActionButton")) << till.shownTexts().join(" | ").toStdString();
        ASSERT_TRUE(till.tapNamed("menuSync")) << till.shownTexts().join(" | ").toStdString();
        ASSERT_TRUE(waitUntil([&] { return till.named("offlineSyncAlert") != nullptr; }));
        ASSERT_TRUE(till.tapNamed("syncButton"));
        ASSERT_TRUE(waitUntil([&] {
            runTask(common->generateJsonforTble());
            return common->pendingSyncOrders.isEmpty() && common->pendingSyncPayments.isEmpty();
        }));
        shot();
        ASSERT_TRUE(till.tapNamed("syncClose"));
        ASSERT_TRUE(waitUntil([&] { return till.named("offlineSyncAlert") == nullptr; }));
    }

    // The reprint (the last job) against the receipt (job original): the
    // same title, item pages and amounts, and the same e-invoice QR.
    void expectSameAsReceipt(int original, const char* what) {
        SCOPED_TRACE(what);
        const PrintedReceipt receipt = job(original);
        const PrintedReceipt again = job(receipts() - 1);
        const auto save = [&](const PrintedReceipt& r, const char* kind) {
            EscPosReader::rasterImage(EscPosReader::read(
                                          till.receiptPrinter.connections()[&r == &receipt ? original : receipts() - 1].bytes))
                .save(galleryDir() + QStringLiteral("/reprint_%1_%2_%3.png")
                                         .arg(QString::fromLatin1(GetParam()), QString::fromLatin1(what), QString::fromLatin1(kind)));
        };
        save(receipt, "receipt");
        save(again, "reprint");
        ASSERT_EQ(receipt.qrs.size(), 1);
        ASSERT_EQ(again.qrs.size(), 1) << "the reprint has no e-invoice QR";
        EXPECT_EQ(again.qrs[0], receipt.qrs[0]);
        const QMap<int, QString> fields = day::eInvoiceFields(again.qrs[0]);
        EXPECT_EQ(fields.keys(), QList<int>({1, 2, 3, 4, 5}));
        // Title, order details, item pages, amounts and payment, each a picture.
        ASSERT_GE(receipt.pictures.size(), 5);
        ASSERT_EQ(again.pictures.size(), receipt.pictures.size()) << "the reprint lacks a section";
        const qsizetype n = receipt.pictures.size();
        EXPECT_EQ(again.pictures[0], receipt.pictures[0]) << "the title differs";
        for (qsizetype i = 2; i < n - 2; ++i) EXPECT_EQ(again.pictures[i], receipt.pictures[i]) << "item page " << i - 1;
        EXPECT_EQ(again.pictures[n - 2], receipt.pictures[n - 2]) << "the amounts differ";
        // The payment's amounts as the receipt printed them: each part paid,
        // what was handed over and the change (its mode row is drawn in the
        // style of its own kind).
        const QStringList paid = printed_raster::readAmounts(receipt.pictures[n - 1]);
        EXPECT_EQ(printed_raster::readAmounts(again.pictures[n - 1]), paid) << "the payment differs";
        EXPECT_TRUE(paid.contains(QStringLiteral("100.00")) || paid.contains(QStringLiteral("50.00")))
            << "the receipt names no note handed over: " << paid.join(" ").toStdString();
        // A card part under its brand, on the receipt and on the reprint.
        const QList<printed_raster::Label> brand{{QStringLiteral("card"), {QString::fromUtf8("فيزا")}}};
        const auto brandRows = [&](const QImage& paper) {
            QStringList rows;
            for (const printed_raster::Row& row : printed_raster::readRows(paper, brand)) rows << row.amount;
            return rows;
        };
        const QStringList cardParts = brandRows(receipt.pictures[n - 1]);
        EXPECT_EQ(brandRows(again.pictures[n - 1]), cardParts) << "the card part's brand differs";
        if (QByteArray(what).contains("split")) {
            EXPECT_EQ(cardParts.size(), 1) << "the card part names no brand";
            EXPECT_EQ(again.pictures[n - 1], receipt.pictures[n - 1]) << "the payment in parts is printed otherwise";
        }
    }
};

TEST_P(ReprintDay, AReceiptAndItsReprintFromTheInvoiceListPrintTheSame) {
    ASSERT_NO_FATAL_FAILURE(signInToCounter());
    for (const char* adjustment : {"discount", "coupon"}) {
        const QString orderId = sellWith(adjustment, true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(orderId.isEmpty());
        const int original = receipts() - 1;
        ASSERT_NO_FATAL_FAILURE(reprint(orderId));
        expectSameAsReceipt(original, adjustment);
    }
    const QString split = sellSplit();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(split.isEmpty());
    const int splitReceipt = receipts() - 1;
    ASSERT_NO_FATAL_FAILURE(reprint(split));
    expectSameAsReceipt(splitReceipt, "split");
    // Offline: the order, its payment and the reprint all from the till's own store.
    till.connectivity.set({});
    CommonController* common = till.find<CommonController>();
    ASSERT_TRUE(waitUntil([&] { return !common->isOnline; }));
    const QString orderId = sellWith("discount", false);
    ASSERT_FALSE(orderId.isEmpty());
    const int original = receipts() - 1;
    ASSERT_NO_FATAL_FAILURE(reprint(orderId));
    expectSameAsReceipt(original, "offline");
    // Offline in parts: each part as its receipt printed it, from the
    // payment the till keeps until the next sync.
    const QString offlineSplit = sellSplit();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(offlineSplit.isEmpty());
    const int offlineSplitReceipt = receipts() - 1;
    ASSERT_NO_FATAL_FAILURE(reprint(offlineSplit));
    expectSameAsReceipt(offlineSplitReceipt, "offline_split");
    // Back online, Sync uploads both. Once their payments' records have left
    // the till, the reprints read each part from the backend's order details
    // and print the QR their receipts printed.
    ASSERT_NO_FATAL_FAILURE(syncFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(reprint(orderId));
    expectSameAsReceipt(original, "synced");
    ASSERT_NO_FATAL_FAILURE(reprint(offlineSplit));
    expectSameAsReceipt(offlineSplitReceipt, "synced_split");
    // The backend's own reply names the synced payment too: its QR states
    // the seller, VAT number, amount charged and VAT the receipt's did.
    for (const auto& [id, receiptJob] : {std::pair{orderId, original}, std::pair{offlineSplit, offlineSplitReceipt}}) {
        SCOPED_TRACE(id.toStdString());
        const TestBackend::Json* order = backend_json::findOrder(*till.backend, TestBackend::Json(id.toStdString()));
        ASSERT_NE(order, nullptr);
        const TestBackend::Json details = backend_json::member(*order, "paymentDetails");
        const QByteArray qr = QByteArray::fromStdString(backend_json::textOf(backend_json::member(details, "zakQrStr")));
        ASSERT_FALSE(qr.isEmpty()) << "the backend gives the synced payment no QR";
        QMap<int, QString> backendFields = day::eInvoiceFields(qr);
        QMap<int, QString> receiptFields = day::eInvoiceFields(job(receiptJob).qrs.value(0));
        backendFields.remove(3); // issued as the upload reached the backend
        receiptFields.remove(3);
        EXPECT_EQ(backendFields, receiptFields);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ReprintDay, ::testing::Values("ar", "en"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace counter_day

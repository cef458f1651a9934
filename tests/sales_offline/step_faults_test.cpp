// Offline sale steps under store faults that the till lives through: a
// take-back that fails on a full disk and a retry of the same sale, a
// changed bit in the intents box, and a changed checksum byte at the end of
// a sales box. Whatever the cashier was told of stays, whole, across the
// next start.

#include "sales_offline/whole_sales.h"
#include "support/test_support.h"

#include "common/crenn/crenn_adapters.h"
#include "common/crenn/sales_boxes.h"
#include "crenn/crenn.h"
#include "crenn/crenn_error.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kFaultUser = QStringLiteral("501");

QCoro::Task<> refuseWriteTurn(bool refuse) {
    if (refuse) throw CrennFileError(QStringLiteral("Cannot write: No space left on device"), ENOSPC);
    co_return;
}

// The box lets `pass` more writes through and refuses every later one, as a
// disk that fills up.
void fillDiskAfter(BoxBaseImpl& box, int pass) {
    auto left = std::make_shared<int>(pass);
    box.backend().sync().gate = [left](bool readWrite) { return refuseWriteTurn(!readWrite && (*left)-- <= 0); };
}

// The frames of a box file: where each starts and how long it is.
QList<QPair<qint64, qint64>> framesOf(const QByteArray& file) {
    QList<QPair<qint64, qint64>> frames;
    for (qint64 at = 0; at + 4 <= file.size();) {
        const qint64 length = qint64(uchar(file[at])) | qint64(uchar(file[at + 1])) << 8 |
                              qint64(uchar(file[at + 2])) << 16 | qint64(uchar(file[at + 3])) << 24;
        frames.append({at, length});
        at += length;
    }
    return frames;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class SaleStepFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Feedback::setInstance(&feedback);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        home = dir.filePath(QStringLiteral("store"));
        Crenn().init(home);
        runTask(registerAllCrennAdapters());
        auto& registry = Registry::instance();
        registry.reset();
        auth = registry.putPermanent<AuthController>(new AuthController());
        auth->userId = kFaultUser;
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        auth->merchantName = QStringLiteral("Falcon Grill");
        auth->merchantDetailsModel.tinNo = QStringLiteral("300000000000003");
        sales = registry.putPermanent<SalesController>(new SalesController());
        sales->selectedOrderType = QStringLiteral("take_out_label");
        sales->clock = [this] { return now; };
        payment = std::make_unique<PaymentController>();
        payment->authController = auth;
        payment->salesController = sales;
    }

    void TearDown() override {
        Crenn().setDamageListener({});
        runTask(Crenn().closeAll());
        payment.reset();
        Registry::instance().reset();
        Feedback::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
    }

    // The till starts again on the store in `at`: its start-up pass runs.
    void restart(const QString& at) {
        runTask(Crenn().closeAll());
        Crenn().init(at);
        told = 0;
        Crenn().setDamageListener([this](const CrennDamage&) { ++told; });
        tookBack = runTask(recoverSaleSteps());
    }

    std::optional<OrderInitResponseModel> order() {
        OrderInitRequestModel request;
        request.customerId = QStringLiteral("CU1");
        request.addUser = kFaultUser;
        request.posShiftId = QStringLiteral("SH1");
        request.cashierId = QStringLiteral("CASH34");
        request.posTerminalId = QStringLiteral("TERM12");
        request.orderItems = QList<OrderItems>{whole_sales::plainLine("1001", "10"), whole_sales::plainLine("1002", "4")};
        request.amount = 28.0;
        sales->orderRequest = request;
        const OrderInitResponseModel made = runTask(sales->generateOrdrInitResponse(false));
        if (!made.displayOrderId) return std::nullopt;
        reported << QStringLiteral("order ") + *made.displayOrderId;
        return made;
    }
    bool pay(const OrderInitResponseModel& o) {
        sales->orderResponse.data = o;
        PaymentRequestModel& r = payment->paymentRequest;
        r = PaymentRequestModel();
        r.txnRefNo = o.orderId;
        r.displayOrderId = o.displayOrderId;
        r.amountReceived = o.totalPayableAmt.value_or(0.0);
        r.amountToBeCollected = o.totalPayableAmt.value_or(0.0);
        r.paymentType = QStringLiteral("SINGL");
        r.paymentMode = QStringLiteral("CSH");
        r.txnChannelType = QStringLiteral("OFF");
        if (!runTask(payment->generatePayinitResponse())) return false;
        reported << QStringLiteral("pay ") + *o.orderId;
        return true;
    }
    // Returns one of the first line's two.
    bool refund(const OrderInitResponseModel& o) {
        ReturnRequestModel r;
        r.displayOrderId = o.displayOrderId;
        r.terminalId = QStringLiteral("TERM12");
        r.posShiftId = QStringLiteral("SH1");
        Items item;
        item.offlineOrderItemId = o.orderItemList->first().offlineOrderItemId;
        item.returnQty = QStringLiteral("1");
        r.items = QList<Items>{item};
        sales->returnRequest = r;
        std::optional<SaveReturnResponseModel> saved;
        try {
            saved = runTask(sales->generateReturnResponse());
        } catch (const std::exception&) {
            return false;
        }
        if (!saved || !saved->returnId) return false;
        reported << QStringLiteral("return ") + *saved->returnId;
        return true;
    }
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
        return out;
    }

    QTemporaryDir dir;
    QString home;
    RecordingFeedback feedback;
    QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    AuthController* auth = nullptr;
    SalesController* sales = nullptr;
    std::unique_ptr<PaymentController> payment;
    QStringList reported;
    int tookBack = 0;
    int told = 0;
};

// A step whose take-back failed on a full disk leaves its intent. The
// cashier tries again once there is space, at the same second (the same id)
// or a later one: the retry is stored and told, and neither the retry nor
// the next start takes back anything of it.
TEST_F(SaleStepFaultTest, ARetryAfterAFailedTakeBackSurvivesTheNextStart) {
    const struct {
        const char* step;
        int laterSeconds;
    } cases[] = {{"order", 0}, {"order", 1}, {"payment", 0}, {"payment", 1}, {"return", 0}, {"return", 1}};
    int run = 0;
    for (const auto& c : cases) {
        const QString step = QString::fromLatin1(c.step);
        SCOPED_TRACE(step.toStdString() + " retried " + std::to_string(c.laterSeconds) + " s later");
        home = dir.filePath(QStringLiteral("retry-%1").arg(++run));
        restart(home);
        reported.clear();
        now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
        std::optional<OrderInitResponseModel> o;
        if (step != "order") {
            o = order();
            ASSERT_TRUE(o);
            if (step == "return") ASSERT_TRUE(pay(*o));
        }

        // The disk fills up once the step's intent is written: the intent's
        // removal fails, at the step's end and again at its take-back.
        auto steps = runTask(SalesBoxes::open(SalesBoxes::saleSteps()));
        fillDiskAfter(*steps, 1);
        feedback.clear();
        const QStringList before = reported;
        bool done = step == "order" ? order().has_value() : step == "payment" ? pay(*o) : refund(*o);
        EXPECT_FALSE(done);
        EXPECT_EQ(reported, before);
        // (A return's failure is told by the screen's save, not called here.)
        if (step != "return") EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Error / The disk is full")});
        EXPECT_EQ(steps->length(), 1); // the intent waits

        // Space again; the cashier tries once more.
        steps->backend().sync().gate = {};
        now = now.addSecs(c.laterSeconds);
        feedback.clear();
        done = step == "order" ? order().has_value() : step == "payment" ? pay(*o) : refund(*o);
        ASSERT_TRUE(done);
        EXPECT_TRUE(failedToasts().isEmpty());
        EXPECT_EQ(steps->length(), 0);
        EXPECT_TRUE(whole_sales::halfSteps(kFaultUser, reported).isEmpty());

        restart(home);
        EXPECT_EQ(tookBack, 0);
        const QStringList problems = whole_sales::halfSteps(kFaultUser, reported);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    }
}

// The reported day of a store: an order, its payment and a return. In the
// intents box each step left its intent and then its removal; a changed bit
// anywhere in any of those frames never takes a reported step back, at the
// next start nor at the one after. The damage is kept aside and told.
TEST_F(SaleStepFaultTest, AChangedBitInTheIntentsBoxNeverTakesBackAReportedStep) {
    const std::optional<OrderInitResponseModel> o = order();
    ASSERT_TRUE(o);
    ASSERT_TRUE(pay(*o));
    ASSERT_TRUE(refund(*o));
    runTask(Crenn().closeAll());
    const QByteArray intents = fileBytes(QDir(home).filePath(SalesBoxes::saleSteps() + ".crenn"));
    const QList<QPair<qint64, qint64>> frames = framesOf(intents);
    ASSERT_EQ(frames.size(), 6); // three intents, each put and removed

    int run = 0;
    for (qsizetype f = 0; f < frames.size(); ++f) {
        const auto [start, length] = frames[f];
        // A bit of the key, of the middle, and of the checksum.
        for (const qint64 at : {start + 5, start + length / 2, start + length - 1}) {
            SCOPED_TRACE("frame " + std::to_string(f) + " byte " + std::to_string(at - start));
            const QString copy = dir.filePath(QStringLiteral("flip-%1").arg(++run));
            ASSERT_TRUE(QDir().mkpath(copy));
            for (const QString& name : QDir(home).entryList({QStringLiteral("*.crenn")}, QDir::Files))
                ASSERT_TRUE(QFile::copy(QDir(home).filePath(name), QDir(copy).filePath(name)));
            QByteArray flipped = intents;
            flipped[at] = char(flipped[at] ^ 0x10);
            writeFileBytes(QDir(copy).filePath(SalesBoxes::saleSteps() + ".crenn"), flipped);

            restart(copy);
            EXPECT_EQ(tookBack, 0);
            EXPECT_EQ(told, 1);
            // A changed removal brings its intent back: each of these steps
            // has all its records (the payment's order changed since by the
            // return), so it is kept and its intent goes.
            const int held = 0;
            EXPECT_EQ(runTask(SalesBoxes::open(SalesBoxes::saleSteps()))->length(), held);
            QStringList problems = whole_sales::halfSteps(kFaultUser, reported);
            problems.removeAll(QStringLiteral("an intent is left"));
            EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
            EXPECT_EQ(QDir(copy).entryList({SalesBoxes::saleSteps() + ".damaged-*"}, QDir::Files).size(), 1);

            // The start after it finds a mended box and still takes nothing back.
            restart(copy);
            EXPECT_EQ(tookBack, 0);
            EXPECT_EQ(told, 0);
            EXPECT_EQ(runTask(SalesBoxes::open(SalesBoxes::saleSteps()))->length(), held);
            problems = whole_sales::halfSteps(kFaultUser, reported);
            problems.removeAll(QStringLiteral("an intent is left"));
            EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
        }
    }
}

// A payment half stored on a full disk whose take-back failed too, and then
// damage in the intents box: that opening holds the payment's intent (the
// damage might have brought back an intent a reported step had cleared). The
// order says why it cannot be paid, never "already paid"; the next start,
// which meets no damage, takes the half payment back, and the order is paid.
TEST_F(SaleStepFaultTest, AHalfPaymentHeldAfterDamageIsDecidedAtTheNextCleanStart) {
    const std::optional<OrderInitResponseModel> o = order();
    ASSERT_TRUE(o);
    auto steps = runTask(SalesBoxes::open(SalesBoxes::saleSteps()));
    auto results = runTask(SalesBoxes::open<PaymentResponseModel>(SalesBoxes::paymentResults()));
    auto requests = runTask(SalesBoxes::open<PaymentRequestModel>(SalesBoxes::paymentRequests(kFaultUser)));
    fillDiskAfter(*steps, 1);    // the intent, then nothing
    fillDiskAfter(*results, 1);  // the result, then nothing
    fillDiskAfter(*requests, 0); // no request
    EXPECT_FALSE(pay(*o));
    for (BoxBaseImpl* box : {static_cast<BoxBaseImpl*>(steps.get()), static_cast<BoxBaseImpl*>(results.get()),
                             static_cast<BoxBaseImpl*>(requests.get())})
        box->backend().sync().gate = {};
    EXPECT_EQ(steps->length(), 1); // the order's intent was removed; the payment's waits

    // A changed bit in the first frame (the order's intent) of a copy.
    runTask(Crenn().closeAll());
    const QString copy = dir.filePath(QStringLiteral("held"));
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QString& name : QDir(home).entryList({QStringLiteral("*.crenn")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(home).filePath(name), QDir(copy).filePath(name)));
    QByteArray intents = fileBytes(QDir(copy).filePath(SalesBoxes::saleSteps() + ".crenn"));
    const QList<QPair<qint64, qint64>> frames = framesOf(intents);
    ASSERT_EQ(frames.size(), 3);
    intents[frames[0].first + frames[0].second / 2] ^= 0x10;
    writeFileBytes(QDir(copy).filePath(SalesBoxes::saleSteps() + ".crenn"), intents);

    restart(copy);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(tookBack, 0);
    EXPECT_EQ(runTask(SalesBoxes::open(SalesBoxes::saleSteps()))->length(), 1);
    feedback.clear();
    EXPECT_FALSE(pay(*o));
    EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Error / ") + trKey(QStringLiteral("sale_step_held_label"))});

    restart(copy);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(tookBack, 1);
    EXPECT_EQ(runTask(SalesBoxes::open(SalesBoxes::saleSteps()))->length(), 0);
    feedback.clear();
    ASSERT_TRUE(pay(*o));
    EXPECT_TRUE(failedToasts().isEmpty());
    const QStringList problems = whole_sales::halfSteps(kFaultUser, reported);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
}

// A changed checksum byte in the last frame of any sales box, its length
// intact, is damage and not a write cut short: the frame is kept aside in a
// side file and the cashier is told.
TEST_F(SaleStepFaultTest, AChangedChecksumInTheLastFrameOfASalesBoxIsKeptAsideAndTold) {
    const std::optional<OrderInitResponseModel> o = order();
    ASSERT_TRUE(o);
    ASSERT_TRUE(pay(*o));
    ASSERT_TRUE(refund(*o));
    runTask(Crenn().closeAll());
    const QStringList boxes = {SalesBoxes::orders(kFaultUser),          SalesBoxes::orderRequests(kFaultUser),
                               SalesBoxes::paymentResults(),            SalesBoxes::paymentRequests(kFaultUser),
                               SalesBoxes::returns(kFaultUser),         SalesBoxes::saleSteps()};
    for (const QString& box : boxes) {
        SCOPED_TRACE(box.toStdString());
        const QString copy = dir.filePath(QStringLiteral("crc-") + box);
        ASSERT_TRUE(QDir().mkpath(copy));
        const QString file = QDir(copy).filePath(box + ".crenn");
        QByteArray bytes = fileBytes(QDir(home).filePath(box + ".crenn"));
        const QPair<qint64, qint64> last = framesOf(bytes).last();
        ASSERT_EQ(last.first + last.second, bytes.size());
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
        writeFileBytes(file, bytes);

        runTask(Crenn().closeAll());
        Crenn().init(copy);
        std::vector<CrennDamage> damage;
        Crenn().setDamageListener([&](const CrennDamage& d) { damage.push_back(d); });
        runTask(SalesBoxes::open(box));
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_EQ(damage[0].damagedAt, last.first);
        EXPECT_EQ(fileBytes(damage[0].keptAside), bytes.mid(last.first));
        EXPECT_EQ(fileBytes(file), bytes.left(last.first));
        Crenn().setDamageListener({});
    }
}

} // namespace

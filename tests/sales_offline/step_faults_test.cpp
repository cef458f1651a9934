// Offline sale steps under store faults that the till lives through: a
// take-back that fails on a full disk and a retry of the same sale, a
// changed bit in the intents box (in the length of its last frame too), a
// changed checksum byte at the end of a sales box, and a half payment whose
// own intent is damaged. Whatever the cashier was told of stays, whole,
// across the next start; a step cut short by a power cut is still taken back.

#include "sales_offline/whole_sales.h"
#include "support/test_support.h"

#include "common/crenn/crenn_adapters.h"
#include "common/crenn/sales_boxes.h"
#include "common/crenn/store_feedback.h"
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

// A copy of the box files of a store, with the intents box as given.
void copyStoreWithIntents(const QString& from, const QString& to, const QByteArray& intents) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& name : QDir(from).entryList({QStringLiteral("*.crenn")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
    writeFileBytes(QDir(to).filePath(SalesBoxes::saleSteps() + ".crenn"), intents);
}

QStringList sideFilesOfIntents(const QString& home) {
    return QDir(home).entryList({SalesBoxes::saleSteps() + ".damaged-*"}, QDir::Files);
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
        Crenn().setDamageListener([this](const CrennDamage& damage) {
            ++told;
            tellStoredDataDamaged(damage); // as the till does
        });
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
            if (step == "return") { ASSERT_TRUE(pay(*o)); }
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
        if (step != "return") { EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Error / The disk is full")}); }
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

// A store's day of six offline sales, each paid; the last step is the sixth
// payment, or a return of the sixth sale. The intents box ends with the
// removal of that step's intent, the frame written last before the cashier
// was told. Any bit of its length changed (the length then runs past the
// end of the file, or stops short of it, or is no length a frame can have)
// is damage, not a write cut short: its bytes are kept aside, the cashier is
// told, the frame is mended, and the reported step stays, at this start and
// the next.
TEST_F(SaleStepFaultTest, EveryLengthBitOfTheLastIntentsFrameChangedKeepsTheReportedSale) {
    for (const QString& last : {QStringLiteral("payment"), QStringLiteral("return")}) {
        SCOPED_TRACE(last.toStdString());
        home = dir.filePath(QStringLiteral("day-") + last);
        restart(home);
        reported.clear();
        std::optional<OrderInitResponseModel> o;
        for (int sale = 0; sale < 6; ++sale) {
            now = now.addSecs(1);
            o = order();
            ASSERT_TRUE(o);
            ASSERT_TRUE(pay(*o));
        }
        if (last == "return") { ASSERT_TRUE(refund(*o)); }
        runTask(Crenn().closeAll());
        const QString stepsFile = SalesBoxes::saleSteps() + ".crenn";
        const QByteArray intents = fileBytes(QDir(home).filePath(stepsFile));
        const auto [start, length] = framesOf(intents).last();
        ASSERT_EQ(start + length, intents.size());
        ASSERT_EQ(length, 13); // the removal of the intent under its integer key

        for (int bit = 0; bit < 32; ++bit) {
            SCOPED_TRACE("length bit " + std::to_string(bit));
            const QString copy = dir.filePath(QStringLiteral("length-%1-%2").arg(last).arg(bit));
            QByteArray flipped = intents;
            flipped[start + bit / 8] = char(flipped[start + bit / 8] ^ (1 << (bit % 8)));
            copyStoreWithIntents(home, copy, flipped);
            feedback.clear();

            restart(copy);
            EXPECT_EQ(tookBack, 0);
            EXPECT_EQ(told, 1);
            EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Error / ") +
                                                  trKey(QStringLiteral("stored_data_damaged_label"))});
            const QStringList sides = sideFilesOfIntents(copy);
            ASSERT_EQ(sides.size(), 1);
            EXPECT_EQ(fileBytes(QDir(copy).filePath(sides.first())), flipped.mid(start));
            EXPECT_EQ(fileBytes(QDir(copy).filePath(stepsFile)), intents);
            QStringList problems = whole_sales::halfSteps(kFaultUser, reported);
            EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
            // Still paid: a second payment of the sale is refused.
            if (last == "payment") {
                feedback.clear();
                EXPECT_FALSE(pay(*o));
                EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Error / ") +
                                                      trKey(QStringLiteral("order_already_paid_label"))});
            }

            restart(copy);
            EXPECT_EQ(tookBack, 0);
            EXPECT_EQ(told, 0);
            problems = whole_sales::halfSteps(kFaultUser, reported);
            EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
        }
    }
}

// The same day with the removal of the last step's intent cut short, as a
// power cut in its write leaves it, at every byte (none of it written, up to
// all but its last byte): the cashier was never told the step was stored,
// so the start takes it back, without a word, and the sale can be paid or
// refunded again.
TEST_F(SaleStepFaultTest, ARemovalOfTheLastIntentCutShortAtAnyByteStillTakesTheStepBack) {
    for (const QString& last : {QStringLiteral("payment"), QStringLiteral("return")}) {
        SCOPED_TRACE(last.toStdString());
        home = dir.filePath(QStringLiteral("torn-") + last);
        restart(home);
        reported.clear();
        std::optional<OrderInitResponseModel> o;
        for (int sale = 0; sale < 6; ++sale) {
            now = now.addSecs(1);
            o = order();
            ASSERT_TRUE(o);
            if (sale < 5 || last == "return") { ASSERT_TRUE(pay(*o)); }
        }
        const QStringList before = reported;
        ASSERT_TRUE(last == "payment" ? pay(*o) : refund(*o));
        runTask(Crenn().closeAll());
        const QString stepsFile = SalesBoxes::saleSteps() + ".crenn";
        const QByteArray intents = fileBytes(QDir(home).filePath(stepsFile));
        const auto [start, length] = framesOf(intents).last();
        ASSERT_EQ(start + length, intents.size());

        for (qint64 cut = 0; cut < length; ++cut) {
            SCOPED_TRACE("bytes of the removal written " + std::to_string(cut));
            const QString copy = dir.filePath(QStringLiteral("cut-%1-%2").arg(last).arg(cut));
            copyStoreWithIntents(home, copy, intents.left(start + cut));
            feedback.clear();
            reported = before;

            restart(copy);
            EXPECT_EQ(tookBack, 1);
            EXPECT_EQ(told, 0);
            EXPECT_TRUE(failedToasts().isEmpty());
            EXPECT_TRUE(sideFilesOfIntents(copy).isEmpty());
            EXPECT_EQ(runTask(SalesBoxes::open(SalesBoxes::saleSteps()))->length(), 0);
            QStringList problems = whole_sales::halfSteps(kFaultUser, reported);
            EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();

            ASSERT_TRUE(last == "payment" ? pay(*o) : refund(*o));
            EXPECT_TRUE(failedToasts().isEmpty());
            problems = whole_sales::halfSteps(kFaultUser, reported);
            EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
        }
    }
}

// A payment half stored (its result written, then the disk full: neither
// its request nor the paid mark, and its take-back failed too) leaves its
// intent as the last frame of the intents box. Damage to that very frame:
// a changed length bit is mended and the start takes the half payment back;
// a changed key, content or checksum byte loses the intent, and the result
// it left is no payment. Either way the order can be paid, once.
TEST_F(SaleStepFaultTest, AHalfPaymentWhoseOwnIntentIsDamagedLeavesTheOrderPayable) {
    const std::optional<OrderInitResponseModel> o = order();
    ASSERT_TRUE(o);
    {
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
        ASSERT_EQ(steps->length(), 1);
        ASSERT_EQ(results->length(), 1);
    }
    runTask(Crenn().closeAll());
    const QByteArray intents = fileBytes(QDir(home).filePath(SalesBoxes::saleSteps() + ".crenn"));
    const auto [start, length] = framesOf(intents).last();
    ASSERT_EQ(start + length, intents.size());
    const QStringList before = reported;

    struct Case {
        qint64 at;
        uchar mask;
        bool mended;
    };
    std::vector<Case> cases;
    for (int bit = 0; bit < 32; ++bit) cases.push_back({start + bit / 8, uchar(1 << (bit % 8)), true});
    for (const qint64 at : {start + 5, start + length / 2, start + length - 1}) cases.push_back({at, 0x10, false});
    for (const Case& c : cases) {
        SCOPED_TRACE("byte " + std::to_string(c.at - start) + " mask " + std::to_string(c.mask));
        const QString copy = dir.filePath(QStringLiteral("half-%1-%2").arg(c.at).arg(c.mask));
        QByteArray flipped = intents;
        flipped[c.at] = char(flipped[c.at] ^ c.mask);
        copyStoreWithIntents(home, copy, flipped);
        reported = before;

        restart(copy);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(tookBack, c.mended ? 1 : 0);
        EXPECT_EQ(runTask(SalesBoxes::open(SalesBoxes::saleSteps()))->length(), 0);
        feedback.clear();
        ASSERT_TRUE(pay(*o));
        EXPECT_TRUE(failedToasts().isEmpty());
        const QStringList problems = whole_sales::halfSteps(kFaultUser, reported);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
        // Paid now: a second payment is refused.
        EXPECT_FALSE(pay(*o));
        EXPECT_EQ(failedToasts(), QStringList{QStringLiteral("Error / ") +
                                              trKey(QStringLiteral("order_already_paid_label"))});
    }
}

} // namespace

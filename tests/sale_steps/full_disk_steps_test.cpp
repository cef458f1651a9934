// Offline sale steps through a disk that fills in the middle of a step: the
// save, the lines added, the payment and the return, each driven as the
// screens drive it. The disk fills at each write of the step in turn (its
// intent, each record, the intent's removal); the take-back that follows
// finds room again or not; then the cashier retries at once, retries after a
// restart, makes another sale, or the till is only restarted. After each,
// the books hold what the cashier was last told.

#include "payment/payment_fixture.h"
#include "sales_offline/whole_sales.h"

#include "common/crenn/sales_boxes.h"
#include "crenn/crenn.h"
#include "crenn/crenn_error.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/models/return_request_model.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <memory>
#include <set>
#include <vector>

namespace {

QString tr_(const char* key) {
    return trKey(QString::fromLatin1(key));
}

// A disk shared by the sales boxes: it lets `passes` more writes through,
// then refuses the next; with `staysFull` it refuses every later one too,
// until it is freed (the take-back that follows fails as well).
struct Disk {
    int passes = -1; // -1: never fills
    bool staysFull = false;
    bool full = false;
    int refused = 0;
};

QCoro::Task<> diskTurn(std::shared_ptr<Disk> disk, bool readWrite) {
    if (readWrite) co_return; // clearing and compaction are not what this test fills
    bool refuse = disk->full;
    if (!refuse && disk->passes == 0) {
        refuse = true;
        disk->full = disk->staysFull;
        disk->passes = -1;
    } else if (!refuse && disk->passes > 0) {
        --disk->passes;
    }
    if (refuse) {
        ++disk->refused;
        throw CrennFileError(QStringLiteral("Cannot write: No space left on device"), ENOSPC);
    }
}

enum class Kind { Order, AddMore, Payment, Return };
enum class Next { RetryAtOnce, RetryAfterRestart, AnotherSale, RestartAlone };

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Order: return "save";
    case Kind::AddMore: return "add-more";
    case Kind::Payment: return "payment";
    case Kind::Return: return "return";
    }
    return "";
}
const char* nextName(Next n) {
    switch (n) {
    case Next::RetryAtOnce: return "retry at once";
    case Next::RetryAfterRestart: return "retry after a restart";
    case Next::AnotherSale: return "another sale";
    case Next::RestartAlone: return "restart alone";
    }
    return "";
}

class FullDiskStepTest : public PaymentTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        PaymentTest::SetUp();
        // The cashier works offline for the whole test: every step is an
        // offline one, whatever the backend double answers.
        common->setOfflineChosen(true);
        user = auth->userId;
        AccountSetupModel accounts;
        BankAccount cash;
        cash.accountCode = QStringLiteral("ACC-CASH");
        cash.accountName = QStringLiteral("Cash refunds");
        accounts.posSalesReturnCashAccount = cash;
        sales->accountSetupResponse.data = accounts;
        sales->returnCaptureDelayMs = 0;
    }

    // The sales boxes, each opened with its record class.
    std::vector<BoxBaseImpl*> boxes() {
        return {runTask(SalesBoxes::open(SalesBoxes::saleSteps())).get(),
                runTask(SalesBoxes::open<OrderInitResponseModel>(SalesBoxes::orders(user))).get(),
                runTask(SalesBoxes::open<OrderInitRequestModel>(SalesBoxes::orderRequests(user))).get(),
                runTask(SalesBoxes::open<PaymentResponseModel>(SalesBoxes::paymentResults())).get(),
                runTask(SalesBoxes::open<PaymentRequestModel>(SalesBoxes::paymentRequests(user))).get(),
                runTask(SalesBoxes::open<ReturnRequestModel>(SalesBoxes::returns(user))).get()};
    }
    void arm(std::shared_ptr<Disk> disk) {
        for (BoxBaseImpl* box : boxes())
            box->backend().sync().gate = [disk](bool readWrite) { return diskTurn(disk, readWrite); };
    }
    void free() {
        for (BoxBaseImpl* box : boxes()) box->backend().sync().gate = {};
    }
    // The till starts again on its store: the start-up pass runs; the
    // screens hold nothing of the sale any more.
    void restart() {
        const QString home = *Crenn().homePath();
        runTask(Crenn().closeAll());
        Crenn().init(home);
        runTask(recoverSaleSteps());
    }

    std::optional<OrderInitResponseModel> storedOrderOf(const QString& id) {
        for (const auto& o : whole_sales::boxValues<OrderInitResponseModel>(SalesBoxes::orders(user)))
            if (o.displayOrderId == id) return o;
        return std::nullopt;
    }
    std::optional<OrderInitRequestModel> storedRequestOf(const QString& id) {
        for (const auto& r : whole_sales::boxValues<OrderInitRequestModel>(SalesBoxes::orderRequests(user)))
            if (r.displayOrderId == id) return r;
        return std::nullopt;
    }
    int returnsOf(const QString& id) {
        int n = 0;
        for (const auto& r : whole_sales::boxValues<ReturnRequestModel>(SalesBoxes::returns(user)))
            n += r.displayOrderId == id;
        return n;
    }
    static bool paid(const OrderInitResponseModel& o) { return o.paymentStatus == QLatin1String("P"); }

    // Save: a cart of two teas (23 due) saved offline. Told stored when no
    // failure was shown; the new order's id then.
    std::optional<QString> save() {
        feedback.clear();
        sales->orderRequest = OrderInitRequestModel();
        sales->addMoreItems.clear();
        sales->cartItems.clear();
        sales->selectedOrderType = QStringLiteral("take_out_label");
        sales->cartItems << cartLine("1001", "Tea", "10", "2");
        sales->calculateTotalnew();
        runTask(sales->intOrder([this](bool ok, QString) {
            sales->orderRequest.orderStatus = ok ? "SAVEORDER" : "INITORDER";
        }));
        noteAlreadyPaid();
        if (!failed().isEmpty() || !sales->orderResponse.data || !sales->orderResponse.data->orderId) return std::nullopt;
        reported << QStringLiteral("order ") + *sales->orderResponse.data->displayOrderId;
        return *sales->orderResponse.data->displayOrderId;
    }
    // The saved order opened again, as from the pending list.
    void reopen(const QString& id) {
        const std::optional<OrderInitResponseModel> o = storedOrderOf(id);
        ASSERT_TRUE(o);
        sales->orderResponse.data = *o;
        sales->orderRequest.orderStatus = "SAVEORDER";
        sales->addMoreItems.clear();
    }
    // Add-more: a cake (5, 15 % on top) joins the order.
    bool addMore(const QString& id) {
        feedback.clear();
        sales->orderRequest.orderStatus = "ADDMORE";
        sales->addMoreItems = {cartLine("1002", "Cake", "5", "1")};
        runTask(sales->addMoreOrder());
        noteAlreadyPaid();
        const bool told = failed().isEmpty() && sales->addMoreItems.isEmpty();
        if (told) ++addedTold[id];
        return told;
    }
    // Pay: the payment screen opened on the order, paid in cash.
    bool pay(const QString& id) {
        const std::optional<OrderInitResponseModel> o = storedOrderOf(id);
        if (!o) return false;
        sales->orderResponse.data = *o;
        sales->orderRequest.orderStatus = "PAYORDER";
        Registry::instance().remove<PaymentController>();
        payment = new RecordingPayment();
        Registry::instance().put<PaymentController>(payment);
        payment->log = &log;
        runTask(payment->paymentinitialisation());
        waitUntil([] { return DioServices::transfersInFlight() == 0; });
        payment->paymentRequest.amountToBeCollected = o->totalPayableAmt.value_or(0.0);
        feedback.clear();
        runTask(payment->payInit());
        noteAlreadyPaid();
        if (!payment->isPaymentSuccess) return false;
        reported << QStringLiteral("pay ") + *o->orderId;
        return true;
    }
    // Return: the invoice found offline, one tea of its two refunded in cash.
    bool refund(const QString& id) {
        feedback.clear();
        sales->returnResponse = APIResponse<SaveReturnResponseModel>();
        sales->returnInvoiceNumber = id;
        runTask(sales->getReturnDetails(false));
        if (!sales->hasOrderDetails) return false;
        sales->toggleReturnLine(0);
        sales->setReturnQuantity(0, QStringLiteral("1"));
        runTask(sales->saveRefund(false, QStringLiteral("Damaged")));
        noteAlreadyPaid();
        if (!failed().isEmpty() || sales->returnResponse.status != 200 || !sales->returnResponse.data) return false;
        reported << QStringLiteral("return ") + sales->returnResponse.data->returnId.value_or(QString());
        ++returnsTold[id];
        return true;
    }

    QStringList failed() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.text;
        return out;
    }
    // "Already paid" is only ever said of an order the books hold paid.
    void noteAlreadyPaid() {
        if (!failed().contains(tr_("order_already_paid_label"))) return;
        const QString id = sales->orderResponse.data ? sales->orderResponse.data->displayOrderId.value_or(QString())
                                                     : QString();
        const std::optional<OrderInitResponseModel> o = storedOrderOf(id);
        if (!o || !paid(*o)) alreadyPaidOfUnpaid << id;
    }

    // The step of the kind on the sale `id` (a save makes a new sale).
    bool step(Kind kind, const QString& id) {
        switch (kind) {
        case Kind::Order: {
            const std::optional<QString> made = save();
            if (made) savedTold << *made;
            return made.has_value();
        }
        case Kind::AddMore: reopen(id); return addMore(id);
        case Kind::Payment: return pay(id);
        case Kind::Return: return refund(id);
        }
        return false;
    }

    // The books hold what the cashier was last told.
    void checkBooks(const QString& when) {
        SCOPED_TRACE(when.toStdString());
        const QStringList problems = whole_sales::halfSteps(user, reported);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
        EXPECT_TRUE(alreadyPaidOfUnpaid.isEmpty()) << alreadyPaidOfUnpaid.join(", ").toStdString();
        alreadyPaidOfUnpaid.clear();
        // Exactly the orders the cashier was told were saved.
        std::set<QString> ids;
        for (const auto& o : whole_sales::boxValues<OrderInitResponseModel>(SalesBoxes::orders(user)))
            ids.insert(o.displayOrderId.value_or(QString()));
        EXPECT_EQ(ids, std::set<QString>(savedTold.begin(), savedTold.end()));
        for (const QString& id : savedTold) {
            const std::optional<OrderInitResponseModel> o = storedOrderOf(id);
            const std::optional<OrderInitRequestModel> r = storedRequestOf(id);
            if (!o || !r) continue;
            // Each added line once, in the order and in its request, as told.
            const int lines = 1 + addedTold.value(id);
            EXPECT_EQ(o->orderItemList.value_or(QList<OrderItems>()).size(), lines) << id.toStdString();
            EXPECT_EQ(r->orderItems.value_or(QList<OrderItems>()).size(), lines) << id.toStdString();
            QSet<QString> lineIds;
            for (const OrderItems& l : o->orderItemList.value_or(QList<OrderItems>()))
                lineIds.insert(l.offlineOrderItemId.value_or(QString()));
            EXPECT_EQ(lineIds.size(), lines) << id.toStdString();
            EXPECT_NEAR(o->totalPayableAmt.value_or(0.0), 23.0 + 5.75 * addedTold.value(id), 0.005) << id.toStdString();
            EXPECT_EQ(paid(*o), paidTold.contains(id)) << id.toStdString();
            EXPECT_EQ(returnsOf(id), returnsTold.value(id)) << id.toStdString();
        }
    }

    QString user;
    QStringList reported;
    QStringList savedTold;
    QSet<QString> paidTold;
    QMap<QString, int> addedTold;
    QMap<QString, int> returnsTold;
    QStringList alreadyPaidOfUnpaid;
};

TEST_P(FullDiskStepTest, EveryStepThroughAFullDiskLeavesTheBooksAsTheCashierWasTold) {
    {
        const Kind kind = GetParam();
        int write = 0;
        for (;; ++write) {
            bool pastTheLastWrite = false;
            for (const bool takeBackFails : {false, true}) {
                for (const Next next : {Next::RetryAtOnce, Next::RetryAfterRestart, Next::AnotherSale,
                                        Next::RestartAlone}) {
                    SCOPED_TRACE(std::string(kindName(kind)) + ", the disk fills at write " + std::to_string(write) +
                                 (takeBackFails ? ", the take-back fails" : ", the take-back has room") + ", then " +
                                 nextName(next));
                    // The sale as it stands before the step.
                    QString id;
                    if (kind != Kind::Order) {
                        const std::optional<QString> made = save();
                        ASSERT_TRUE(made);
                        savedTold << *made;
                        id = *made;
                        if (kind == Kind::Return) {
                            ASSERT_TRUE(pay(id));
                            paidTold.insert(id);
                        }
                    }

                    auto disk = std::make_shared<Disk>();
                    disk->passes = write;
                    disk->staysFull = takeBackFails;
                    arm(disk);
                    const bool told = step(kind, id);
                    if (disk->refused == 0) {
                        // The step has fewer writes: it was stored and told.
                        free();
                        ASSERT_TRUE(told);
                        if (kind == Kind::Payment) paidTold.insert(id);
                        pastTheLastWrite = true;
                        break;
                    }
                    EXPECT_FALSE(told);
                    if (kind != Kind::Return) EXPECT_EQ(failed(), QStringList{tr_("disk_full_label")});
                    else EXPECT_TRUE(failed().contains(tr_("disk_full_label")));

                    if (next == Next::RetryAtOnce && takeBackFails) {
                        // Still full: refused with the true reason, never "already paid".
                        EXPECT_FALSE(step(kind, id));
                        EXPECT_TRUE(failed().contains(tr_("disk_full_label"))) << failed().join("; ").toStdString();
                        EXPECT_FALSE(failed().contains(tr_("order_already_paid_label")));
                    }
                    free();
                    switch (next) {
                    case Next::RetryAtOnce:
                    case Next::RetryAfterRestart: {
                        if (next == Next::RetryAfterRestart) restart();
                        const bool again = step(kind, id);
                        EXPECT_TRUE(again) << failed().join("; ").toStdString();
                        if (again && kind == Kind::Payment) paidTold.insert(id);
                        break;
                    }
                    case Next::AnotherSale: {
                        const std::optional<QString> other = save();
                        ASSERT_TRUE(other) << failed().join("; ").toStdString();
                        savedTold << *other;
                        ASSERT_TRUE(pay(*other)) << failed().join("; ").toStdString();
                        paidTold.insert(*other);
                        break;
                    }
                    case Next::RestartAlone: restart(); break;
                    }
                    checkBooks(QStringLiteral("after it"));
                    restart();
                    checkBooks(QStringLiteral("after the next start"));
                    if (kind == Kind::Payment && !paidTold.contains(id)) {
                        // Not paid: "already paid" is never said of it, and it can be paid.
                        ASSERT_TRUE(pay(id)) << failed().join("; ").toStdString();
                        paidTold.insert(id);
                        checkBooks(QStringLiteral("once paid"));
                    }
                    if (kind == Kind::Return) {
                        // The second tea can still be returned.
                        EXPECT_TRUE(refund(id)) << failed().join("; ").toStdString();
                        checkBooks(QStringLiteral("after the second unit's return"));
                    }
                }
                if (pastTheLastWrite) break;
            }
            if (pastTheLastWrite) break;
        }
        // The disk filled at each write of the step: its intent, at least
        // two records, and the intent's removal.
        EXPECT_GE(write, 4) << kindName(kind);
    }
}

// One kind a test program run (ctest runs them side by side).
INSTANTIATE_TEST_SUITE_P(Kinds, FullDiskStepTest,
                         ::testing::Values(Kind::Order, Kind::AddMore, Kind::Payment, Kind::Return),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             switch (info.param) {
                             case Kind::Order: return std::string("save");
                             case Kind::AddMore: return std::string("addmore");
                             case Kind::Payment: return std::string("payment");
                             case Kind::Return: return std::string("return");
                             }
                             return std::string();
                         });

} // namespace

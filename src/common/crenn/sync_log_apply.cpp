#include "common/crenn/sync_log_apply.h"

#include "common/crenn/sales_boxes.h"
#include "crenn/crenn.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/return_request_model.h"
#include "utils/background_pool.h"

#include <QDebug>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <any>
#include <memory>
#include <utility>
#include <vector>

namespace sync_log_apply {

std::optional<qint64> statusCodeFor(const OptText& batchStatus, const OptText& logStatus) {
    if (!batchStatus || (*batchStatus != QLatin1String("SUCCESS") && *batchStatus != QLatin1String("ERROR")))
        return std::nullopt;
    return logStatus && *logStatus == QLatin1String("SUCCESS") ? 3 : 2;
}

namespace {

// One log's effect on the records it names.
struct LogEffect {
    QString displayOrderId;
    OptText response;
    std::optional<qint64> statusCode;
    qint64 syncId = 0;
};

// The one record of those sharing a display id (in key order) that a log
// is about: the log names a display id and a kind only, so it is never taken
// for several records. Only a record that went up in a batch the log can be
// from takes it (mayTake): one waiting for its result first, else one synced
// already, which reads its own log again. The records of one id that went up
// together are logged one each, in the order sent: a record that took a log
// of this batch leaves the batch's next log of its id to the next record. A
// record never uploaded takes no log, whatever its siblings did: the log is
// a sibling's.
template <typename R>
std::optional<size_t> ownRecord(const std::vector<size_t>& sharing, const std::vector<std::pair<CrennKey, std::any>>& records,
                                const std::vector<qint64>& takenIn, char kind, qint64 syncId, const MayTake& mayTake) {
    std::optional<size_t> synced;
    for (size_t i : sharing) {
        if (takenIn[i] == syncId) continue;
        const qint64 code = std::any_cast<const R&>(records[i].second).statusCode.value_or(0);
        const bool may = mayTake ? mayTake(kind, records[i].first, code, syncId) : code != 0;
        if (!may) continue;
        if (code != 3) return i;
        if (!synced) synced = i;
    }
    return synced;
}

// The stored records a page's logs name, read from a snapshot of the box's
// frames: the record of each frame whose display id is named, in key order,
// with the frame it was read from. Each record is a copy of its own, made on
// the worker in the form a box's value holds it: ten thousand of them
// made ready for the write on the interface thread held it for tens of
// milliseconds.
template <typename R> struct NamedRecords {
    std::vector<std::pair<CrennKey, std::any>> records;
    QHash<QString, std::vector<size_t>> byId;
};

template <typename R>
NamedRecords<R> readNamedRecords(const std::vector<FramePtr>& frames, const QSet<QString>& named,
                                 const QString& boxName) {
    NamedRecords<R> found;
    for (const FramePtr& frame : frames) {
        std::optional<R> record;
        try {
            record = frame->value.template as<R>();
        } catch (const std::exception& e) {
            qWarning("Sync history: a stored record of %s cannot be read: %s", qPrintable(boxName), e.what());
            continue;
        }
        if (!record) {
            qWarning("Sync history: a stored record of %s is not of its kind and is left as it is",
                     qPrintable(boxName));
            continue;
        }
        if (!record->displayOrderId || !named.contains(*record->displayOrderId)) continue;
        found.byId[*record->displayOrderId].push_back(found.records.size());
        found.records.emplace_back(frame->key, std::any(std::move(*record)));
    }
    return found;
}

// The box's frames in key order: what the box holds now, by identity (a
// write puts new frames in place of the ones it changes).
std::vector<FramePtr> frameSnapshot(const BoxBaseImpl& box) {
    std::vector<FramePtr> frames;
    frames.reserve(size_t(box.keystore().length()));
    box.keystore().forEach([&](const FramePtr& f) { frames.push_back(f); });
    return frames;
}

template <typename R>
QCoro::Task<int> applyToStoredRecords(QString boxName, std::vector<LogEffect> effects, char kind, MayTake mayTake) {
    if (effects.empty()) co_return 0;
    auto box = co_await SalesBoxes::open<R>(boxName);
    QSet<QString> named;
    for (const LogEffect& e : effects) named.insert(e.displayOrderId);

    // The records the logs name are read on a worker from the frames the box
    // holds: a thousand orders read on the interface thread held the window
    // on a loaded machine. Should the box change meanwhile (an upload marks
    // its records), they are read again from what it holds then; after a
    // few tries, here, where nothing changes it.
    NamedRecords<R> read;
    for (int attempt = 0;; ++attempt) {
        std::vector<FramePtr> frames = frameSnapshot(*box);
        if (attempt == 3) {
            read = readNamedRecords<R>(frames, named, boxName);
            break;
        }
        QFuture<NamedRecords<R>> reading = QtConcurrent::run(backgroundPool(),
            [frames, named, boxName] { return readNamedRecords<R>(frames, named, boxName); });
        // Awaited without its result, which the await hands back as a copy:
        // ten thousand records copied here held the window.
        co_await QFuture<void>(reading);
        if (!box->isOpen()) box = co_await SalesBoxes::open<R>(boxName);
        if (frameSnapshot(*box) == frames) {
            read = reading.takeResult();
            break;
        }
    }

    // From here to the write nothing waits, so no other routine changes the
    // box in between.
    std::vector<std::pair<CrennKey, std::any>>& touched = read.records;
    int matched = 0;
    std::vector<bool> changed(touched.size(), false);
    // The batch whose log each record last took (-1: none).
    std::vector<qint64> takenIn(touched.size(), -1);
    for (const LogEffect& e : effects) {
        const auto found = read.byId.constFind(e.displayOrderId);
        if (found == read.byId.constEnd()) continue;
        const std::optional<size_t> target = ownRecord<R>(*found, touched, takenIn, kind, e.syncId, mayTake);
        if (!target) continue;
        takenIn[*target] = e.syncId;
        R& record = std::any_cast<R&>(touched[*target].second);
        if (e.statusCode) record.statusCode = *e.statusCode;
        record.status = e.response;
        if (!changed[*target]) ++matched;
        changed[*target] = true;
    }
    std::vector<std::pair<CrennKey, CrennValue>> writes;
    writes.reserve(size_t(matched));
    for (size_t i = 0; i < touched.size(); ++i)
        if (changed[i]) writes.emplace_back(touched[i].first, CrennValue::fromAny(std::move(touched[i].second)));
    // Encoded and written on a worker too; the box's memory holds the new
    // records at once.
    if (!writes.empty()) co_await box->putAllValues(std::move(writes), EncodeOn::Worker);
    co_return matched;
}

} // namespace

QCoro::Task<int> applyPage(const sync_history_model::SyncDataListModel& page, QString userId, MayTake mayTake) {
    std::vector<LogEffect> orders, payments, returns;
    int matched = 0;
    const QList<sync_history_model::Content> batches = page.content.value_or(QList<sync_history_model::Content>());
    // Oldest batch first: the page lists the newest first.
    for (auto batch = batches.crbegin(); batch != batches.crend(); ++batch) {
        if (!batch->syncLogs) continue;
        for (const sync_history_model::SyncLogs& log : *batch->syncLogs) {
            const QString type = log.transactionType.value_or(QString());
            std::vector<LogEffect>* kind = nullptr;
            OptText batchStatus;
            if (type == QLatin1String("ORDER")) {
                kind = &orders;
                batchStatus = batch->orderStatus;
            } else if (type == QLatin1String("PAYMENT")) {
                kind = &payments;
                batchStatus = batch->paymentStatus;
            } else if (type == QLatin1String("RETURN")) {
                kind = &returns;
                batchStatus = batch->returnStatus;
            } else {
                qWarning("Sync history: a log of the unknown kind \"%s\" is passed over", qPrintable(type));
                continue;
            }
            // A log that names no record changes nothing.
            if (!log.displayOrderId || log.displayOrderId->isEmpty()) continue;
            kind->push_back({*log.displayOrderId, log.transactionResponse, statusCodeFor(batchStatus, log.status),
                             batch->syncId.value_or(0)});
        }
    }
    matched += co_await applyToStoredRecords<OrderInitRequestModel>(SalesBoxes::orderRequests(userId),
                                                                    std::move(orders), 'O', mayTake);
    matched += co_await applyToStoredRecords<PaymentRequestModel>(SalesBoxes::paymentRequests(userId),
                                                                  std::move(payments), 'P', mayTake);
    matched += co_await applyToStoredRecords<ReturnRequestModel>(SalesBoxes::returns(userId),
                                                                 std::move(returns), 'R', mayTake);
    co_return matched;
}

} // namespace sync_log_apply

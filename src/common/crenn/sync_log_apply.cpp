#include "common/crenn/sync_log_apply.h"

#include "common/crenn/sales_boxes.h"
#include "crenn/crenn.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/return_request_model.h"
#include "utils/background_pool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <any>
#include <array>
#include <memory>
#include <tuple>
#include <type_traits>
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

// One kind's logs of a page, oldest batch first, and the display ids they
// name.
struct KindEffects {
    std::vector<LogEffect> effects;
    QSet<QString> named;
};

// Lets what a page's application read and made go on a worker: ten thousand
// logs and records freed here held the window.
template <typename... T> void releaseOnWorker(T&&... values) {
    auto dropped = std::make_shared<std::tuple<std::decay_t<T>...>>(std::forward<T>(values)...);
    if (QCoreApplication::closingDown()) return;
    backgroundPool()->start([dropped = std::move(dropped)]() mutable { dropped.reset(); });
}

template <typename R>
QCoro::Task<int> applyToStoredRecords(QString boxName, KindEffects kindEffects, char kind, MayTake mayTake) {
    if (kindEffects.effects.empty()) co_return 0;
    std::vector<LogEffect> effects = std::move(kindEffects.effects);
    QSet<QString> named = std::move(kindEffects.named);
    auto box = co_await SalesBoxes::open<R>(boxName);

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
    releaseOnWorker(std::move(effects), std::move(named), std::move(read), std::move(changed), std::move(takenIn));
    // Encoded and written on a worker too; the box's memory holds the new
    // records at once.
    if (!writes.empty()) co_await box->putAllValues(std::move(writes), EncodeOn::Worker);
    co_return matched;
}

// Sorts the page's logs by kind, oldest batch first (the page lists the
// newest first). A log of an unknown kind is passed over with a console
// line; a log that names no record changes nothing.
std::array<KindEffects, 3> pageEffects(const sync_history_model::SyncDataListModel& page) {
    std::array<KindEffects, 3> kinds; // orders, payments, returns
    const QList<sync_history_model::Content> batches = page.content.value_or(QList<sync_history_model::Content>());
    for (auto batch = batches.crbegin(); batch != batches.crend(); ++batch) {
        if (!batch->syncLogs) continue;
        for (const sync_history_model::SyncLogs& log : std::as_const(*batch->syncLogs)) {
            const QString type = log.transactionType.value_or(QString());
            KindEffects* kind = nullptr;
            OptText batchStatus;
            if (type == QLatin1String("ORDER")) {
                kind = &kinds[0];
                batchStatus = batch->orderStatus;
            } else if (type == QLatin1String("PAYMENT")) {
                kind = &kinds[1];
                batchStatus = batch->paymentStatus;
            } else if (type == QLatin1String("RETURN")) {
                kind = &kinds[2];
                batchStatus = batch->returnStatus;
            } else {
                qWarning("Sync history: a log of the unknown kind \"%s\" is passed over", qPrintable(type));
                continue;
            }
            if (!log.displayOrderId || log.displayOrderId->isEmpty()) continue;
            kind->effects.push_back({*log.displayOrderId, log.transactionResponse,
                                     statusCodeFor(batchStatus, log.status), batch->syncId.value_or(0)});
            kind->named.insert(*log.displayOrderId);
        }
    }
    return kinds;
}

} // namespace

QCoro::Task<int> applyPage(const sync_history_model::SyncDataListModel& page, QString userId, MayTake mayTake) {
    // The logs are sorted on a worker, from a copy of the page that shares
    // its logs: a page of a large sync holds tens of thousands, and their
    // walk held the window. The result is taken, not copied.
    QFuture<std::array<KindEffects, 3>> sorting =
        QtConcurrent::run(backgroundPool(), [page] { return pageEffects(page); });
    co_await QFuture<void>(sorting);
    std::array<KindEffects, 3> kinds = sorting.takeResult();
    int matched = 0;
    matched += co_await applyToStoredRecords<OrderInitRequestModel>(SalesBoxes::orderRequests(userId),
                                                                    std::move(kinds[0]), 'O', mayTake);
    matched += co_await applyToStoredRecords<PaymentRequestModel>(SalesBoxes::paymentRequests(userId),
                                                                  std::move(kinds[1]), 'P', mayTake);
    matched += co_await applyToStoredRecords<ReturnRequestModel>(SalesBoxes::returns(userId),
                                                                 std::move(kinds[2]), 'R', mayTake);
    co_return matched;
}

} // namespace sync_log_apply

// The offline batch upload on CommonController: the lists of stored offline
// orders, payments and returns that still wait for the backend, their batch
// files (written on a worker), the multipart upload, the marking of what was
// sent, and the backup copies offered when an upload fails.
//
// A record's status code: 0 not uploaded, 1 uploaded and processing, 2 sync
// error, 3 synced. A processing record is not sent again while the backend
// may still be working on it: only when a history read made at least
// processingRetryAfter after its upload left it processing (no log named it)
// is it due again. That keeps one record from reaching the backend twice
// when a reply is lost.

#include "common/crenn/offline_upload.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/sales_boxes.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "common/services/isolate_functions.h"
#include "common/services/notification_socket.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sale_steps.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/wire_json.h"
#include "utils/background_pool.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <any>
#include <map>
#include <unordered_map>
#include <optional>
#include <memory>
#include <tuple>
#include <utility>
#include <qcorofuture.h>
#include <qcorosignal.h>
#include <qcorotimer.h>

namespace {

const QString kOfflineUploadPath = QStringLiteral("sync/v1/offline/init");
const QString kOrdersBatchName = QStringLiteral("orders.json");
const QString kPaymentsBatchName = QStringLiteral("payments.json");
const QString kReturnsBatchName = QStringLiteral("returns.json");
constexpr qint64 kUploadProcessingCode = 1;
constexpr qint64 kUploadSyncedCode = 3;

AuthController* uploadAuth() {
    Registry& registry = Registry::instance();
    return registry.isCreated<AuthController>() ? registry.find<AuthController>() : nullptr;
}

QString uploadUserId() {
    AuthController* auth = uploadAuth();
    return auth ? auth->userId : QString();
}

QString ordersBoxOf(const QString& user) { return SalesBoxes::orderRequests(user); }
QString paymentsBoxOf(const QString& user) { return SalesBoxes::paymentRequests(user); }
QString returnsBoxOf(const QString& user) { return SalesBoxes::returns(user); }

// The name under which the upload time of a stored record is kept: each
// user has boxes of their own, whose keys start alike.
QString uploadTimeKey(const QString& user, char kind, const CrennKey& key) {
    return user + QLatin1Char('\n') + QLatin1Char(kind) + (key.isInt() ? QStringLiteral("i") : QStringLiteral("s")) +
           key.toString();
}
QString uploadTimeKey(char kind, const CrennKey& key) { return uploadTimeKey(uploadUserId(), kind, key); }

// Whose sync history a read shows and an upload joins: the backend keeps it
// (and numbers its batches) by business and branch, so two businesses signed
// in on one till in turn each count batches from their own first.
QString uploadScope(const QString& companyCode, const QString& branchCode) {
    return companyCode + QLatin1Char('\n') + branchCode;
}

// A box's records as a rebuild sorts them: the keys of the synced ones, and
// the others that the rebuild wants, in key order.
template <typename R> struct SortedSyncRecords {
    std::vector<CrennKey> synced;
    QList<PendingSyncRecord<R>> pending;
};

// The records of a box's entries sorted; a record that is not of the box's
// class stays where it is, untouched, with a console line. The entries are
// sorted on a worker, and each pending record shares the record its entry
// holds: an entry is never changed once stored (a write stores a new one),
// and the record keeps its entry alive. Ten thousand records copied held the
// window for a few hundred milliseconds on the interface thread, and on a
// worker still held the sync dialog's opening after each sale; wanted reads
// the record alone.
template <typename R, typename Wanted>
QCoro::Task<SortedSyncRecords<R>> sortedSyncRecords(std::vector<FramePtr> frames, const char* what, Wanted wanted) {
    // The work is made outside the awaiting expression: a lambda made inside
    // one is destroyed twice by the compiler's coroutine code.
    QFuture<SortedSyncRecords<R>> sorting =
        QtConcurrent::run(backgroundPool(), [frames = std::move(frames), what, wanted] {
            SortedSyncRecords<R> sorted;
            sorted.pending.reserve(qsizetype(frames.size()));
            for (const FramePtr& frame : frames) {
                try {
                    // The record is read where the entry holds it; one held
                    // in another form is read into a record of its own.
                    const std::any* object = frame->value.object();
                    const R* held = object ? std::any_cast<R>(object) : nullptr;
                    std::shared_ptr<const R> stored;
                    if (held) {
                        stored = std::shared_ptr<const R>(frame, held);
                    } else {
                        std::optional<R> read = frame->value.template as<R>();
                        if (!read) continue;
                        stored = std::make_shared<const R>(std::move(*read));
                    }
                    if (stored->statusCode.value_or(0) == kUploadSyncedCode)
                        sorted.synced.push_back(frame->key);
                    else if (wanted(*stored))
                        sorted.pending.emplaceBack(frame->key, std::move(stored));
                } catch (const std::exception& e) {
                    qWarning("Offline sync: a stored %s (key %s) cannot be read and is left as it is: %s", what,
                             qPrintable(frame->key.toString()), e.what());
                }
            }
            return sorted;
        });
    // Awaited as a future without a result: the result a future's own await
    // hands back is a copy.
    co_await QFuture<void>(sorting);
    co_return sorting.takeResult();
}

// The last pending list made from each box, with the entries it was made
// from and what else `wanted` read: the Sync Data dialog opened again over
// the same ten thousand records copied every one of them again (a few
// microseconds each, tens of milliseconds before the dialog could show).
// An entry is never changed once stored, so the same entries in the same
// order give the same list. Made once and never freed: the lists may be
// let go on a worker as the program ends.
template <typename R> struct PendingKindMade {
    std::vector<FramePtr> frames;
    QString wantedInputs;
    QList<PendingSyncRecord<R>> pending;
};
template <typename R> std::map<QString, PendingKindMade<R>>& pendingKindsMade() {
    static auto* made = new std::map<QString, PendingKindMade<R>>();
    return *made;
}

// One kind's pending list: the synced records deleted from the box first
// (a failed deletion is ignored), then every other record that `wanted` keeps;
// wantedInputs names what `wanted` reads besides the record. None when the
// box could not be read: an empty list would say that nothing is pending.
template <typename R, typename Wanted>
QCoro::Task<std::optional<QList<PendingSyncRecord<R>>>> rebuildPendingKind(QString boxName, const char* what,
                                                                           Wanted wanted, QString wantedInputs) {
    QList<PendingSyncRecord<R>> pending;
    try {
        auto box = co_await SalesBoxes::openReadOnWorker<R>(boxName);
        std::vector<FramePtr> frames = box->keystore().frames();
        auto& made = pendingKindsMade<R>();
        const auto last = made.find(boxName);
        if (last != made.end() && last->second.wantedInputs == wantedInputs && last->second.frames == frames) {
            QList<PendingSyncRecord<R>> same = last->second.pending;
            // Answered after a turn of the event loop, as a copy is: what
            // the caller's callers let run meanwhile runs as before.
            QFuture<void> turn = QtConcurrent::run(backgroundPool(), [] {});
            co_await turn;
            co_return same;
        }
        if (last != made.end()) made.erase(last);
        std::vector<FramePtr> kept = frames;
        SortedSyncRecords<R> sorted = co_await sortedSyncRecords<R>(std::move(frames), what, wanted);
        // A list that left synced records to delete is not kept: the box
        // changes with their deletion.
        if (sorted.synced.empty())
            pendingKindsMade<R>()[boxName] = PendingKindMade<R>{std::move(kept), wantedInputs, sorted.pending};
        if (!sorted.synced.empty()) {
            try {
                co_await box->deleteAll(std::move(sorted.synced));
            } catch (const std::exception& e) {
                qWarning("Offline sync: synced %s could not be deleted: %s", what, e.what());
            }
        }
        pending = std::move(sorted.pending);
    } catch (const std::exception& e) {
        qWarning("Offline sync: the stored %s could not be read: %s", what, e.what());
        co_return std::nullopt;
    }
    co_return pending;
}

// The sent records marked as processing, made from the entries that held
// them when they were sent (null: none under that key): each one's record
// when it is still the record that was sent (same display id, status code
// unchanged since), with its count raised, held as a box's value holds it.
// Made on a worker: ten thousand records read, changed and made ready for
// their write held the window for a few hundred milliseconds.
template <typename R>
std::vector<std::pair<CrennKey, CrennValue>> markedSentRecords(const std::vector<FramePtr>& frames,
                                                               const QList<SyncSentRecord>& sent, const char* what,
                                                               const QString& processingText) {
    std::vector<std::pair<CrennKey, CrennValue>> marked;
    marked.reserve(size_t(sent.size()));
    for (qsizetype i = 0; i < sent.size() && size_t(i) < frames.size(); ++i) {
        const SyncSentRecord& s = sent[i];
        if (!frames[size_t(i)] || frames[size_t(i)]->deleted) continue;
        std::optional<R> stored;
        try {
            stored = frames[size_t(i)]->value.template as<R>();
        } catch (const std::exception& e) {
            qWarning("Offline sync: an uploaded %s (key %s) cannot be read and is not marked: %s", what,
                     qPrintable(s.key.toString()), e.what());
            continue;
        }
        // A record without a display id was sent with "" for it.
        if (!stored || stored->displayOrderId.value_or(QString()) != s.displayOrderId ||
            stored->statusCode.value_or(0) != s.statusCode)
            continue;
        stored->syncCount = stored->syncCount.value_or(0) + 1;
        stored->status = processingText;
        stored->statusCode = kUploadProcessingCode;
        marked.emplace_back(s.key, CrennValue::fromAny(std::any(std::move(*stored))));
    }
    return marked;
}

// The entries the box holds now under the sent records' keys.
std::vector<FramePtr> sentFrames(const BoxBaseImpl& box, const QList<SyncSentRecord>& sent) {
    std::vector<FramePtr> frames;
    frames.reserve(size_t(sent.size()));
    for (const SyncSentRecord& s : sent) frames.push_back(box.keystore().get(s.key));
    return frames;
}

// Marks the records that were sent: each is looked up again by its key and
// marked only when it is still the record that was sent (same display id,
// status code unchanged since), so a result that came in meanwhile is kept.
// One write for the whole box, encoded on a worker. The number marked.
template <typename R>
QCoro::Task<int> markSentKind(QString boxName, const char* what, QList<SyncSentRecord> sent,
                              QString processingText) {
    if (sent.isEmpty()) co_return 0;
    try {
        auto box = co_await SalesBoxes::open<R>(boxName);
        // Should the box change while the worker reads (a result marks a
        // record), the records are read again from what it holds then; after
        // a few tries, here, where nothing changes it.
        std::vector<std::pair<CrennKey, CrennValue>> entries;
        for (int attempt = 0;; ++attempt) {
            std::vector<FramePtr> frames = sentFrames(*box, sent);
            if (attempt == 3) {
                entries = markedSentRecords<R>(frames, sent, what, processingText);
                break;
            }
            QFuture<std::vector<std::pair<CrennKey, CrennValue>>> marking =
                QtConcurrent::run(backgroundPool(), [frames, sent, what, processingText] {
                    return markedSentRecords<R>(frames, sent, what, processingText);
                });
            // Awaited without its result, which the await hands back as a
            // copy: ten thousand records copied here held the window.
            co_await QFuture<void>(marking);
            if (!box->isOpen()) box = co_await SalesBoxes::open<R>(boxName);
            if (sentFrames(*box, sent) == frames) {
                entries = marking.takeResult();
                break;
            }
        }
        // From here to the write nothing waits, so no other routine changes
        // the box in between.
        const int marked = int(entries.size());
        if (!entries.empty()) co_await box->putAllValues(std::move(entries), EncodeOn::Worker);
        co_return marked;
    } catch (const std::exception& e) {
        qWarning("Offline sync: the uploaded %s could not be marked: %s", what, e.what());
        co_return 0;
    }
}

// A free name for a backup copy: the path itself, or with " (2)", " (3)" ...
// before ".json" when a copy of that name is there already.
QString freeBackupPath(const QString& base) {
    QString path = base + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(path); ++n) path = base + QStringLiteral(" (%1).json").arg(n);
    return path;
}

// What one controller's uploads keep between calls.
class OfflineUploadState : public QObject {
public:
    explicit OfflineUploadState(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("offlineUploadState"));
        settings.supportFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); };
        settings.documentsFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); };
    }
    OfflineUploadSettings settings;
    // Kept by hash: ten thousand records marked, then looked up by each log,
    // kept in order cost the window's thread tens of milliseconds a sync.
    // When each record still processing was uploaded, by kind and key.
    std::unordered_map<QString, QDateTime> uploadedAt;
    // The newest batch id any history read had shown when each record was
    // last uploaded, by kind and key: an older batch's log is not its own.
    std::unordered_map<QString, qint64> uploadedAfterBatch;
    // The records of the upload whose answer is awaited or being marked, by
    // kind and key, with the newest batch id seen when it was sent: a record
    // not yet marked may take a log of that upload's batch.
    std::unordered_map<QString, qint64> sending;
    // What the history of one business and branch has shown, by scope.
    struct ScopeBatches {
        // The newest batch id a history read has shown; read from the
        // settings at first use (-1: not yet).
        qint64 newestSeen = -1;
        bool loaded = false;
        // The newest batch id seen before this run: a record found
        // processing with no upload of this run was uploaded in an earlier
        // one, after every batch seen then.
        qint64 newestBeforeRun = -1;
        // The settings held a number of this business's own.
        bool stored = false;
    };
    std::map<QString, ScopeBatches> scopes;
    // An upload is between its choice of records and their marking. The
    // syncing flag alone does not hold it: a history read clears that flag
    // on a timer of its own.
    bool uploading = false;
    // Counts the uploads begun: an upload that ends after the next one began
    // (it sat out its wait for results) leaves the next one's marks alone.
    quint64 uploadRun = 0;
};

OfflineUploadState& uploadState(CommonController& common) {
    const auto children = common.findChildren<QObject*>(QStringLiteral("offlineUploadState"), Qt::FindDirectChildrenOnly);
    for (QObject* child : children)
        if (auto* state = dynamic_cast<OfflineUploadState*>(child)) return *state;
    return *new OfflineUploadState(&common);
}

// Older tills kept one newest batch for the whole till, whichever business
// read it; it is now kept per business and branch, under a name of its own.
const QString kNewestBatchSetting = QStringLiteral("offline_sync_newest_batch");

QString newestBatchSettingOf(const QString& companyCode, const QString& branchCode) {
    const QByteArray keep("-.~"); // "_" parts the two codes, so it is encoded
    return kNewestBatchSetting + QLatin1Char('_') +
           QString::fromLatin1(QUrl::toPercentEncoding(companyCode, keep)) + QLatin1Char('_') +
           QString::fromLatin1(QUrl::toPercentEncoding(branchCode, keep));
}

std::optional<qint64> storedBatchNumber(const QString& key) {
    try {
        bool ok = false;
        const qint64 stored = SettingsStore::instance().string(key).value_or(QString()).toLongLong(&ok);
        if (ok) return stored;
    } catch (const std::exception& e) {
        qWarning("Offline sync: the newest batch seen could not be read: %s", e.what());
    }
    return std::nullopt;
}

void storeBatchNumber(const QString& key, const QString& text) {
    try {
        SettingsStore::instance().setString(key, text);
    } catch (const std::exception& e) {
        qWarning("Offline sync: the newest batch seen could not be stored: %s", e.what());
    }
}

OfflineUploadState::ScopeBatches& scopeBatches(OfflineUploadState& state, const QString& companyCode,
                                               const QString& branchCode) {
    OfflineUploadState::ScopeBatches& scope = state.scopes[uploadScope(companyCode, branchCode)];
    if (!scope.loaded) {
        scope.loaded = true;
        if (const std::optional<qint64> stored = storedBatchNumber(newestBatchSettingOf(companyCode, branchCode))) {
            scope.newestSeen = std::max(scope.newestSeen, *stored);
            scope.newestBeforeRun = *stored;
            scope.stored = true;
        }
    }
    return scope;
}

OfflineUploadState::ScopeBatches& currentScopeBatches(OfflineUploadState& state) {
    AuthController* auth = uploadAuth();
    return auth ? scopeBatches(state, auth->companyCode, auth->branchCode) : scopeBatches(state, QString(), QString());
}

qint64 newestBatchSeen(OfflineUploadState& state) { return currentScopeBatches(state).newestSeen; }

QCoro::Task<> clearSyncingAfter(QPointer<CommonController> common, std::chrono::milliseconds delay) {
    co_await QCoro::sleepFor(delay);
    if (!common) co_return;
    common->isSyncing = false;
    common->update({QStringLiteral("sync-data")});
}


bool isSyncDue(CommonController& common, char kind, const CrennKey& key, const OptInt& statusCode) {
    const qint64 code = statusCode.value_or(0);
    if (code == kUploadSyncedCode) return false;
    if (code != kUploadProcessingCode) return true;
    OfflineUploadState& state = uploadState(common);
    const auto it = state.uploadedAt.find(uploadTimeKey(kind, key));
    if (it == state.uploadedAt.end()) return false;
    const QDateTime dueAt = it->second.addMSecs(state.settings.processingRetryAfter.count());
    return common.clock() >= dueAt && common.syncHistoryReadAt && *common.syncHistoryReadAt >= dueAt;
}

// A record still processing that no history read has covered since its
// upload (its result message or the read after it was lost, or it was left
// processing by an earlier run), or one past its wait that no read since has
// left unnamed: a read now learns its result, or makes it due again.
bool awaitsHistoryRead(CommonController& common) {
    OfflineUploadState& state = uploadState(common);
    const QDateTime now = common.clock();
    const std::optional<QDateTime>& readAt = common.syncHistoryReadAt;
    bool waiting = false;
    auto scan = [&](char kind, const auto& list) {
        for (const auto& p : list) {
            if (waiting || p.record().statusCode.value_or(0) != kUploadProcessingCode) continue;
            const auto it = state.uploadedAt.find(uploadTimeKey(kind, p.key));
            if (it == state.uploadedAt.end()) continue;
            const QDateTime dueAt = it->second.addMSecs(state.settings.processingRetryAfter.count());
            const bool resultUnread = !(readAt && *readAt >= it->second);
            const bool pastWait = now >= dueAt && !(readAt && *readAt >= dueAt);
            if (resultUnread || pastWait) waiting = true;
        }
    };
    scan('O', common.pendingSyncOrders);
    scan('P', common.pendingSyncPayments);
    scan('R', common.pendingSyncReturns);
    return waiting;
}

// Tells the cashier why a press sent nothing.
void tellNothingSent(const CommonController& common) {
    const bool pending =
        !common.pendingSyncOrders.isEmpty() || !common.pendingSyncPayments.isEmpty() || !common.pendingSyncReturns.isEmpty();
    if (pending)
        // Every record waits for the backend's result of an earlier upload.
        showOKtoast(trKey(QStringLiteral("sync_processing_label")),
                    {.title = trKey(QStringLiteral("sync_label")), .toastType = ToastType::SUCCESS});
    else
        showOKtoast(trKey(QStringLiteral("sync_complete_label")),
                    {.title = trKey(QStringLiteral("sync_label")), .toastType = ToastType::SUCCESS});
}

SyncBatch pendingSyncBatch(const CommonController& common) {
    SyncBatch batch;
    auto take = [](const auto& list, QList<SyncSentRecord>& sent) {
        sent.reserve(list.size());
        for (const auto& p : list)
            sent.append({p.key, p.record().displayOrderId.value_or(QString()), p.record().statusCode.value_or(0)});
    };
    take(common.pendingSyncOrders, batch.orders);
    take(common.pendingSyncPayments, batch.payments);
    take(common.pendingSyncReturns, batch.returns);
    return batch;
}

struct SyncTexts {
    QByteArray orders;
    QByteArray payments;
    QByteArray returns;
};

// What a batch's files are made from: the pending lists as they stood, and
// the session's socket id. Copies (shared, not deep), so that the files are
// written on a worker while the lists are rebuilt here.
struct SyncSource {
    QList<PendingSyncRecord<OrderInitRequestModel>> orders;
    QList<PendingSyncRecord<PaymentRequestModel>> payments;
    QList<PendingSyncRecord<ReturnRequestModel>> returns;
    QString socketCustId;
};

SyncTexts encodeSyncBatch(const SyncSource& common, const SyncBatch& batch) {
    // The batch's records in pending order, found by key in the lists.
    auto encode = [](const auto& list, const QList<SyncSentRecord>& sent, auto toJson) {
        if (sent.isEmpty()) return QByteArray();
        Json array = Json::array();
        qsizetype next = 0;
        for (const auto& p : list) {
            if (next < sent.size() && p.key == sent[next].key) {
                array.push_back(toJson(p.record()));
                ++next;
            }
        }
        return wire::dumpBytes(array);
    };
    const QString& socketCustId = common.socketCustId;
    SyncTexts texts;
    texts.orders = encode(common.orders, batch.orders, [&](const OrderInitRequestModel& r) {
        // The batch file always carries the display number: the backend's
        // logs name each record by it.
        OrderInitRequestModel copy = r;
        return copy.toJson(socketCustId, true);
    });
    texts.payments = encode(common.payments, batch.payments, [&](const PaymentRequestModel& r) {
        // A payment in parts carries its parts, as its request online does:
        // the plain form has no place for them, and the backend's record of
        // the payment would lose each part's mode, amount and card brand.
        Json json = r.toJson(socketCustId);
        if (r.multiple.value_or(false) && r.orderPaymentSplit && json.is_object()) {
            Json parts = Json::array();
            for (const OrderPaymentSplit& part : *r.orderPaymentSplit) parts.push_back(part.toJson());
            json["orderPaymentSplit"] = parts;
        }
        return json;
    });
    texts.returns = encode(common.returns, batch.returns, [](const ReturnRequestModel& r) {
        // The return's own id after the usual keys: two returns of one
        // invoice share their displayOrderId, and a backend that keys
        // returns by this id keeps both.
        Json json = r.toJson();
        if (r.returnId && !r.returnId->isEmpty() && json.is_object()) json["returnId"] = r.returnId->toStdString();
        return json;
    });
    return texts;
}

// An upload that was not accepted: its files become the backups.
void syncUploadFailed(CommonController& common) {
    common.backupOrdersPath = common.syncOrdersFile;
    common.backupPaymentsPath = common.syncPaymentsFile;
    common.backupReturnsPath = common.syncReturnsFile;
    common.update({QStringLiteral("download-file")});
    showOKtoast(trKey(QStringLiteral("not_uploaded_label")),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    runDetached(clearSyncingAfter(QPointer<CommonController>(&common), uploadState(common).settings.failureClearDelay),
                QStringLiteral("Clearing the syncing flag"));
}

// Marks the records the upload sent, by key, one write per box; then
// rebuilds the lists. seenBefore: the newest batch id seen when they were
// sent; no log of that batch or an older one is theirs.
QCoro::Task<> markSyncSent(CommonController& common, SyncBatch batch, QDateTime sentAt, qint64 seenBefore) {
    QPointer<CommonController> self(&common);
    const QString user = uploadUserId();
    const QString processing = trKey(QStringLiteral("sync_processing_label"));
    OfflineUploadState& state = uploadState(common);
    const size_t sentCount = size_t(batch.orders.size() + batch.payments.size() + batch.returns.size());
    state.uploadedAt.reserve(state.uploadedAt.size() + sentCount);
    state.uploadedAfterBatch.reserve(state.uploadedAfterBatch.size() + sentCount);
    auto note = [&](char kind, const QList<SyncSentRecord>& sent) {
        for (const SyncSentRecord& s : sent) {
            // One name for both: ten thousand records named twice were a
            // good part of the marking's time on the window's thread.
            const QString name = uploadTimeKey(user, kind, s.key);
            state.uploadedAt[name] = sentAt;
            state.uploadedAfterBatch[name] = seenBefore;
        }
    };
    note('O', batch.orders);
    note('P', batch.payments);
    note('R', batch.returns);
    co_await markSentKind<OrderInitRequestModel>(ordersBoxOf(user), "orders", batch.orders, processing);
    co_await markSentKind<PaymentRequestModel>(paymentsBoxOf(user), "payments", batch.payments, processing);
    co_await markSentKind<ReturnRequestModel>(returnsBoxOf(user), "returns", batch.returns, processing);
    if (!self) co_return;
    co_await common.generateJsonforTble();
    if (!self) co_return;
    common.update({QStringLiteral("sync-data")});
}

} // namespace

OfflineUploadSettings& offlineUploadSettings(CommonController& common) { return uploadState(common).settings; }

void noteSyncHistoryPage(CommonController& common, const sync_history_model::SyncDataListModel& page, bool newestPage,
                         const SyncHistoryScope& scope) {
    OfflineUploadState& state = uploadState(common);
    OfflineUploadState::ScopeBatches& batches = scopeBatches(state, scope.companyCode, scope.branchCode);
    const qint64 before = batches.newestSeen;
    qint64 onPage = -1;
    for (const sync_history_model::Content& batch : page.content.value_or(QList<sync_history_model::Content>()))
        onPage = std::max(onPage, batch.syncId.value_or(-1));
    qint64 newest = std::max(before, onPage);
    // The one number an older till kept for every business: it is taken for
    // the records that till left processing by the first business whose
    // newest batch is not below it, and then no other's. A business whose
    // batches are all below it did not read it; and it is never the bound of
    // a record uploaded now, so a business that numbers its batches afresh
    // still gets its result.
    if (newestPage && onPage >= 0 && !batches.stored) {
        const std::optional<qint64> legacy = storedBatchNumber(kNewestBatchSetting);
        if (legacy && *legacy >= 0 && onPage >= *legacy) {
            batches.newestBeforeRun = std::max(batches.newestBeforeRun, *legacy);
            batches.stored = true;
            storeBatchNumber(kNewestBatchSetting, QString());
        }
    }
    // The newest page always shows the backend's newest batch. Older than the
    // one remembered, it is not the history that number came from (the till
    // now speaks to another backend, or its batches were numbered again):
    // kept, it would hide every log of this backend from the records uploaded
    // to it, and they would never be marked synced.
    if (newestPage && onPage >= 0 && onPage < before) {
        qWarning("Offline sync: the backend's newest batch %lld is older than the %lld seen before; counting from it",
                 static_cast<long long>(onPage), static_cast<long long>(before));
        newest = onPage;
        // Every user's marks: the users of one branch share its history. A
        // mark of another business made more lenient loses no result.
        for (std::unordered_map<QString, qint64>* marks : {&state.uploadedAfterBatch, &state.sending})
            for (auto& [key, seen] : *marks)
                if (seen >= onPage) seen = -1;
        if (batches.newestBeforeRun >= onPage) batches.newestBeforeRun = -1;
    }
    if (newest == before) return;
    batches.newestSeen = newest;
    storeBatchNumber(newestBatchSettingOf(scope.companyCode, scope.branchCode), QString::number(newest));
}

sync_log_apply::MayTake syncLogFilter(CommonController& common, const SyncHistoryScope& scope) {
    QPointer<OfflineUploadState> state(&uploadState(common));
    const qint64 newestBeforeRun = scopeBatches(*state, scope.companyCode, scope.branchCode).newestBeforeRun;
    return [state, user = scope.userId, newestBeforeRun](char kind, const CrennKey& key, qint64 statusCode,
                                                         qint64 syncId) {
        if (!state) return statusCode != 0;
        const QString name = uploadTimeKey(user, kind, key);
        qint64 seenBefore = -1;
        if (statusCode == 0) {
            // Never uploaded: no log is its own, unless it is in the upload
            // just answered and not marked yet, or went up in this run and
            // its mark was lost (a failed write).
            const auto sending = state->sending.find(name);
            const auto sent = state->uploadedAfterBatch.find(name);
            if (sending != state->sending.end())
                seenBefore = sending->second;
            else if (sent != state->uploadedAfterBatch.end())
                seenBefore = sent->second;
            else
                return false;
        } else {
            const auto it = state->uploadedAfterBatch.find(name);
            seenBefore = it != state->uploadedAfterBatch.end() ? it->second : newestBeforeRun;
        }
        return syncId <= 0 || syncId > seenBefore;
    };
}

QCoro::Task<> CommonController::generateJsonforTble() {
    QPointer<CommonController> self(this);
    includeSyncFields = true;
    const QString user = uploadUserId();
    // A sale step the cashier was told failed is taken back first; the
    // records of one that still waits (or is held) are no sale to send.
    QStringList unsettled;
    try {
        co_await SaleStep::settle(QStringList());
        unsettled = co_await SaleStep::unsettledOrders();
    } catch (const std::exception& e) {
        qWarning("Sync: the sale steps that failed could not be read: %s", e.what());
    }
    if (!self) co_return;
    auto settled = [unsettled](const OptText& id) { return !id || !unsettled.contains(*id); };
    // Every offline order that is not synced is sent, whatever its shift: an
    // order of a day already closed would otherwise never reach the backend.
    const QString wantedInputs = unsettled.join(QLatin1Char('\n'));
    auto orders = co_await rebuildPendingKind<OrderInitRequestModel>(
        ordersBoxOf(user), "orders",
        [settled](const OrderInitRequestModel& r) {
            return r.txnChannelType == QStringLiteral("OFF") && settled(r.displayOrderId);
        },
        wantedInputs);
    auto payments = co_await rebuildPendingKind<PaymentRequestModel>(
        paymentsBoxOf(user), "payments",
        [settled](const PaymentRequestModel& r) { return settled(r.txnRefNo) && settled(r.displayOrderId); },
        wantedInputs);
    auto returns = co_await rebuildPendingKind<ReturnRequestModel>(
        returnsBoxOf(user), "returns",
        [settled](const ReturnRequestModel& r) { return settled(r.displayOrderId) && settled(r.returnId); },
        wantedInputs);
    if (!self) co_return;
    // A kind whose box could not be read keeps the list it had. The lists
    // replaced are let go on a worker: ten thousand records freed on the
    // interface thread held it as long as their copy did.
    auto replaced = std::make_shared<std::tuple<QList<PendingSyncRecord<OrderInitRequestModel>>,
                                                QList<PendingSyncRecord<PaymentRequestModel>>,
                                                QList<PendingSyncRecord<ReturnRequestModel>>>>();
    if (orders) std::get<0>(*replaced) = std::exchange(pendingSyncOrders, std::move(*orders));
    if (payments) std::get<1>(*replaced) = std::exchange(pendingSyncPayments, std::move(*payments));
    if (returns) std::get<2>(*replaced) = std::exchange(pendingSyncReturns, std::move(*returns));
    backgroundPool()->start([replaced = std::move(replaced)]() mutable { replaced.reset(); });
    // A record found processing with no upload time known (uploaded in an
    // earlier run) counts from now.
    OfflineUploadState& state = uploadState(*this);
    const QDateTime now = clock();
    auto noteProcessing = [&](char kind, const auto& list) {
        for (const auto& p : list)
            if (p.record().statusCode.value_or(0) == kUploadProcessingCode)
                state.uploadedAt.try_emplace(uploadTimeKey(kind, p.key), now);
    };
    noteProcessing('O', pendingSyncOrders);
    noteProcessing('P', pendingSyncPayments);
    noteProcessing('R', pendingSyncReturns);
    update({QStringLiteral("sync-data")});
}

SyncBatch dueSyncBatch(CommonController& common) {
    SyncBatch batch;
    auto take = [&](char kind, const auto& list, QList<SyncSentRecord>& sent) {
        // The backend's log names a record by its display id alone. The
        // records of one kind that share it (two returns of one invoice) go
        // up together, so that the logs of one batch are theirs, one each in
        // the order sent; while one of them waits for the result of an
        // earlier upload none of the others goes, as that batch's log could
        // be taken for theirs.
        QSet<QString> inFlight;
        // Grown once: ten thousand records appended one by one were moved
        // again at every growth, on the tap that starts the upload.
        sent.reserve(list.size());
        for (const auto& p : list) {
            const QString id = p.record().displayOrderId.value_or(QString());
            if (!id.isEmpty() && !isSyncDue(common, kind, p.key, p.record().statusCode)) inFlight.insert(id);
        }
        for (const auto& p : list) {
            const QString id = p.record().displayOrderId.value_or(QString());
            if (!id.isEmpty() && inFlight.contains(id)) continue;
            if (isSyncDue(common, kind, p.key, p.record().statusCode))
                sent.append({p.key, id, p.record().statusCode.value_or(0)});
        }
    };
    take('O', common.pendingSyncOrders, batch.orders);
    take('P', common.pendingSyncPayments, batch.payments);
    take('R', common.pendingSyncReturns, batch.returns);
    return batch;
}

QCoro::Task<std::optional<QList<DioServices::FormPart>>> writeSyncFiles(CommonController& common, SyncBatch batch,
                                                                        QString folder) {
    QPointer<CommonController> self(&common);
    common.syncOrdersFile.clear();
    common.syncPaymentsFile.clear();
    common.syncReturnsFile.clear();
    // Encoded on a worker: a thousand orders took the window's thread for
    // the better part of a hundred milliseconds.
    AuthController* auth = uploadAuth();
    SyncSource source{common.pendingSyncOrders, common.pendingSyncPayments, common.pendingSyncReturns,
                      auth ? auth->socketCustId : QString()};
    QFuture<std::optional<SyncTexts>> encoding =
        QtConcurrent::run(backgroundPool(), [source = std::move(source), batch]() -> std::optional<SyncTexts> {
            try {
                return encodeSyncBatch(source, batch);
            } catch (const std::exception& e) {
                qWarning("Offline sync: the batch could not be encoded: %s", e.what());
                return std::nullopt;
            }
        });
    co_await encoding;
    if (!self) co_return std::nullopt;
    std::optional<SyncTexts> encoded = encoding.result();
    if (!encoded) co_return std::nullopt;
    SyncTexts texts = std::move(*encoded);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        qWarning("Offline sync: the folder of the batch files cannot be made: %s", qPrintable(folder));
    // Each kind's file on a worker of its own, one after the other; a kind
    // with nothing to send has no file.
    struct KindFile {
        QByteArray* text;
        const QString* name;
        QString CommonController::*file;
    };
    const KindFile kinds[] = {{&texts.orders, &kOrdersBatchName, &CommonController::syncOrdersFile},
                              {&texts.payments, &kPaymentsBatchName, &CommonController::syncPaymentsFile},
                              {&texts.returns, &kReturnsBatchName, &CommonController::syncReturnsFile}};
    QList<DioServices::FormPart> parts;
    for (const KindFile& kind : kinds) {
        if (kind.text->isEmpty()) continue;
        const std::optional<QString> path = co_await writeFileOnWorker(*kind.text, *kind.name, folder);
        if (!self || !path) co_return std::nullopt;
        common.*kind.file = *path;
        parts.append({QByteArrayLiteral("file"), QFileInfo(*path).fileName(), QByteArrayLiteral("application/json"),
                      std::move(*kind.text)});
    }
    co_return parts;
}

QCoro::Task<> generateSyncJson(CommonController& common, std::function<void()> uploadAnswered) {
    // One upload at a time: a second press while one runs sends nothing.
    if (common.isSyncing) co_return;
    QPointer<CommonController> self(&common);
    OfflineUploadState& state = uploadState(common);
    if (state.uploading) {
        tellNothingSent(common);
        co_return;
    }
    state.uploading = true;
    struct Uploading {
        QPointer<OfflineUploadState> state;
        quint64 run;
        ~Uploading() {
            if (!state || state->uploadRun != run) return;
            state->uploading = false;
            state->sending.clear();
        }
    } uploading{&state, ++state.uploadRun};
    const OfflineUploadSettings settings = state.settings;
    const QString folder = settings.supportFolder ? settings.supportFolder() : QString();
    common.isSyncing = true;
    common.update({QStringLiteral("sync-data")});

    if (awaitsHistoryRead(common)) {
        // A processing record's result is learnt from the history, and one
        // left processing past its wait goes again only once the history is
        // known not to name it: read it now, or the press would send nothing
        // until the cashier opened the history.
        co_await common.fetchSyncedList(0);
        if (!self) co_return;
        co_await common.generateJsonforTble();
        if (!self) co_return;
        common.isSyncing = true;
    }
    const SyncBatch batch = dueSyncBatch(common);
    if (batch.isEmpty()) {
        // Nothing due: everything listed waits for an earlier upload's result.
        common.isSyncing = false;
        common.update({QStringLiteral("sync-data")});
        tellNothingSent(common);
        co_return;
    }
    std::optional<QList<DioServices::FormPart>> files = co_await writeSyncFiles(common, batch, folder);
    if (!self) co_return;
    if (!files) {
        // Nothing is sent without all of its files.
        syncUploadFailed(common);
        co_return;
    }
    QList<DioServices::FormPart> parts = std::move(*files);
    AuthController* auth = uploadAuth();
    const FetchDataRequestModel data{.companyCode = auth ? auth->companyCode : QString(),
                                     .branchCode = auth ? auth->branchCode : QString()};
    parts.append({QByteArrayLiteral("data"), QString(), QByteArrayLiteral("application/json"),
                  wire::dumpBytes(data.toJsonCompanyCode())});

    const QDateTime sentAt = common.clock();
    const qint64 seenBefore = newestBatchSeen(state);
    auto sending = [&](char kind, const QList<SyncSentRecord>& sent) {
        for (const SyncSentRecord& s : sent) state.sending[uploadTimeKey(kind, s.key)] = seenBefore;
    };
    sending('O', batch.orders);
    sending('P', batch.payments);
    sending('R', batch.returns);
    // This batch's results come as texts equal to the last batch's ("Status :
    // COMPLETED"): the filter of repeated texts starts over, so that they are
    // heard, while a second delivery of one of them is still dropped.
    if (auth) {
        if (NotificationSocket* socket = auth->notificationSocket()) socket->endRunOfEqualTexts();
    }
    // A result heard before the batch goes is an earlier upload's, and the
    // read it started may have ended, and ended the cycle, before this one
    // began sending: only one heard from now on stands for this batch's.
    common.syncResultReceived = false;
    const DioResult reply = co_await DioServices().postMultipart(std::move(parts), kOfflineUploadPath);
    if (!self) co_return;
    const Json* code =
        reply.isResponse() && reply.data().is_object() ? wire::member(reply.data(), "responseCode") : nullptr;
    const bool accepted = reply.statusCode() == 200 && code && code->is_number_integer() && code->get<qint64>() == 1;
    if (accepted) {
        co_await markSyncSent(common, batch, sentAt, seenBefore);
        if (!self) co_return;
        state.uploading = false;
        state.sending.clear();
        if (uploadAnswered) uploadAnswered();
        // The results come over the notification socket. A message the
        // backend sends while the socket is closed or reconnecting is lost:
        // with no socket open, or once it ends during the wait, the history
        // is read at once instead of after the whole wait.
        AuthController* auth = uploadAuth();
        QPointer<NotificationSocket> socket = auth ? auth->notificationSocket() : nullptr;
        if (socket && socket->isOpen() && !common.syncResultReceived)
            co_await qCoro(socket.data(), &NotificationSocket::ended, settings.fallbackDelay);
        if (!self || common.syncResultReceived) co_return;
        co_await common.fetchSyncedList(0, 1);
        if (!self) co_return;
        co_await common.generateJsonforTble();
        co_return;
    }
    // No reply, a reply cut off or a time-out: the backend may have taken
    // the batch, so its records count as processing and are not sent again
    // before the history could name them. An answer with a status (a 500 of
    // the backend, a gateway's 502, a 4xx, another responseCode) or a
    // request that never reached the backend leaves them due: a record the
    // backend took anyway comes back as already synced.
    const bool unknown = reply.isError() && !reply.isUnreachable();
    if (!reply.isResponse())
        qWarning("Offline sync: the upload got no reply");
    else if (reply.statusCode() == 200)
        qWarning("Offline sync: the upload was refused: %s", wire::dumpBytes(reply.data()).left(500).constData());
    else
        qWarning("Offline sync: the upload got HTTP %d", reply.statusCode());
    state.sending.clear();
    if (unknown) {
        // Marked by what was seen when it went: a batch stored meanwhile
        // may be its own.
        co_await markSyncSent(common, batch, sentAt, seenBefore);
        if (!self) co_return;
    }
    syncUploadFailed(common);
}

QCoro::Task<> updateSyncCount(CommonController& common) {
    co_await markSyncSent(common, pendingSyncBatch(common), common.clock(), newestBatchSeen(uploadState(common)));
}

QCoro::Task<std::optional<QString>> downloadFile(CommonController& common) {
    const OfflineUploadSettings& settings = uploadState(common).settings;
    const QString documents = settings.documentsFolder ? settings.documentsFolder() : QString();
    if (documents.isEmpty() || !QFileInfo(documents).isDir()) co_return std::nullopt;
    // The 24-hour clock with seconds, and a copy never replaces an earlier one.
    const QString stamp = common.clock().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const std::pair<const QString*, const char*> copies[] = {{&common.backupOrdersPath, "/Qorvel-order"},
                                                             {&common.backupPaymentsPath, "/Qorvel-payments"},
                                                             {&common.backupReturnsPath, "/Qorvel-return"}};
    for (const auto& [source, name] : copies) {
        if (source->isEmpty()) continue;
        const QString target = freeBackupPath(documents + QLatin1String(name) + stamp);
        if (!QFile::copy(*source, target))
            qWarning("Offline sync: the backup copy %s could not be made", qPrintable(target));
    }
    co_return documents;
}

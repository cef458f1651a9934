// The sync history side of the offline sync on CommonController: loading a
// page of the history, applying its logs to the stored records, and the
// sync dialog's tab listener.

#include "common/controllers/common_controller.h"
#include "common/crenn/offline_upload.h"
#include "common/crenn/sync_log_apply.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "platform/registry.h"
#include "utils/detached_task.h"
#include "utils/background_pool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <qcorofuture.h>
#include <qcorotimer.h>

namespace {

constexpr const char* kSyncHistoryPath = "sync/v1/offline/list";

// The path with the query in the order the backend documents it.
QString syncHistoryPath(int page, int size) {
    return QStringLiteral("%1?page=%2&size=%3&sort=syncDateTime,DESC")
        .arg(QLatin1String(kSyncHistoryPath))
        .arg(page)
        .arg(size);
}

// A history reply read: the page, or why there is none.
struct ReadHistoryPage {
    std::optional<sync_history_model::SyncDataListModel> page;
    bool failed = false; // not read at all (too large, nested too deep, not a page's form)
};

// Decodes a history reply's bytes and reads its page, on a worker: ten
// batches of a thousand logs each held the window for a good part of a
// second on its own thread.
ReadHistoryPage readHistoryPage(const QByteArray& body) {
    ReadHistoryPage read;
    const std::optional<Json> envelope = DioServices::decodeReply(body);
    if (!envelope) {
        qWarning("Sync history: the reply is too large or nested too deep");
        read.failed = true;
        return read;
    }
    const auto data = envelope->is_object() ? envelope->find("data") : envelope->end();
    if (!envelope->is_object() || data == envelope->end() || !data->is_object()) {
        qWarning("Sync history: the reply holds no page");
        return read;
    }
    try {
        read.page = sync_history_model::SyncDataListModel::fromJson(*data);
    } catch (const std::exception& e) {
        qWarning("Sync history: the page could not be read: %s", e.what());
        read.failed = true;
    }
    return read;
}

// Lets a history page and its rows go on a worker (where no other holder
// keeps them): freeing ten thousand logs is tens of milliseconds. As the
// program ends they go here, once the workers are no longer taken.
void releaseHistoryOnWorker(std::optional<sync_history_model::SyncDataListModel> page,
                            QList<sync_history_model::Content> rows) {
    if (!page && rows.isEmpty()) return;
    auto dropped = std::make_shared<std::pair<std::optional<sync_history_model::SyncDataListModel>,
                                              QList<sync_history_model::Content>>>(std::move(page), std::move(rows));
    if (QCoreApplication::closingDown()) return;
    backgroundPool()->start([dropped = std::move(dropped)]() mutable { dropped.reset(); });
}

} // namespace

void CommonController::clearSyncingLater(std::chrono::milliseconds delay) {
    QPointer<CommonController> self(this);
    runDetached(
        [](QPointer<CommonController> c, std::chrono::milliseconds wait) -> QCoro::Task<> {
            co_await QCoro::sleepFor(wait);
            if (!c) co_return;
            c->isSyncing = false;
            c->update({QStringLiteral("sync-data")});
        }(self, delay),
        QStringLiteral("Clearing the syncing mark"));
}

QCoro::Task<> CommonController::fetchSyncedList(int page, int size) {
    QPointer<CommonController> self(this);
    const quint64 load = ++syncHistoryLoads_;
    // The page shown until now is let go on a worker: the batches of a large
    // sync hold tens of thousands of logs, whose freeing held the window as
    // the cashier turned to the history tab.
    releaseHistoryOnWorker(std::exchange(syncHistoryPage, sync_history_model::SyncDataListModel{}),
                           std::exchange(syncHistoryRows, {}));
    if (page == 0) {
        isSyncListLoading = true;
        update({QStringLiteral("sync-list")});
    } else {
        isSyncPageLoading = true;
        update({QStringLiteral("page-load")});
    }

    AuthController* auth = registered<AuthController>();
    const QString user = auth ? auth->userId : QString();
    // A read covers only the uploads made before it was sent.
    const QDateTime sentAt = clock();
    const FetchDataRequestModel request{.companyCode = auth ? auth->companyCode : QString(),
                                        .branchCode = auth ? auth->branchCode : QString()};
    // The history of the business and branch asked for, whoever is signed in
    // when the reply comes.
    const SyncHistoryScope scope{.companyCode = request.companyCode.value_or(QString()),
                                 .branchCode = request.branchCode.value_or(QString()),
                                 .userId = user};
    enum class Outcome { Matched, NothingMatched, OtherSuccess, Failed };
    Outcome outcome = Outcome::Failed;
    std::optional<sync_history_model::SyncDataListModel> received;
    try {
        const DioResult reply = co_await DioServices().post(request.toJsonCompanyCode(), syncHistoryPath(page, size),
                                                            {}, DioServices::ReplyForm::Bytes);
        if (!self) co_return;
        const int status = reply.statusCode();
        ReadHistoryPage read;
        if (status == 200 && reply.isResponse()) {
            QFuture<ReadHistoryPage> reading =
                QtConcurrent::run(backgroundPool(), [body = reply.response()->body] { return readHistoryPage(body); });
            // Awaited without its result and then taken: the await's result
            // and result() are copies, of ten thousand logs for a batch of
            // ten thousand records.
            co_await QFuture<void>(reading);
            if (!self) co_return;
            read = reading.takeResult();
        }
        if (status == 200 && reply.isResponse() && read.failed) {
            outcome = Outcome::Failed;
        } else if (status == 200 && reply.isResponse()) {
            backupOrdersPath.clear();
            backupPaymentsPath.clear();
            backupReturnsPath.clear();
            update({QStringLiteral("download-file")});
            if (read.page) {
                received = std::move(read.page);
                // Noted before the logs are applied: a backend whose batches
                // are numbered below the ones remembered resets the filter
                // the logs go through.
                noteSyncHistoryPage(*this, *received, page == 0, scope);
                const int matched = co_await sync_log_apply::applyPage(*received, user, syncLogFilter(*this, scope));
                if (!self) co_return;
                outcome = matched > 0 ? Outcome::Matched : Outcome::NothingMatched;
                // Only the newest page tells that no log names a record; the
                // read of the newest batch alone says nothing of the batches
                // before it.
                if (page == 0 && size > 1 && !(syncHistoryReadAt && *syncHistoryReadAt > sentAt))
                    syncHistoryReadAt = sentAt;
            }
        } else if (status >= 201 && status <= 299) {
            outcome = Outcome::OtherSuccess;
        } else {
            qWarning("Sync history: the page was not loaded (HTTP %d)", status);
        }
    } catch (const std::exception& e) {
        qWarning("Sync history: the page could not be read: %s", e.what());
        received.reset();
        outcome = Outcome::Failed;
    }
    if (!self) co_return;

    // Every load ends an upload cycle: the Sync button comes back after it.
    clearSyncingLater(outcome == Outcome::Failed ? syncFailedClearDelay : syncSettledClearDelay);

    // A newer load has begun: what is shown and its loading marks are its own.
    if (load != syncHistoryLoads_) {
        releaseHistoryOnWorker(std::exchange(received, std::nullopt), {});
        update({QStringLiteral("sync-data")});
        co_return;
    }
    if (outcome != Outcome::Failed && received) {
        syncHistoryPage = *received;
        if (received->content) syncHistoryRows = *received->content;
    }
    isSyncListLoading = false;
    isSyncPageLoading = false;
    update({QStringLiteral("sync-list"), QStringLiteral("page-load"), QStringLiteral("sync-data")});
    update({QStringLiteral("pagination-view")});
}

QCoro::Task<> CommonController::_handleTabChange() {
    update({QStringLiteral("sync-data")});
    if (isSyncHistoryLoaded) co_return;
    syncHistoryNextPage = 0;
    if (!tabController || tabController->index() != 1) co_return;
    if (!syncHistoryPage || !syncHistoryPage->totalPages) {
        isSyncHistoryLoaded = true;
        co_await fetchSyncedList(0);
    }
}

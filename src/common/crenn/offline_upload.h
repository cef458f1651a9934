#pragma once

#include "common/controllers/common_controller.h"
#include "common/crenn/sync_log_apply.h"
#include "common/services/dio_services.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The offline batch upload of the core controller: the stored offline
// orders, payments and returns that wait for the backend (the pending lists,
// rebuilt by CommonController::generateJsonforTble), written as batch files
// on a worker, uploaded in one multipart request, marked processing, and
// offered as backup copies when the upload fails.

// One record as an upload sent it: its key, display id and status code then.
struct SyncSentRecord {
    CrennKey key;
    QString displayOrderId;
    qint64 statusCode = 0;
};
struct SyncBatch {
    QList<SyncSentRecord> orders;
    QList<SyncSentRecord> payments;
    QList<SyncSentRecord> returns;
    bool isEmpty() const { return orders.isEmpty() && payments.isEmpty() && returns.isEmpty(); }
};

// The folders and waits of one controller's uploads; tests give their own.
struct OfflineUploadSettings {
    // The folder of the batch files (the application's data folder) and of
    // the backup copies (the documents folder).
    std::function<QString()> supportFolder;
    std::function<QString()> documentsFolder;
    // After an accepted upload: the wait before the newest history entry is
    // read when no batch result came in meanwhile.
    std::chrono::milliseconds fallbackDelay{60000};
    // After a failed upload: the wait before isSyncing is cleared.
    std::chrono::milliseconds failureClearDelay{5000};
    // A record still processing may be sent again once a history read made
    // this long after its upload left it processing (no log named it).
    std::chrono::milliseconds processingRetryAfter{std::chrono::minutes(10)};
};
OfflineUploadSettings& offlineUploadSettings(CommonController& common);

// Whose sync history a read asked for (the signed-in business and branch
// when it was sent) and whose boxes its logs are applied to.
struct SyncHistoryScope {
    QString companyCode;
    QString branchCode;
    QString userId;
};
// The sync history a page showed: the newest batch id seen so far is kept
// per business and branch (across runs too), and every record uploaded from
// then on counts its logs only from batches after it.
void noteSyncHistoryPage(CommonController& common, const sync_history_model::SyncDataListModel& page,
                         bool newestPage, const SyncHistoryScope& scope);
// Whether a log of the batch syncId may be about the record's last upload:
// never for a record not uploaded (status code 0) unless it is in the upload
// just answered and not marked yet, or went up in this run and its mark was
// lost; and not when that batch had been read
// before the record was uploaded (a sibling's older log of the same display
// id). A record found processing that this run did not upload counts from
// the newest batch of its business seen before the run.
sync_log_apply::MayTake syncLogFilter(CommonController& common, const SyncHistoryScope& scope);

// Writes the due records of the pending lists as batch files and uploads
// them ("sync/v1/offline/init"). Accepted (HTTP 200, "responseCode" 1): the
// records sent are marked processing and, unless a batch result came in
// within fallbackDelay, the newest history entry is read and the lists
// rebuilt. No reply, a cut reply or a time-out: the backend may have the
// batch, so its records count as processing too; an answer with a status
// (a 5xx included) leaves them due. Any upload that was not accepted offers
// its files as backups, shows "not_uploaded_label" and clears isSyncing
// failureClearDelay later. Records processing past their wait that no
// history read has left unnamed yet: the history is read first (page 0).
// Nothing due, or an upload already running: nothing is sent, and a toast
// says why. uploadAnswered, when given, is called
// once an accepted upload's records are marked, before the wait: the upload
// itself is over then.
QCoro::Task<> generateSyncJson(CommonController& common, std::function<void()> uploadAnswered = {});
// Marks every record of the pending lists uploaded (one more upload,
// processing), by key; then rebuilds the lists.
QCoro::Task<> updateSyncCount(CommonController& common);
// Copies the backup files into the documents folder, each under a name of
// its own; the documents folder, none when there is none.
QCoro::Task<std::optional<QString>> downloadFile(CommonController& common);

// The records of the pending lists that an upload now would send.
SyncBatch dueSyncBatch(CommonController& common);
// Writes the batch files of the batch into the folder, each kind's on a
// worker of its own, and keeps their paths in the controller's file
// references; the file parts of the upload, none when a file could not be
// written.
QCoro::Task<std::optional<QList<DioServices::FormPart>>> writeSyncFiles(CommonController& common, SyncBatch batch,
                                                                        QString folder);

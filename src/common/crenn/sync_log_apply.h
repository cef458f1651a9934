#pragma once

#include "common/crenn/crenn_models/sync_history_model.h"

#include "crenn/crenn.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The sync history's logs applied to the stored offline records of one user:
// orders in "orderinit_req", payments in "pay-init-box" and returns in
// "returnrequest", each followed by the user id.
namespace sync_log_apply {

// The offline record status a log sets, from its batch's status of the
// log's kind and the log's own status: a batch that was processed
// ("SUCCESS" or "ERROR") takes each record's own result, 3 (synced) for a
// log "SUCCESS" and 2 (sync error) for any other; a batch status of another
// value leaves the code as it is (nullopt).
std::optional<qint64> statusCodeFor(const OptText& batchStatus, const OptText& logStatus);

// Applies every log of the page to the stored record of its kind whose
// displayOrderId it names, and that went up in a batch the log can be from:
// where several share that id, to one of them only (the one waiting for its
// result, else one synced already); a record never uploaded (status code 0)
// takes no log. The status code by statusCodeFor and the status text by the
// log's "transactionResponse". The page's batches are applied oldest first,
// so that where two batches name one record, the newer result stands. One
// write per box. A log of an unknown kind and a stored record that cannot be
// read are passed over with a console line. Gives the number of stored
// records a log named; throws when a box cannot be opened or written.
//
// mayTake, when given, decides whether a record may take a log (the kind
// 'O', 'P' or 'R', the record's key, its status code and the log's batch
// syncId, 0 when the batch has none): false when the record did not go up in
// a batch that log can be from. Without it, every record but one never
// uploaded may.
using MayTake = std::function<bool(char kind, const CrennKey& key, qint64 statusCode, qint64 syncId)>;
QCoro::Task<int> applyPage(const sync_history_model::SyncDataListModel& page, QString userId, MayTake mayTake = {});

} // namespace sync_log_apply

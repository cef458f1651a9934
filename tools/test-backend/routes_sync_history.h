#pragma once

#include "test_backend.h"

#include <QString>
#include <cstdint>

// The sync history of the double, beside its batch upload (routes_sync.h):
// POST "sync/v1/offline/list" pages the stored batches newest first, and
// every stored batch is announced on the merchant's notification sockets
// with one result message per kind it holds.
namespace sync_double {

// How the history route misbehaves: a 500, or no answer at all.
enum class HistoryFault { None, ServerError, NoAnswer };
void setHistoryFault(TestBackend& backend, HistoryFault fault);
// While set, history replies wait for TestBackend::releaseHeld().
void setHoldHistoryReplies(TestBackend& backend, bool hold);
// While set, the result messages of stored batches are not sent.
void setDropResultMessages(TestBackend& backend, bool drop);
// While set, every result message is sent twice, as a backend that retries
// its notifications does.
void setRepeatResultMessages(TestBackend& backend, bool repeat);
// Faults at random from a fixed seed: each history request fails (a 500 or
// no answer, half and half) with historyFailRate, and each result message is
// lost with dropRate. Rates of 0 end it.
void setRandomHistoryFaults(TestBackend& backend, std::uint64_t seed, double historyFailRate, double dropRate);

// Sends the result messages of one stored batch (as batches() keeps it):
// for each kind the batch holds, {"msgFor": "BATCH_OFFLINE_<KIND>",
// "message": "Status : COMPLETED"} when the kind's status is "SUCCESS",
// else an error text, to the sockets of the merchant whose company code the
// batch carries. The number of messages sent.
int announceBatchResults(TestBackend& backend, const TestBackend::Json& batch);
// The same a moment later (resultMessageDelay, 100 ms unless set), as the
// backend answers the upload first and processes the batch after: the
// upload route announces every batch it stores this way.
void announceBatchResultsLater(TestBackend& backend, const TestBackend::Json& batch);
void setResultMessageDelay(TestBackend& backend, int ms);
// Announcements waiting for their moment.
int resultMessagesPending(TestBackend& backend);
// How many result messages were sent and how many were dropped so far.
int resultMessagesSent(TestBackend& backend);
int resultMessagesDropped(TestBackend& backend);

// Adds the history route.
void registerSyncHistoryRoutes(TestBackend& backend);

} // namespace sync_double

#pragma once

#include "test_backend.h"

#include <QList>
#include <QString>
#include <string>

// The offline sync endpoints of the double: the multipart batch upload
// "sync/v1/offline/init" and what it keeps. Its state lives under
// state()["offlineSync"]:
//   "batches": the stored batches, oldest first, each as the sync history
//     shows it (syncId, syncDateTime, companyCode, branchCode, hasOrder,
//     hasPayment, hasReturns, status, orderStatus, paymentStatus,
//     returnStatus, addDate, modDate, syncLogs with one log per record);
//   "stored": per kind ("ORDER", "PAYMENT", "RETURN") the displayOrderIds
//     taken so far, each once;
//   "storedKeys": per kind the keys the records were stored under (the
//     displayOrderId, a return's "returnId" when it carries one);
//   "refusals": how many records came again after they were stored.
namespace sync_double {
using Json = TestBackend::Json;

// One part of a multipart form as the double received it.
struct FormPart {
    QByteArray name;
    QString fileName;
    QByteArray contentType;
    QByteArray content;
};
// The parts of a "multipart/form-data" request in their order; nothing when
// the request is not such a form or the form is broken.
QList<FormPart> parseForm(const TestBackend::Request& request);

// How the upload route misbehaves: a 500 without storing, no answer at all
// (nothing stored), storing the batch and then a 500, storing it and then a
// reply cut off midway.
enum class UploadFault { None, ServerError, NoAnswer, StoreThenServerError, CutReply };
void setUploadFault(TestBackend& backend, UploadFault fault);

// The outcome the next uploads log for a record of a kind ("ORDER",
// "PAYMENT", "RETURN"): its log "status" and "transactionResponse". A record
// without one is logged "SUCCESS".
void setRecordOutcome(TestBackend& backend, const QString& kind, const QString& displayOrderId,
                      const QString& status, const QString& response);

Json& syncState(TestBackend& backend);
// The stored batches, oldest first (always a list).
Json& batches(TestBackend& backend);
// How many times a record already stored was sent again.
int refusals(TestBackend& backend);
// The displayOrderIds stored of a kind, in the order they came.
QStringList storedIds(TestBackend& backend, const QString& kind);
} // namespace sync_double

// Keeps a payment that came with an offline upload as a payment taken online
// is kept: numbered, its invoice (what the till charged and the VAT it holds,
// as the upload states them) with its page, and order's payment details (its
// mode, parts, card brand and e-invoice QR) as the order replies carry them.
// Returns the payment number. (routes_payment.cpp)
std::string keepSyncedPayment(TestBackend& backend, const TestBackend::Request& request,
                              const TestBackend::Json& record, TestBackend::Json& order);

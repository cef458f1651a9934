#include "routes_sync.h"

#include "order_totals.h"
#include "route_helpers.h"
#include "routes_sync_history.h"

#include <QDateTime>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// The offline sync endpoints: the batch upload, kept in separate functions
// so that each endpoint stays apart from the others.
namespace sync_double {

Json& syncState(TestBackend& backend) {
    Json& s = backend.state()["offlineSync"];
    if (!s.is_object()) {
        // Every key made at once: the members of this (ordered) object sit in
        // one vector, so adding a key later would move the ones a caller holds.
        s = Json::object();
        s["batches"] = Json::array();
        s["stored"] = Json::object();
        s["storedKeys"] = Json::object();
        s["outcomes"] = Json::object();
        s["refusals"] = 0;
        s["uploadFault"] = 0;
        s["orderShifts"] = Json::object();
    }
    return s;
}

Json& batches(TestBackend& backend) {
    Json& list = syncState(backend)["batches"];
    if (!list.is_array()) list = Json::array();
    return list;
}

int refusals(TestBackend& backend) {
    const Json& n = syncState(backend)["refusals"];
    return n.is_number_integer() ? n.get<int>() : 0;
}

QStringList storedIds(TestBackend& backend, const QString& kind) {
    QStringList ids;
    const Json& list = syncState(backend)["stored"][kind.toStdString()];
    if (!list.is_array()) return ids;
    for (const Json& id : list)
        if (id.is_string()) ids << QString::fromStdString(id.get<std::string>());
    return ids;
}

namespace {
// The value of a header parameter (name="...") of a part's header line.
QByteArray headerParameter(const QByteArray& line, const QByteArray& parameter) {
    const QByteArray key = parameter + "=";
    qsizetype at = 0;
    while ((at = line.indexOf(key, at)) >= 0) {
        // Only a whole parameter name: "name=" must not match inside "filename=".
        if (at > 0 && line[at - 1] != ' ' && line[at - 1] != ';') {
            at += key.size();
            continue;
        }
        qsizetype start = at + key.size();
        if (start < line.size() && line[start] == '"') {
            const qsizetype end = line.indexOf('"', start + 1);
            return end < 0 ? QByteArray() : line.mid(start + 1, end - start - 1);
        }
        const qsizetype end = line.indexOf(';', start);
        return line.mid(start, end < 0 ? -1 : end - start).trimmed();
    }
    return QByteArray();
}
} // namespace

QList<FormPart> parseForm(const TestBackend::Request& request) {
    const QByteArray type = request.header("content-type");
    if (!type.trimmed().toLower().startsWith("multipart/form-data")) return {};
    const QByteArray boundary = headerParameter(type, "boundary");
    if (boundary.isEmpty()) return {};
    const QByteArray delimiter = "--" + boundary;
    const QByteArray& body = request.body;
    QList<FormPart> parts;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0) return {};
    while (true) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--") return parts; // the closing delimiter
        if (body.mid(at, 2) != "\r\n") return {};
        at += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        if (headEnd < 0) return {};
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0) return {};
        FormPart part;
        for (const QByteArray& line : body.mid(at, headEnd - at).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParameter(value, "name");
                part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.content = body.mid(headEnd + 4, next - headEnd - 4);
        parts << part;
        at = next + 2;
    }
}

void setUploadFault(TestBackend& backend, UploadFault fault) { syncState(backend)["uploadFault"] = int(fault); }

void setRecordOutcome(TestBackend& backend, const QString& kind, const QString& displayOrderId,
                      const QString& status, const QString& response) {
    Json outcome = Json::object();
    outcome["status"] = status.toStdString();
    outcome["transactionResponse"] = response.toStdString();
    syncState(backend)["outcomes"][kind.toStdString()][displayOrderId.toStdString()] = outcome;
}

} // namespace sync_double

namespace {

// The kind of a batch file, by its file name; "" for any other name.
std::string uploadKindOf(const QString& fileName) {
    if (fileName == QLatin1String("orders.json")) return "ORDER";
    if (fileName == QLatin1String("payments.json")) return "PAYMENT";
    if (fileName == QLatin1String("returns.json")) return "RETURN";
    return std::string();
}

QString uploadStamp() { return QDateTime::currentDateTime().toString(Qt::ISODateWithMs); }

// What one upload looks records up by, made once for the upload: a walk of
// every stored key and order for each of its records made an upload of ten
// thousand records quadratic, and the till's benches waited minutes on it.
// Nothing but the upload changes them meanwhile.
struct UploadLookups {
    std::unordered_set<std::string> orderIds;                           // orders' text ids
    std::map<std::string, std::unordered_set<std::string>> storedKeys; // by kind
};

UploadLookups uploadLookups(TestBackend& backend) {
    UploadLookups lookups;
    for (const TestBackend::Json& order : backend_json::orders(backend)) {
        if (!order.is_object()) continue;
        const auto id = order.find("orderId");
        if (id != order.end() && id->is_string()) lookups.orderIds.insert(id->get<std::string>());
    }
    const TestBackend::Json& keys = sync_double::syncState(backend)["storedKeys"];
    if (keys.is_object())
        for (const auto& [kind, list] : keys.items())
            if (list.is_array())
                for (const TestBackend::Json& key : list)
                    if (key.is_string()) lookups.storedKeys[kind].insert(key.get<std::string>());
    return lookups;
}

// The order an offline order record becomes in the backend, made as the
// order-init route makes one: its lines, its table, its figures reckoned
// again; its id is the number the till gave it. Nothing when it is there.
void keepSyncedOrder(TestBackend& backend, const TestBackend::Json& record, UploadLookups& lookups) {
    using backend_json::member;
    using backend_json::textOf;
    using Json = TestBackend::Json;
    const std::string id = textOf(member(record, "displayOrderId"));
    if (id.empty() || lookups.orderIds.count(id)) return;
    lookups.orderIds.insert(id);
    const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    Json order = Json::object();
    order["orderId"] = id;
    order["displayOrderId"] = id;
    order["offlineDisplayId"] = id;
    order["tokenNo"] = id.size() > 2 ? id.substr(id.size() - 2) : id;
    order["orderType"] = textOf(member(record, "orderType"), "NRM");
    order["deliveryType"] = textOf(member(record, "deliveryType"), "PFS");
    order["deliveryStatus"] = 1;
    order["paymentStatus"] = "A";
    order["isOrderOffline"] = true;
    order["posShiftId"] = member(record, "posShiftId");
    order["posTerminalId"] = member(record, "posTerminalId");
    order["cashierId"] = member(record, "cashierId");
    order["addDate"] = now;
    order["modDate"] = now;
    order["description"] = member(record, "description");
    const std::string tableId = backend_json::idText(member(record, "tableId"));
    if (order["deliveryType"] == "EFR" && !tableId.empty()) {
        const Json tables = member(backend_json::masters(backend), "tables");
        if (tables.is_array())
            for (const Json& table : tables)
                if (backend_json::idText(member(table, "tableId")) == tableId) order["tableDetails"] = table;
    }
    if (member(record, "orderSundries").is_array()) order["counterOrderSundries"] = record["orderSundries"];
    order["orderItemList"] = Json::array();
    int index = 1;
    if (member(record, "orderItems").is_array())
        for (const Json& sent : record["orderItems"])
            if (sent.is_object()) order["orderItemList"].push_back(backend_json::counterOrderLine(sent, order, index++));
    order_totals::recompute(order, backend_json::masters(backend));
    backend_json::orders(backend).push_back(std::move(order));
}

// A synced payment settles its order: it leaves the pending list for the
// invoice list, with what was charged for it.
// The payment's number; none when its order is not there.
std::optional<std::string> settleSyncedOrder(TestBackend& backend, const TestBackend::Request& request,
                                             const TestBackend::Json& record) {
    using backend_json::member;
    TestBackend::Json* order = backend_json::findOrder(backend, member(record, "displayOrderId"));
    if (!order) order = backend_json::findOrder(backend, member(record, "txnRefNo"));
    if (!order) return std::nullopt;
    (*order)["paymentStatus"] = "P";
    (*order)["paymentMode"] = member(record, "paymentMode");
    (*order)["netCollectedAmt"] = backend_json::real(member(record, "taxInclusiveAmount"));
    if (const double discount = backend_json::real(member(record, "totalDiscountAmt")); discount > 0.0)
        (*order)["totalDiscountAmt"] = discount;
    (*order)["modDate"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    return keepSyncedPayment(backend, request, record, *order);
}

// The lines of its order a synced return takes back, each with what will
// then have been returned of it, as a return saved online counts them: a
// line is named by its backend id, or, on an order made offline, by the id
// the till gave it. A return whose order or lines the backend does not hold
// marks nothing. An error text when a line would be returned past what was
// bought.
using SyncedReturnRaises = std::vector<std::pair<TestBackend::Json*, double>>;
std::optional<std::string> syncedReturnRaises(TestBackend& backend, const TestBackend::Json& record,
                                              SyncedReturnRaises& raises) {
    using backend_json::member;
    using backend_json::real;
    using backend_json::textOf;
    using Json = TestBackend::Json;
    raises.clear();
    Json* order = backend_json::findOrder(backend, member(record, "orderId"));
    if (!order) order = backend_json::findOrder(backend, member(record, "displayOrderId"));
    if (!order || !member(*order, "orderItemList").is_array() || !member(record, "items").is_array())
        return std::nullopt;
    for (const Json& item : record["items"]) {
        const std::string onlineId = textOf(member(item, "orderItemId"));
        const std::string offlineId = textOf(member(item, "offlineOrderItemId"));
        Json* line = nullptr;
        for (Json& candidate : (*order)["orderItemList"]) {
            const bool same = !onlineId.empty() ? textOf(member(candidate, "orderItemId")) == onlineId
                                                : !offlineId.empty() &&
                                                      textOf(member(candidate, "offlineOrderItemId")) == offlineId;
            if (same) {
                line = &candidate;
                break;
            }
        }
        const double q = real(member(item, "returnQty"));
        if (!line || !(q > 0)) continue;
        double before = real(member(*line, "returnedQty"));
        // Two items of one return may name the same line.
        for (const auto& [raised, total] : raises)
            if (raised == line) before = total;
        if (before + q > real(member(*line, "purchaseCount")) + 1e-9)
            return std::string("Return quantity exceeds the sold quantity");
        raises.emplace_back(line, before + q);
    }
    return std::nullopt;
}

// A synced return is a credit note of its day, as one saved online: the
// counter's day-close report counts it, and its order's lines count what
// it took back.
void keepSyncedReturn(TestBackend& backend, const TestBackend::Json& record) {
    using backend_json::member;
    using backend_json::real;
    using Json = TestBackend::Json;
    SyncedReturnRaises raises;
    if (!syncedReturnRaises(backend, record, raises))
        for (auto& [line, total] : raises) (*line)["returnedQty"] = total;
    Json& lists = backend.state()["order_lists"];
    if (!lists.is_object()) lists = Json::object();
    Json& saved = lists["returns"];
    if (!saved.is_array()) saved = Json::array();
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    Json ret = Json::object();
    ret["returnId"] = backend_json::textOf(member(record, "returnId"), "RET-" + std::to_string(7001 + saved.size()));
    ret["orderId"] = member(record, "orderId");
    ret["displayOrderId"] = member(record, "displayOrderId");
    ret["itemAmount"] = real(member(record, "totalTaxableAmt"));
    ret["taxAmount"] = real(member(record, "totalTax"));
    ret["totalAmount"] = real(member(record, "taxInclusiveAmount"));
    ret["totalDiscountAmt"] = 0.0;
    ret["status"] = "A";
    ret["reason"] = member(record, "reason");
    ret["paymentMode"] = member(record, "paymentMode");
    ret["creditAccount"] = member(record, "creditAccount");
    ret["voucherNo"] = "CN-" + std::to_string(7001 + saved.size());
    ret["posShiftId"] = member(record, "posShiftId");
    ret["isOrderOffline"] = true;
    ret["addDate"] = stamp;
    ret["modDate"] = stamp;
    ret["returnItems"] = member(record, "returnItems").is_array() ? record["returnItems"] : Json::array();
    saved.push_back(std::move(ret));
}

// What the backend keeps of a record it took from an upload, as it keeps
// what a till sends online: an order (its shift too: its payment is
// reckoned in that day), a payment's invoice, which the counter's day-close
// report counts with the day's online sales, and which settles its order,
// and a return's credit note.
void keepSyncedRecord(TestBackend& backend, const TestBackend::Request& request, const std::string& kind,
                      const TestBackend::Json& record, UploadLookups& lookups) {
    using backend_json::member;
    using backend_json::textOf;
    const std::string id = textOf(member(record, "displayOrderId"));
    if (kind == "RETURN") {
        keepSyncedReturn(backend, record);
        return;
    }
    if (kind == "ORDER") {
        sync_double::syncState(backend)["orderShifts"][id] = textOf(member(record, "posShiftId"));
        keepSyncedOrder(backend, record, lookups);
        return;
    }
    if (kind != "PAYMENT") return;
    sync_double::Json& shifts = sync_double::syncState(backend)["orderShifts"];
    const std::string terminal = textOf(member(record, "posTerminalId"));
    std::string shift = textOf(member(shifts, id.c_str()));
    if (shift.empty()) shift = backend_json::openShiftId(backend, terminal);
    const std::optional<std::string> paymentId = settleSyncedOrder(backend, request, record);
    sync_double::Json& kept = backend.state()["paidInvoices"];
    if (!kept.is_array()) kept = sync_double::Json::array();
    kept.push_back(sync_double::Json{{"paymentId", paymentId ? sync_double::Json(*paymentId) : sync_double::Json()},
                                     {"orderId", id},
                                     {"displayOrderId", id},
                                     {"posTerminalId", terminal},
                                     {"posShiftId", shift},
                                     {"paymentType", member(record, "paymentType")},
                                     {"paymentMode", member(record, "paymentMode")},
                                     {"pgChargeId", member(record, "pgChargeId")},
                                     {"orderPaymentSplit", member(record, "orderPaymentSplit")},
                                     {"total", backend_json::real(member(record, "taxInclusiveAmount"))},
                                     {"vat", backend_json::real(member(record, "totalTax"))}});
}

// The log of one uploaded record: a record stored before is refused (not
// stored again, logged as synced with "Already synced") and counted. A
// record is known by its displayOrderId, a return by its own "returnId" when
// it carries one: two returns of one invoice are two records.
TestBackend::Json uploadLog(TestBackend& backend, const TestBackend::Request& request, const std::string& kind,
                            const TestBackend::Json& record, const std::string& fileName,
                            const TestBackend::Json& data, qint64 syncId, UploadLookups& lookups) {
    using backend_json::member;
    using backend_json::textOf;
    // A return that would take a line back past what was bought (an earlier
    // return of it reached the backend first) is refused, as online, and not
    // kept: the till may send it again. Read before the references below,
    // which a key added to the state would move.
    SyncedReturnRaises raises;
    const std::optional<std::string> refusal =
        kind == "RETURN" ? syncedReturnRaises(backend, record, raises) : std::nullopt;
    sync_double::Json& state = sync_double::syncState(backend);
    const std::string id = textOf(member(record, "displayOrderId"));
    const std::string returnId = kind == "RETURN" ? textOf(member(record, "returnId")) : std::string();
    const std::string recordKey = returnId.empty() ? id : "return:" + returnId;
    sync_double::Json& stored = state["stored"][kind];
    if (!stored.is_array()) stored = sync_double::Json::array();
    sync_double::Json& keys = state["storedKeys"][kind];
    if (!keys.is_array()) keys = sync_double::Json::array();
    sync_double::Json log = sync_double::Json::object();
    log["displayOrderId"] = id;
    log["transactionType"] = kind;
    std::unordered_set<std::string>& keysSeen = lookups.storedKeys[kind];
    const bool again = keysSeen.count(recordKey) > 0;
    if (again) {
        state["refusals"] = sync_double::refusals(backend) + 1;
        log["status"] = "SUCCESS";
        log["transactionResponse"] = "Already synced";
    } else {
        const sync_double::Json outcome = member(member(state["outcomes"], kind.c_str()), id.c_str());
        log["status"] = textOf(member(outcome, "status"), "SUCCESS");
        log["transactionResponse"] = textOf(member(outcome, "transactionResponse"), "Synced successfully");
        if (refusal) {
            log["status"] = "ERROR";
            log["transactionResponse"] = *refusal;
        } else {
            stored.push_back(id);
            keys.push_back(recordKey);
            keysSeen.insert(recordKey);
        }
        // The last use of state here: keeping the record may add to the
        // backend's state and move what state refers to.
        if (log["status"] == "SUCCESS") keepSyncedRecord(backend, request, kind, record, lookups);
    }
    log["companyCode"] = member(data, "companyCode");
    log["branchCode"] = member(data, "branchCode");
    log["referenceNumber"] = id;
    log["fileName"] = fileName;
    log["isOrderOffline"] = true;
    log["syncControlId"] = syncId;
    log["addDate"] = uploadStamp().toStdString();
    log["modDate"] = log["addDate"];
    return log;
}

// Reads the form of an upload into a batch as the history shows it; an
// error text when the form is not one the backend takes.
std::optional<QString> readUploadBatch(TestBackend& backend, const TestBackend::Request& request,
                                       sync_double::Json& batch) {
    const QList<sync_double::FormPart> parts = sync_double::parseForm(request);
    if (parts.isEmpty()) return QStringLiteral("The request is not a multipart form");
    sync_double::Json data;
    QList<std::pair<std::string, sync_double::Json>> files; // kind, records
    QList<std::string> fileNames;
    for (const sync_double::FormPart& part : parts) {
        sync_double::Json value = sync_double::Json::parse(part.content.constData(),
                                                           part.content.constData() + part.content.size(), nullptr,
                                                           false);
        if (part.name == "data") {
            if (!value.is_object()) return QStringLiteral("The data part is not a JSON object");
            data = value;
        } else if (part.name == "file") {
            const std::string kind = uploadKindOf(part.fileName);
            if (kind.empty()) return QStringLiteral("Unknown batch file ") + part.fileName;
            if (!value.is_array()) return QStringLiteral("The batch file is not a JSON list");
            files.append({kind, value});
            fileNames.append(part.fileName.toStdString());
        } else {
            return QStringLiteral("Unknown part ") + QString::fromUtf8(part.name);
        }
    }
    if (data.is_null()) return QStringLiteral("The data part is missing");
    if (files.isEmpty()) return QStringLiteral("No batch file");
    const qint64 syncId = qint64(sync_double::batches(backend).size()) + 1;
    batch = sync_double::Json::object();
    batch["syncId"] = syncId;
    batch["syncDateTime"] = uploadStamp().toStdString();
    batch["companyCode"] = backend_json::member(data, "companyCode");
    batch["branchCode"] = backend_json::member(data, "branchCode");
    bool has[3] = {false, false, false};
    bool failed[3] = {false, false, false};
    const char* kinds[3] = {"ORDER", "PAYMENT", "RETURN"};
    sync_double::Json logs = sync_double::Json::array();
    UploadLookups lookups = uploadLookups(backend);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const int k = files[i].first == "ORDER" ? 0 : files[i].first == "PAYMENT" ? 1 : 2;
        has[k] = true;
        for (const sync_double::Json& record : files[i].second) {
            sync_double::Json log = uploadLog(backend, request, kinds[k], record, fileNames[i], data, syncId, lookups);
            if (log["status"] != "SUCCESS") failed[k] = true;
            logs.push_back(std::move(log));
        }
    }
    batch["hasOrder"] = has[0];
    batch["hasPayment"] = has[1];
    batch["hasReturns"] = has[2];
    batch["status"] = "COMPLETED";
    batch["orderStatus"] = has[0] ? (failed[0] ? "ERROR" : "SUCCESS") : "";
    batch["paymentStatus"] = has[1] ? (failed[1] ? "ERROR" : "SUCCESS") : "";
    batch["returnStatus"] = has[2] ? (failed[2] ? "ERROR" : "SUCCESS") : "";
    batch["addDate"] = batch["syncDateTime"];
    batch["modDate"] = batch["syncDateTime"];
    batch["syncLogs"] = std::move(logs);
    sync_double::batches(backend).push_back(batch);
    return std::nullopt;
}

void registerSyncUploadRoute(TestBackend& backend) {
    backend.route("POST", QStringLiteral("sync/v1/offline/init"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        const sync_double::Json& f = sync_double::syncState(backend)["uploadFault"];
        const auto fault = sync_double::UploadFault(f.is_number_integer() ? f.get<int>() : 0);
        TestBackend::Reply reply;
        if (fault == sync_double::UploadFault::ServerError) {
            reply = TestBackend::Reply::fail(QStringLiteral("Internal Server Error"));
            reply.status = 500;
            return reply;
        }
        if (fault == sync_double::UploadFault::NoAnswer) {
            reply.never = true;
            return reply;
        }
        sync_double::Json batch;
        if (const std::optional<QString> error = readUploadBatch(backend, request, batch))
            return TestBackend::Reply::badRequest(*error);
        // The backend processes a stored batch after it answers, and then
        // tells the merchant's tills each kind's result.
        sync_double::announceBatchResultsLater(backend, batch);
        sync_double::Json data = sync_double::Json::object();
        data["syncId"] = batch["syncId"];
        reply = TestBackend::Reply::ok(data);
        if (fault == sync_double::UploadFault::StoreThenServerError) {
            reply = TestBackend::Reply::fail(QStringLiteral("Internal Server Error"));
            reply.status = 500;
        } else if (fault == sync_double::UploadFault::CutReply) {
            reply.cutOff = true;
        }
        return reply;
    });
}

} // namespace

void registerSyncRoutes(TestBackend& backend) { registerSyncUploadRoute(backend); }

/*
 * Serves the stored upload batches page by page and pushes their result messages to the merchant's
 * notification sockets, with faults that tests can switch on. The switches, counters and random
 * seed share one JSON object, which the setters write and the route and the announcements read
 * when they run. The route settles on a fault first, then filters by company and branch and cuts
 * one page. A delayed announcement keeps its own copy of the batch until the timer fires. Route
 * and announcements draw from one seeded sequence, so their order decides which of them fail.
 */
#include "routes_sync_history.h"

#include "route_helpers.h"
#include "routes_sync.h"

#include <QTimer>
#include <algorithm>

namespace sync_double {

namespace {

// Sits inside syncState; a value there that is not an object is replaced by an empty one, so
// callers can index the result without a check.
Json& historyFaults(TestBackend& backend) {
    Json& f = syncState(backend)["historyFaults"];
    if (!f.is_object()) f = Json::object();
    return f;
}

// A name that was never counted reads as 0, because indexing it gives null.
int historyCounter(TestBackend& backend, const char* name) {
    const Json& n = historyFaults(backend)[name];
    return n.is_number_integer() ? n.get<int>() : 0;
}

void countHistoryEvent(TestBackend& backend, const char* name) {
    historyFaults(backend)[name] = historyCounter(backend, name) + 1;
}

// A number in [0, 1) from the seeded sequence; 1 when no seed is set.
double nextRandom(TestBackend& backend) {
    Json& f = historyFaults(backend);
    // 1.0 is not below any rate up to 1, so without a seed no random fault happens.
    if (!f.contains("seed") || !f["seed"].is_number_unsigned()) return 1.0;
    std::uint64_t s = f["seed"].get<std::uint64_t>();
    // The arithmetic wraps modulo 2^64 and the result becomes the next seed, so the same starting
    // seed repeats the same run of faults.
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    f["seed"] = s;
    // The upper 53 bits fit a double exactly; the largest result is (2^53 - 1) / 2^53, still below
    // 1, so a rate of 1 hits on every draw.
    return double(s >> 11) / double(std::uint64_t(1) << 53);
}

// A rate that was not set reads as 0, and no drawn number is below that.
double rate(TestBackend& backend, const char* name) {
    const Json& r = historyFaults(backend)[name];
    return r.is_number() ? r.get<double>() : 0.0;
}

// The merchant's socket id for a company code, from the demo merchant.
std::string merchantSocketId(TestBackend& backend, const std::string& companyCode) {
    const Json& merchant = backend.state()["merchant"];
    if (!merchant.is_object()) return {};
    // Another company gets an empty id, which leaves announceBatchResults without a socket to send
    // to.
    if (backend_json::textOf(merchant.value("companyCode", Json())) != companyCode) return {};
    return backend_json::textOf(merchant.value("encryptedMerchantId", Json()));
}

// Cuts one page, counted from 0, out of the list. 25 batches with size 10 make (25 + 9) / 10 = 3
// pages, and page 2 holds entries 20 to 24 and is the last.
Json historyPage(const Json& newestFirst, int page, int size) {
    const int total = int(newestFirst.size());
    const int pages = size > 0 ? (total + size - 1) / size : 0;
    Json content = Json::array();
    // A size of 0 or less or a negative page gives empty content; the qint64 products keep a large
    // page times size from overflowing int.
    if (size > 0 && page >= 0)
        for (qint64 i = qint64(page) * size; i < total && i < (qint64(page) + 1) * size; ++i)
            content.push_back(newestFirst[size_t(i)]);
    const Json sort = Json{{"empty", false}, {"sorted", true}, {"unsorted", false}};
    Json out = Json::object();
    out["content"] = content;
    out["pageable"] = Json{{"sort", sort},         {"offset", qint64(page) * size}, {"pageNumber", page},
                           {"pageSize", size},     {"totalPages", pages},           {"paged", true},
                           {"unpaged", false}};
    out["totalElements"] = total;
    out["totalPages"] = pages;
    // With no batches pages is 0, so page 0 is both first and last.
    out["last"] = page >= pages - 1;
    out["size"] = size;
    out["number"] = page;
    out["sort"] = sort;
    out["numberOfElements"] = int(content.size());
    out["first"] = page == 0;
    out["empty"] = content.empty();
    return out;
}

// Only a missing or unreadable number takes the fallback; 0 and negative values pass through and
// are handled by historyPage.
int queryNumber(const TestBackend::Request& request, const QString& name, int fallback) {
    bool ok = false;
    const int n = request.query.queryItemValue(name).toInt(&ok);
    return ok ? n : fallback;
}

void registerSyncHistoryRoute(TestBackend& backend) {
    backend.route("POST", QStringLiteral("sync/v1/offline/list"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        HistoryFault fault = HistoryFault(historyCounter(backend, "fault"));
        // A fault set by setHistoryFault wins and draws no number. Otherwise one draw decides
        // whether the request fails and, only if it does, a second one picks the kind.
        if (fault == HistoryFault::None && nextRandom(backend) < rate(backend, "historyFailRate"))
            fault = nextRandom(backend) < 0.5 ? HistoryFault::ServerError : HistoryFault::NoAnswer;
        if (fault != HistoryFault::None) {
            countHistoryEvent(backend, "historyFailures");
            TestBackend::Reply reply = TestBackend::Reply::json(Json{{"message", "Internal Server Error"}}, 500);
            reply.never = fault == HistoryFault::NoAnswer;
            return reply;
        }
        const Json body = request.json();
        const std::string company = backend_json::bodyText(body, "companyCode");
        const std::string branch = backend_json::bodyText(body, "branchCode");
        Json newestFirst = Json::array();
        const Json& stored = batches(backend);
        // Batches are stored oldest first, so walking backwards gives the newest-first order that
        // the pages are cut from.
        for (auto it = stored.rbegin(); it != stored.rend(); ++it)
            if (backend_json::textOf(it->value("companyCode", Json())) == company &&
                backend_json::textOf(it->value("branchCode", Json())) == branch)
                newestFirst.push_back(*it);
        const int page = queryNumber(request, QStringLiteral("page"), 0);
        const int size = queryNumber(request, QStringLiteral("size"), 10);
        TestBackend::Reply reply = TestBackend::Reply::ok(historyPage(newestFirst, page, size));
        const Json& hold = historyFaults(backend)["hold"];
        reply.held = hold.is_boolean() && hold.get<bool>();
        return reply;
    });
}

} // namespace

void setHistoryFault(TestBackend& backend, HistoryFault fault) { historyFaults(backend)["fault"] = int(fault); }

void setHoldHistoryReplies(TestBackend& backend, bool hold) { historyFaults(backend)["hold"] = hold; }

void setDropResultMessages(TestBackend& backend, bool drop) { historyFaults(backend)["dropAll"] = drop; }

void setRepeatResultMessages(TestBackend& backend, bool repeat) { historyFaults(backend)["repeat"] = repeat; }

// Setting the same seed again restarts the sequence from its beginning.
void setRandomHistoryFaults(TestBackend& backend, std::uint64_t seed, double historyFailRate, double dropRate) {
    Json& f = historyFaults(backend);
    f["seed"] = seed;
    f["historyFailRate"] = historyFailRate;
    f["dropRate"] = dropRate;
}

int resultMessagesSent(TestBackend& backend) { return historyCounter(backend, "sent"); }
int resultMessagesDropped(TestBackend& backend) { return historyCounter(backend, "dropped"); }

// Goes through the kinds the batch holds and drops or sends one message for each. The result
// counts kinds, not pushes: a repeated message counts once, and a message counts as sent even when
// no socket path matched.
int announceBatchResults(TestBackend& backend, const Json& batch) {
    if (!batch.is_object()) return 0;
    const std::string id = merchantSocketId(backend, backend_json::textOf(batch.value("companyCode", Json())));
    QStringList paths;
    if (!id.empty()) {
        const QString ending = QStringLiteral("socket/") + QString::fromStdString(id);
        // Each path is taken once, so a path listed twice does not get the same message twice.
        for (const QString& path : backend.socketPaths())
            if (path.endsWith(ending) && !paths.contains(path)) paths << path;
    }
    struct KindOfBatch {
        const char* has;
        const char* status;
        const char* msgFor;
    };
    static const KindOfBatch kinds[] = {{"hasOrder", "orderStatus", "BATCH_OFFLINE_ORDER"},
                                        {"hasPayment", "paymentStatus", "BATCH_OFFLINE_PAYMENT"},
                                        {"hasReturns", "returnStatus", "BATCH_OFFLINE_RETURN"}};
    int sent = 0;
    for (const KindOfBatch& kind : kinds) {
        const auto has = batch.find(kind.has);
        if (has == batch.end() || !has->is_boolean() || !has->get<bool>()) continue;
        const Json& dropAll = historyFaults(backend)["dropAll"];
        // While dropAll is set no number is drawn, so the seeded sequence stands still for these
        // messages.
        const bool drop = (dropAll.is_boolean() && dropAll.get<bool>()) ||
                          nextRandom(backend) < rate(backend, "dropRate");
        if (drop) {
            countHistoryEvent(backend, "dropped");
            continue;
        }
        const bool completed = backend_json::textOf(batch.value(kind.status, Json())) == "SUCCESS";
        const Json message = Json{{"msgFor", kind.msgFor},
                                  {"message", completed ? "Status : COMPLETED" : "Status : FAILED, see the sync log"}};
        const QString text = QString::fromStdString(message.dump());
        const Json& repeat = historyFaults(backend)["repeat"];
        const int copies = repeat.is_boolean() && repeat.get<bool>() ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy)
            for (const QString& path : paths) backend.push(text, path);
        countHistoryEvent(backend, "sent");
        ++sent;
    }
    return sent;
}

// The batch is copied into the timer's callback, so later changes to the stored one do not show in
// the messages. The delay is read here, so a new delay leaves announcements already waiting as
// they are.
void announceBatchResultsLater(TestBackend& backend, const Json& batch) {
    const Json& d = historyFaults(backend)["resultDelayMs"];
    const int delay = d.is_number_integer() ? d.get<int>() : 100;
    historyFaults(backend)["pending"] = resultMessagesPending(backend) + 1;
    // Told later, from the state of the business that uploaded it.
    QTimer::singleShot(delay, &backend, [&backend, batch, scope = backend.currentScope()] {
        // The counters and the merchant belong to the current scope, which may have changed since
        // the upload; without the guard, pending could be lowered for a different business than
        // the one it was raised for.
        const TestBackend::ScopeGuard served(backend, scope);
        historyFaults(backend)["pending"] = resultMessagesPending(backend) - 1;
        announceBatchResults(backend, batch);
    });
}

void setResultMessageDelay(TestBackend& backend, int ms) { historyFaults(backend)["resultDelayMs"] = ms; }

int resultMessagesPending(TestBackend& backend) { return historyCounter(backend, "pending"); }

void registerSyncHistoryRoutes(TestBackend& backend) { registerSyncHistoryRoute(backend); }

} // namespace sync_double

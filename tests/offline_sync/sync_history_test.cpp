/*
 * Checks how sync history is loaded: how a backend page is parsed into sync_history_model records,
 * and how its logs then change the code and text of locally stored orders, payments and returns.
 * The plain tests call the parser and statusCodeFor directly, while the fixture tests drive
 * fetchSyncedList against a test backend. Most of those store local records, add batches, run the
 * load and read the records back. Batches are numbered from 1 in the order added and come back
 * newest first, so the order of the addBatch calls decides the expected ids and which result wins.
 * In a record, code 0 means not uploaded, 1 awaiting a result, 2 failed and 3 synced.
 */
#include "offline_sync/sync_history_fixture.h"

#include "common/crenn/crenn_models/sync_history_model.h"
#include "common/crenn/sync_log_apply.h"

#include <QUrlQuery>

namespace {

using HistoryJson = TestBackend::Json;

// A page with every member of every record, as the backend sends it.
HistoryJson fullHistoryPage() {
    const HistoryJson sort = {{"empty", false}, {"sorted", true}, {"unsorted", false}};
    // This log and its batch's orderStatus are both SUCCESS, so a stored order with the log's id
    // would go to code 3. The bad input test relies on that when it renames the id to B1.
    const HistoryJson logEntry = {{"displayOrderId", "D1"},     {"transactionType", "ORDER"},
                                  {"status", "SUCCESS"},        {"transactionResponse", "Saved"},
                                  {"companyCode", "C101"},      {"branchCode", "B01"},
                                  {"referenceNumber", "R1"},    {"fileName", "orders.json"},
                                  {"isOrderOffline", true},     {"syncControlId", 4},
                                  {"addDate", "2026-12-15"},    {"modDate", "2026-12-15"}};
    // The lists are built with HistoryJson::array so that a single element still makes a list,
    // because the parser rejects an object where a list belongs. The dates x and y parse without
    // complaint: these members are read as text, not as dates.
    const HistoryJson batch = {{"syncId", 9},           {"syncDateTime", "2026-12-15 10:00"}, {"companyCode", "C101"},
                               {"branchCode", "B01"},   {"hasOrder", true},                  {"hasPayment", false},
                               {"hasReturns", false},   {"status", "COMPLETED"},             {"orderStatus", "SUCCESS"},
                               {"paymentStatus", "SUCCESS"}, {"returnStatus", "SUCCESS"},    {"addDate", "x"},
                               {"modDate", "y"},        {"syncLogs", HistoryJson::array({logEntry})}};
    return {{"content", HistoryJson::array({batch})},
            {"pageable",
             {{"sort", sort}, {"offset", 0}, {"pageNumber", 0}, {"pageSize", 10}, {"totalPages", 1}, {"paged", true},
              {"unpaged", false}}},
            {"totalElements", 1}, {"last", true}, {"totalPages", 1}, {"size", 10}, {"number", 0}, {"sort", sort},
            {"numberOfElements", 1}, {"first", true}, {"empty", false}};
}

} // namespace

TEST(SyncHistoryModel, EveryMemberIsReadAndAWrongKindAnywhereFailsThePage) {
    const sync_history_model::SyncDataListModel page = sync_history_model::SyncDataListModel::fromJson(fullHistoryPage());
    // The ASSERTs stop the test before an absent or empty list is dereferenced, which the EXPECTs
    // below would otherwise do.
    ASSERT_TRUE(page.content);
    ASSERT_EQ(page.content->size(), 1);
    // The member is optional, and an empty optional never equals a plain value, so this one
    // comparison checks both that the member was read and what it holds.
    EXPECT_EQ(page.totalPages, 1);
    EXPECT_EQ(page.pageable->sort->sorted, true);
    const sync_history_model::Content& batch = page.content->first();
    EXPECT_EQ(batch.syncId, 9);
    EXPECT_EQ(batch.orderStatus, QStringLiteral("SUCCESS"));
    ASSERT_TRUE(batch.syncLogs);
    EXPECT_EQ(batch.syncLogs->first().transactionResponse, QStringLiteral("Saved"));
    EXPECT_EQ(batch.syncLogs->first().syncControlId, 4);

    // Every member optional; a list only when its key is there.
    const auto empty = sync_history_model::SyncDataListModel::fromJson(HistoryJson::object());
    EXPECT_FALSE(empty.content);
    // This tests presence, not value: a missing count has to stay distinguishable from a count of
    // 0, since the history tab reloads when there is no page count.
    EXPECT_FALSE(empty.totalPages);
    EXPECT_FALSE(empty.pageable);
    const auto bare = sync_history_model::Content::fromJson(HistoryJson::object());
    EXPECT_FALSE(bare.syncLogs);

    // One member of the wrong kind, at each level, fails the whole page.
    struct Case {
        // Names the case in a failure message, as the loop runs them all through the same
        // assertion.
        const char* what;
        // Changes one member of an otherwise valid page, so a throw can only come from that
        // member.
        std::function<void(HistoryJson&)> spoil;
    };
    const Case cases[] = {
        {"totalPages as text", [](HistoryJson& p) { p["totalPages"] = "1"; }},
        {"totalPages as a real", [](HistoryJson& p) { p["totalPages"] = 1.5; }},
        {"content as object", [](HistoryJson& p) { p["content"] = HistoryJson::object(); }},
        {"content row as text", [](HistoryJson& p) { p["content"][0] = "batch"; }},
        {"first as number", [](HistoryJson& p) { p["first"] = 1; }},
        {"pageable.pageSize as text", [](HistoryJson& p) { p["pageable"]["pageSize"] = "10"; }},
        {"sort.sorted as text", [](HistoryJson& p) { p["sort"]["sorted"] = "true"; }},
        {"pageable.sort.empty as number", [](HistoryJson& p) { p["pageable"]["sort"]["empty"] = 0; }},
        {"syncId as text", [](HistoryJson& p) { p["content"][0]["syncId"] = "9"; }},
        {"hasOrder as text", [](HistoryJson& p) { p["content"][0]["hasOrder"] = "true"; }},
        {"orderStatus as number", [](HistoryJson& p) { p["content"][0]["orderStatus"] = 1; }},
        {"syncLogs as object", [](HistoryJson& p) { p["content"][0]["syncLogs"] = HistoryJson::object(); }},
        {"log displayOrderId as number", [](HistoryJson& p) { p["content"][0]["syncLogs"][0]["displayOrderId"] = 5; }},
        {"log isOrderOffline as text", [](HistoryJson& p) { p["content"][0]["syncLogs"][0]["isOrderOffline"] = "Y"; }},
        {"log syncControlId as text", [](HistoryJson& p) { p["content"][0]["syncLogs"][0]["syncControlId"] = "4"; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh page. With a shared one, the first spoiled member would
        // make all later cases throw whatever their own change did.
        HistoryJson p = fullHistoryPage();
        c.spoil(p);
        // Only a WireError counts. An exception of another type, for instance one from the JSON
        // library itself, fails the case.
        EXPECT_THROW(sync_history_model::SyncDataListModel::fromJson(p), WireError) << c.what;
    }
    // The top level is checked too: a list in place of the page object is refused, while the empty
    // object above was accepted.
    EXPECT_THROW(sync_history_model::SyncDataListModel::fromJson(HistoryJson::array()), WireError);
}

// statusCodeFor takes the batch's status for the record's kind and the log's own status. A batch
// status of SUCCESS or ERROR means processed, and then the log decides: SUCCESS gives 3, and
// FAILED, ERROR or no status gives 2. With another batch status, or none, there is no code at all.
TEST(SyncHistoryModel, ARecordsCodeFollowsItsOwnLogOnceTheBatchWasProcessed) {
    struct Case {
        OptText batch;
        OptText log;
        // std::nullopt stands for no verdict yet, in which case a load leaves the record's code as
        // it was.
        std::optional<qint64> code;
    };
    // The lower case row shows that the comparison is case sensitive: success is not SUCCESS, so
    // that batch counts as unprocessed even though its log succeeded.
    const Case cases[] = {
        {QStringLiteral("SUCCESS"), QStringLiteral("SUCCESS"), 3},
        {QStringLiteral("SUCCESS"), QStringLiteral("FAILED"), 2},
        {QStringLiteral("SUCCESS"), OptText(), 2},
        {QStringLiteral("ERROR"), QStringLiteral("SUCCESS"), 3}, // the record's own result stands
        {QStringLiteral("ERROR"), QStringLiteral("ERROR"), 2},
        {QStringLiteral("PENDING"), QStringLiteral("SUCCESS"), std::nullopt},
        {QStringLiteral("success"), QStringLiteral("SUCCESS"), std::nullopt},
        {OptText(), QStringLiteral("SUCCESS"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sync_log_apply::statusCodeFor(c.batch, c.log), c.code)
            << c.batch.value_or(QStringLiteral("(none)")).toStdString() << " / "
            << c.log.value_or(QStringLiteral("(none)")).toStdString();
}

TEST_F(SyncHistoryTest, TheRequestCarriesThePageQueryInOrderTheBranchAndTheToken) {
    runTask(common->fetchSyncedList(2, 5));
    const QList<TestBackend::Request> sent = backend->requestsTo(QStringLiteral("sync/v1/offline/list"));
    // An ASSERT, because sent[0] is read right after it. It also pins down that one load sends one
    // request.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    // Compared in decoded form, so the check does not depend on whether the comma in the sort
    // value was percent-encoded. The order of the parameters does matter here.
    EXPECT_EQ(sent[0].query.toString(QUrl::FullyDecoded), QStringLiteral("page=2&size=5&sort=syncDateTime,DESC"));
    EXPECT_FALSE(sent[0].bearer().isEmpty());
    const HistoryJson body = sent[0].json();
    ASSERT_TRUE(body.is_object());
    // The keys are collected in iteration order, and companyCode before branchCode is not
    // alphabetical. The comparison therefore needs a JSON type that keeps members in the order
    // they were sent.
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"companyCode", "branchCode", "languageId"}));
    EXPECT_EQ(body["companyCode"], "C101");
    EXPECT_EQ(body["branchCode"], "B01");

    // The default size is 10.
    backend->clearLog();
    runTask(common->fetchSyncedList(0));
    // Index 0 is the second request only because the log was cleared before it. Otherwise this
    // would read the first one, whose size is 5.
    EXPECT_EQ(backend->requestsTo(QStringLiteral("sync/v1/offline/list"))[0].query.queryItemValue(QStringLiteral("size")),
              QStringLiteral("10"));
}

// Crosses six pairs of batch and log status with three kinds, giving 18 records with ids D1 to D18
// in six batches. Each batch carries one log of each kind, so the second row, for example, makes
// D4 an order, D5 a payment and D6 a return, all expected at code 2.
TEST_F(SyncHistoryTest, LogsSetTheCodeAndTextOfEveryKindByTheirBatchStatus) {
    struct Row {
        const char* batchStatus; // nullptr: the batch has none
        const char* logStatus;
        qint64 code; // expected; 1 is left as it was
    };
    const Row rows[] = {
        {"SUCCESS", "SUCCESS", 3}, {"SUCCESS", "FAILED", 2}, {"ERROR", "SUCCESS", 3},
        {"ERROR", "FAILED", 2},    {"PARTIAL", "SUCCESS", 1}, {nullptr, "FAILED", 1},
    };
    struct Kind {
        const char* type;
        // The batch member that holds the status for this kind. A log is judged by the status of
        // its own kind, not by one status for the whole batch.
        const char* statusKey;
    };
    const Kind kinds[] = {{"ORDER", "orderStatus"}, {"PAYMENT", "paymentStatus"}, {"RETURN", "returnStatus"}};
    struct Expect {
        QString kind;
        // The key storeRecord returned, needed to read back this very record after the load.
        qint64 key;
        qint64 code;
        QString text;
    };
    std::vector<Expect> expected;
    int n = 0;
    for (const Row& row : rows) {
        HistoryJson statuses = HistoryJson::object();
        HistoryJson logs = HistoryJson::array();
        for (const Kind& kind : kinds) {
            // A null status leaves the member out of the batch altogether, which is the absent
            // case and not an empty text.
            if (row.batchStatus) statuses[kind.statusKey] = row.batchStatus;
            // The counter runs on across rows and kinds, so no two logs share an id and each
            // record can be reached by one log only.
            const QString id = QStringLiteral("D%1").arg(++n);
            const QString text = QStringLiteral("answer %1").arg(n);
            const qint64 key = storeRecord(QString::fromLatin1(kind.type), id);
            logs.push_back(log(QString::fromLatin1(kind.type), id, row.logStatus, text.toUtf8().constData()));
            expected.push_back({QString::fromLatin1(kind.type), key, row.code, text});
        }
        addBatch(statuses, logs);
    }
    // A log of one kind never touches a record of another kind with that id.
    const qint64 payment = storeRecord(QStringLiteral("PAYMENT"), QStringLiteral("D1"));

    common->isSyncing = true;
    runTask(common->fetchSyncedList(0));
    for (const Expect& e : expected) {
        // For the PARTIAL row and the row without a status the code must still be 1, yet the text
        // must already be the log's answer. Code and text are thus updated by different rules.
        const auto [code, text] = stored(e.kind, e.key);
        EXPECT_EQ(code, e.code) << e.kind.toStdString() << " " << e.text.toStdString();
        EXPECT_EQ(text, e.text) << e.kind.toStdString(); // the text also where the code stays
    }
    EXPECT_EQ(stored(QStringLiteral("PAYMENT"), payment), std::make_pair(qint64(1), QStringLiteral("Sync processing..")));
    EXPECT_EQ(common->syncHistoryRows.size(), 6);
    ASSERT_TRUE(common->syncHistoryPage && common->syncHistoryPage->totalPages);
    // Six batches fit in the default page size of 10, hence one page.
    EXPECT_EQ(*common->syncHistoryPage->totalPages, 1);
    // Newest first, as the backend pages them.
    EXPECT_EQ(common->syncHistoryRows.first().syncId, 6);
    EXPECT_EQ(common->syncHistoryRows.last().syncId, 1);
}

// A page of several megabytes (a batch of a large sync, and another): read
// in bounded turns and sorted on a worker, every log still reaches its
// record, the newer batch deciding, and the rows keep every log in order.
TEST_F(SyncHistoryTest, APageOfTensOfThousandsOfLogsReachesEveryRecordItNames) {
    const qint64 first = storeRecord(QStringLiteral("ORDER"), QStringLiteral("BIG-1"));
    const qint64 last = storeRecord(QStringLiteral("ORDER"), QStringLiteral("BIG-2"));
    const qint64 payment = storeRecord(QStringLiteral("PAYMENT"), QStringLiteral("BIG-P"));
    // 180 bytes in each of 24000 filler logs is about 4.3 million bytes of text alone, which is
    // what makes the page large.
    const QByteArray reason = QByteArray(180, 'x');
    // Makes logs for orders that are not stored, numbered from the given start. The two calls
    // cover 0 to 11999 and 12000 to 23999, so no filler id occurs twice.
    auto bulk = [&](int from, int count) {
        HistoryJson logs = HistoryJson::array();
        for (int i = from; i < from + count; ++i)
            logs.push_back(log(QStringLiteral("ORDER"), QStringLiteral("OTHER-%1").arg(i), "SUCCESS", reason.constData()));
        return logs;
    };
    HistoryJson older = bulk(0, 12000);
    // The logs that matter sit at the very start and end of the lists, so a reader that stops
    // early or drops the edge of a portion would miss one of them.
    older.insert(older.begin(), log(QStringLiteral("ORDER"), QStringLiteral("BIG-1"), "FAILED", "older answer"));
    older.push_back(log(QStringLiteral("PAYMENT"), QStringLiteral("BIG-P"), "FAILED", "card refused"));
    addBatch({{"orderStatus", "SUCCESS"}, {"paymentStatus", "ERROR"}}, older);
    HistoryJson newer = bulk(12000, 12000);
    // BIG-1 failed in the older batch and succeeds here. Applied in the wrong order, it would end
    // at code 2 with the older answer.
    newer.push_back(log(QStringLiteral("ORDER"), QStringLiteral("BIG-1"), "SUCCESS", "newer answer"));
    newer.push_back(log(QStringLiteral("ORDER"), QStringLiteral("BIG-2"), "FAILED", "duplicate"));
    addBatch({{"orderStatus", "SUCCESS"}}, newer);

    runTask(common->fetchSyncedList(0));
    EXPECT_EQ(stored(QStringLiteral("ORDER"), first), std::make_pair(qint64(3), QStringLiteral("newer answer")));
    EXPECT_EQ(stored(QStringLiteral("ORDER"), last), std::make_pair(qint64(2), QStringLiteral("duplicate")));
    EXPECT_EQ(stored(QStringLiteral("PAYMENT"), payment), std::make_pair(qint64(2), QStringLiteral("card refused")));
    ASSERT_EQ(common->syncHistoryRows.size(), 2);
    ASSERT_TRUE(common->syncHistoryRows[0].syncLogs && common->syncHistoryRows[1].syncLogs);
    // 12000 filler logs and two named ones in each batch. Row 0 is the newer batch, so its last
    // log is BIG-2, and row 1 starts with BIG-1.
    EXPECT_EQ(common->syncHistoryRows[0].syncLogs->size(), 12002);
    EXPECT_EQ(common->syncHistoryRows[1].syncLogs->size(), 12002);
    EXPECT_EQ(common->syncHistoryRows[0].syncLogs->last().displayOrderId, QStringLiteral("BIG-2"));
    EXPECT_EQ(common->syncHistoryRows[1].syncLogs->first().displayOrderId, QStringLiteral("BIG-1"));
    EXPECT_FALSE(common->isSyncListLoading);
}

TEST_F(SyncHistoryTest, ALogIsTakenByOneRecordOnlyTheOneOfItsIdThatWasSent) {
    // Two returns of one invoice: the first sent, the second made after
    // the upload and so held back until the first is synced. A double that keys returns by invoice logs
    // the second copy as already synced; neither log is the second's.
    const qint64 first = storeRecord(QStringLiteral("RETURN"), QStringLiteral("TWIN"));
    // The 0 stores this return as not uploaded, unlike the default of 1. That is what keeps it
    // from taking the second TWIN log, although the id and kind fit.
    const qint64 second = storeRecord(QStringLiteral("RETURN"), QStringLiteral("TWIN"), 0);
    const qint64 other = storeRecord(QStringLiteral("RETURN"), QStringLiteral("OTHER"));
    addBatch({{"returnStatus", "SUCCESS"}},
             HistoryJson::array({log(QStringLiteral("RETURN"), QStringLiteral("TWIN"), "SUCCESS", "Saved"),
                                 log(QStringLiteral("RETURN"), QStringLiteral("TWIN"), "SUCCESS", "Already synced")}));
    runTask(common->fetchSyncedList(0));
    EXPECT_EQ(stored(QStringLiteral("RETURN"), first).first, 3);
    // Both code and text are compared, so a log that changed only the text would be caught as
    // well.
    EXPECT_EQ(stored(QStringLiteral("RETURN"), second), std::make_pair(qint64(0), QStringLiteral("Sync processing..")));
    EXPECT_EQ(stored(QStringLiteral("RETURN"), other).first, 1);

    // Once the second is sent, the next log of the id is its own.
    const qint64 third = storeRecord(QStringLiteral("ORDER"), QStringLiteral("TWIN2"));
    // Both orders are stored as sent, but there is a single log. The one stored first takes it,
    // and the other goes on waiting at code 1 without sharing the result.
    const qint64 fourth = storeRecord(QStringLiteral("ORDER"), QStringLiteral("TWIN2"));
    addBatch({{"orderStatus", "SUCCESS"}},
             HistoryJson::array({log(QStringLiteral("ORDER"), QStringLiteral("TWIN2"), "SUCCESS", "Saved")}));
    runTask(common->fetchSyncedList(0));
    EXPECT_EQ(stored(QStringLiteral("ORDER"), third).first, 3);
    EXPECT_EQ(stored(QStringLiteral("ORDER"), fourth).first, 1);
}

TEST_F(SyncHistoryTest, TheLogsOfOneBatchNamingOneIdAreTakenOneEachInTheOrderSent) {
    // Two returns of one invoice went up together: each takes one log, the
    // first sent the first, so a failed one stays to be sent again.
    const qint64 first = storeRecord(QStringLiteral("RETURN"), QStringLiteral("PAIR"));
    const qint64 second = storeRecord(QStringLiteral("RETURN"), QStringLiteral("PAIR"));
    // The two logs differ in outcome on purpose: if they were handed out in reverse, or both
    // records took the same one, the codes 2 and 3 below would not come out.
    addBatch({{"returnStatus", "SUCCESS"}},
             HistoryJson::array({log(QStringLiteral("RETURN"), QStringLiteral("PAIR"), "FAILED", "Item missing"),
                                 log(QStringLiteral("RETURN"), QStringLiteral("PAIR"), "SUCCESS", "Saved")}));
    runTask(common->fetchSyncedList(0));
    EXPECT_EQ(stored(QStringLiteral("RETURN"), first), std::make_pair(qint64(2), QStringLiteral("Item missing")));
    EXPECT_EQ(stored(QStringLiteral("RETURN"), second), std::make_pair(qint64(3), QStringLiteral("Saved")));

    // A batch whose returns failed leaves each of them to be sent again.
    const qint64 third = storeRecord(QStringLiteral("RETURN"), QStringLiteral("PAIR2"));
    const qint64 fourth = storeRecord(QStringLiteral("RETURN"), QStringLiteral("PAIR2"));
    // Here the batch status is ERROR and both logs failed, so both codes are 2. The differing
    // texts show that each record still took its own log.
    addBatch({{"returnStatus", "ERROR"}},
             HistoryJson::array({log(QStringLiteral("RETURN"), QStringLiteral("PAIR2"), "FAILED", "Item missing"),
                                 log(QStringLiteral("RETURN"), QStringLiteral("PAIR2"), "FAILED", "Refused")}));
    runTask(common->fetchSyncedList(0));
    EXPECT_EQ(stored(QStringLiteral("RETURN"), third), std::make_pair(qint64(2), QStringLiteral("Item missing")));
    EXPECT_EQ(stored(QStringLiteral("RETURN"), fourth), std::make_pair(qint64(2), QStringLiteral("Refused")));
}

TEST_F(SyncHistoryTest, ARecordTakesOnlyALogOfABatchItCanHaveGoneUpIn) {
    // The first return of an invoice went in batch 1, was synced and is gone;
    // the second, alone with that id now, was never uploaded: batch 1's log,
    // read again, is not its own.
    addBatch({{"returnStatus", "SUCCESS"}},
             HistoryJson::array({log(QStringLiteral("RETURN"), QStringLiteral("INV-1"), "SUCCESS", "Saved")}));
    const qint64 second = storeRecord(QStringLiteral("RETURN"), QStringLiteral("INV-1"), 0);
    runTask(common->fetchSyncedList(0));
    EXPECT_EQ(stored(QStringLiteral("RETURN"), second).first, 0);

    // A return uploaded by the till's run before this one, once the batch
    // with a sibling's log had been read (the till keeps the newest batch it
    // read of each business; an older till kept one number for all): that
    // log is a sibling's still, the next batch's its own.
    const QString ownNewest = QStringLiteral("offline_sync_newest_batch_C101_B01");
    const QString olderTillsNewest = QStringLiteral("offline_sync_newest_batch");
    for (const QString& kept : {ownNewest, olderTillsNewest}) {
        SCOPED_TRACE(kept.toStdString());
        // The id comes from the number of batches so far, which gives INV-3 in the first pass and
        // INV-5 in the second. Neither meets the other pass's logs or INV-1.
        const QString id = QStringLiteral("INV-%1").arg(sync_double::batches(*backend).size() + 2);
        const qint64 earlier = storeRecord(QStringLiteral("RETURN"), id, 1);
        const Json& sibling = addBatch({{"returnStatus", "SUCCESS"}},
                                       HistoryJson::array({log(QStringLiteral("RETURN"), id, "FAILED", "Sibling's")}));
        // The clearing has to come before the write, since in the first pass both lines name the
        // same key. In the second pass it removes what the first pass left under the business's
        // own key.
        SettingsStore::instance().setString(ownNewest, QString());
        // The sibling's batch becomes the newest one already read. In the first pass that is batch
        // 2, so its log is passed over by the waiting return, while batch 3, added later, is above
        // the mark and may supply the result.
        SettingsStore::instance().setString(kept, QString::number(sibling["syncId"].get<int>()));
        // A new controller stands for the restarted till: it has none of the state that common
        // gathered in its earlier load and must go by the stored number.
        auto restarted = std::make_unique<HistoryCommonController>();
        runTask(restarted->fetchSyncedList(0));
        EXPECT_EQ(stored(QStringLiteral("RETURN"), earlier),
                  std::make_pair(qint64(1), QStringLiteral("Sync processing..")));
        addBatch({{"returnStatus", "SUCCESS"}},
                 HistoryJson::array({log(QStringLiteral("RETURN"), id, "SUCCESS", "Saved")}));
        runTask(restarted->fetchSyncedList(0));
        EXPECT_EQ(stored(QStringLiteral("RETURN"), earlier), std::make_pair(qint64(3), QStringLiteral("Saved")));
        // The return that was never uploaded stays at 0 through all these loads, although batch 1
        // with its id is on the page each time.
        EXPECT_EQ(stored(QStringLiteral("RETURN"), second).first, 0);
    }
}

TEST_F(SyncHistoryTest, TheNewerBatchDecidesARecordThatTwoBatchesOfAPageName) {
    // The page lists batch 2 before batch 1. Logs applied simply in page order would let the older
    // failure overwrite the success and leave code 2 with Stock missing.
    const qint64 order = storeRecord(QStringLiteral("ORDER"), QStringLiteral("AGAIN"));
    addBatch({{"orderStatus", "ERROR"}}, HistoryJson::array({log(QStringLiteral("ORDER"), QStringLiteral("AGAIN"), "FAILED", "Stock missing")}));
    addBatch({{"orderStatus", "SUCCESS"}}, HistoryJson::array({log(QStringLiteral("ORDER"), QStringLiteral("AGAIN"), "SUCCESS", "Saved")}));
    runTask(common->fetchSyncedList(0));
    EXPECT_EQ(stored(QStringLiteral("ORDER"), order), std::make_pair(qint64(3), QStringLiteral("Saved")));
}

TEST_F(SyncHistoryTest, ALoadAnnouncesItsTagsAndClearsSyncingLaterByItsOutcome) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        // True only where the load counts as failed. HTTP 201 does not, yet it does not clear the
        // backup path either, so the two outcomes need separate fields.
        bool failed;
        // Follows from a page having been read, not from a match: the path is cleared even when no
        // log names a stored record.
        bool backupCleared;
    };
    const Case cases[] = {
        {"matched",
         [&] {
             storeRecord(QStringLiteral("RETURN"), QStringLiteral("R1"));
             addBatch({{"returnStatus", "SUCCESS"}}, HistoryJson::array({log(QStringLiteral("RETURN"), QStringLiteral("R1"), "SUCCESS", "ok")}));
         },
         false, true},
        {"nothing matched", [&] { addBatch({{"orderStatus", "SUCCESS"}}, HistoryJson::array({log(QStringLiteral("ORDER"), QStringLiteral("GONE"), "SUCCESS", "ok")})); },
         false, true},
        {"HTTP 500", [&] { sync_double::setHistoryFault(*backend, sync_double::HistoryFault::ServerError); }, true, false},
        {"HTTP 201",
         [&] {
             backend->route("POST", QStringLiteral("sync/v1/offline/list"),
                            [](const TestBackend::Request&) { return TestBackend::Reply::json(HistoryJson::object(), 201); });
         },
         false, false},
    };
    for (const Case& c : cases) {
        c.arrange();
        common->isSyncing = true;
        common->backupOrdersPath = QStringLiteral("/tmp/orders.json");
        // Cleared after the arranging and just before the load, so that the first entry is the
        // load's own first announcement.
        announced.clear();
        runTask(common->fetchSyncedList(0));
        EXPECT_FALSE(common->isSyncListLoading) << c.what;
        EXPECT_FALSE(common->isSyncPageLoading) << c.what;
        // Guards the reads below: the last two entries are taken from the end, and the first must
        // be a separate one before them.
        ASSERT_GE(announced.size(), 3) << c.what;
        EXPECT_EQ(announced.first(), QStringLiteral("sync-list")) << c.what;
        EXPECT_EQ(announced.mid(announced.size() - 2),
                  (QStringList{QStringLiteral("sync-list+page-load+sync-data"), QStringLiteral("pagination-view")}))
            << c.what;
        EXPECT_EQ(common->backupOrdersPath.isEmpty(), c.backupCleared) << c.what;
        EXPECT_EQ(announced.contains(QStringLiteral("download-file")), c.backupCleared) << c.what;
        if (!c.failed) EXPECT_TRUE(common->isSyncing) << c.what << ": cleared only after its wait";
        else EXPECT_TRUE(common->syncHistoryRows.isEmpty()) << c.what;
        // The flag falls some time after the load has returned, so it has to be waited for.
        // Waiting also keeps a late clearing from landing in the next case, which sets the flag to
        // true again.
        EXPECT_TRUE(waitUntil([&] { return !common->isSyncing; })) << c.what;
        // Clearing the flag announces sync-data on its own, after the combined tag and
        // pagination-view that ended the load.
        EXPECT_TRUE(announced.last() == QStringLiteral("sync-data")) << c.what;
    }
}

TEST_F(SyncHistoryTest, ALaterPageMarksItsOwnLoading) {
    for (int i = 0; i < 12; ++i) addBatch({{"orderStatus", "SUCCESS"}}, HistoryJson::array());
    announced.clear();
    // With 12 batches and a size of 5 there are 3 pages, and page 1 holds batches 7 to 3. Pages
    // count from 0.
    runTask(common->fetchSyncedList(1, 5));
    // A later page announces page-load where the first page announces sync-list, so the view can
    // tell which of the two is loading.
    EXPECT_EQ(announced.first(), QStringLiteral("page-load"));
    EXPECT_FALSE(common->isSyncPageLoading);
    // Exactly 5 rows: the page stands alone and is not added to another.
    ASSERT_EQ(common->syncHistoryRows.size(), 5);
    EXPECT_EQ(common->syncHistoryRows.first().syncId, 7); // 12..8 on page 0
    EXPECT_EQ(common->syncHistoryPage->totalPages, 3);
    EXPECT_EQ(common->syncHistoryPage->number, 1);
}

TEST_F(SyncHistoryTest, BadInputChangesNothingStoredAndEndsTheLoad) {
    const qint64 order = storeRecord(QStringLiteral("ORDER"), QStringLiteral("B1"));
    struct Case {
        const char* what;
        HistoryJson reply; // the whole body of an HTTP 200
    };
    HistoryJson wrongShape = fullHistoryPage();
    // The log is valid and names the stored order, and only the batch around it is wrong. If logs
    // were applied before the whole page had been checked, the order would go to code 3.
    wrongShape["content"][0]["syncLogs"][0]["displayOrderId"] = "B1";
    wrongShape["content"][0]["hasOrder"] = "yes";
    HistoryJson unknownKind = fullHistoryPage();
    unknownKind["content"][0]["syncLogs"][0]["displayOrderId"] = "B1";
    // This page parses, since the type is a text as required. The log matches the order by id and
    // success, so only its unknown type keeps the order unchanged.
    unknownKind["content"][0]["syncLogs"][0]["transactionType"] = "VOUCHER";
    const Case cases[] = {
        {"a page of the wrong shape", {{"responseCode", 1}, {"data", wrongShape}}},
        {"no data", {{"responseCode", 1}, {"message", "ok"}}},
        {"data as a list", {{"responseCode", 1}, {"data", HistoryJson::array()}}},
        {"a text for a body", "not a page"},
        {"an unknown transaction type", {{"responseCode", 1}, {"data", unknownKind}}},
    };
    for (const Case& c : cases) {
        // Each pass replaces the route. The handler keeps its own copy of the reply and so does
        // not depend on the loop variable.
        backend->route("POST", QStringLiteral("sync/v1/offline/list"),
                       [reply = c.reply](const TestBackend::Request&) { return TestBackend::Reply::json(reply); });
        common->isSyncing = true;
        runTask(common->fetchSyncedList(0));
        EXPECT_EQ(stored(QStringLiteral("ORDER"), order), std::make_pair(qint64(1), QStringLiteral("Sync processing..")))
            << c.what;
        EXPECT_FALSE(common->isSyncListLoading) << c.what;
        EXPECT_TRUE(waitUntil([&] { return !common->isSyncing; })) << c.what;
    }
}

TEST_F(SyncHistoryTest, AnUnreadableStoredRecordIsPassedOverAndTheOthersTakeTheirResult) {
    // A value of another class in the payments box.
    auto raw = runTask(Crenn().openBox<CrennValue>(box("pay-init-box")));
    // Written through a box opened for plain values, since a text could not be stored as a
    // payment. The box is closed again before the payment is stored and the load runs.
    runTask(raw->put(CrennKey(qint64(0)), CrennValue(QStringLiteral("not a payment"))));
    runTask(raw->close());
    const qint64 good = storeRecord(QStringLiteral("PAYMENT"), QStringLiteral("P1"));
    addBatch({{"paymentStatus", "SUCCESS"}}, HistoryJson::array({log(QStringLiteral("PAYMENT"), QStringLiteral("P1"), "SUCCESS", "Paid")}));
    runTask(common->fetchSyncedList(0));
    EXPECT_EQ(stored(QStringLiteral("PAYMENT"), good), std::make_pair(qint64(3), QStringLiteral("Paid")));
    // The unreadable entry does not turn the load into a failed one: the page is still shown.
    EXPECT_EQ(common->syncHistoryRows.size(), 1);
}

TEST_F(SyncHistoryTest, AReplyThatArrivesAfterANewerLoadBeganShowsNothing) {
    for (int i = 0; i < 4; ++i) addBatch({{"orderStatus", "SUCCESS"}}, HistoryJson::array());
    const qint64 order = storeRecord(QStringLiteral("ORDER"), QStringLiteral("S1"));
    // The log goes into the last batch added, number 4. With a size of 2 that is on page 0, the
    // held one, so only the late reply can bring the order its result.
    sync_double::batches(*backend).back()["syncLogs"] =
        HistoryJson::array({log(QStringLiteral("ORDER"), QStringLiteral("S1"), "SUCCESS", "Saved")});

    // The first page's reply is held while the second page loads.
    sync_double::setHoldHistoryReplies(*backend, true);
    bool firstDone = false;
    // The coroutine gets its data as parameters, not captures. The lambda object is gone once this
    // statement ends, while the coroutine is still suspended; parameters live in the coroutine's
    // own frame, captures would dangle.
    auto first = [](CommonController* c, bool* done) -> QCoro::Task<> {
        co_await c->fetchSyncedList(0, 2);
        *done = true;
    }(common, &firstDone);
    // The request must have reached the backend while replies are being held. Lifting the hold any
    // earlier could let the first reply through at once.
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(QStringLiteral("sync/v1/offline/list")).size() == 1; }));
    EXPECT_TRUE(common->isSyncListLoading);
    sync_double::setHoldHistoryReplies(*backend, false);
    runTask(common->fetchSyncedList(1, 2));
    ASSERT_EQ(common->syncHistoryRows.size(), 2);
    EXPECT_EQ(common->syncHistoryRows.first().syncId, 2);
    // The newer load ends the loading state, though the older request is still open.
    EXPECT_FALSE(common->isSyncListLoading);

    // The count of 1 confirms that just the first page's reply was held and that the second load
    // was answered directly.
    EXPECT_EQ(backend->releaseHeld(), 1);
    // Waiting for the first load to finish makes the checks below meaningful, and keeps firstDone
    // alive for as long as the coroutine may write to it.
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    // Still the second page, alone.
    ASSERT_EQ(common->syncHistoryRows.size(), 2);
    EXPECT_EQ(common->syncHistoryRows.first().syncId, 2);
    EXPECT_EQ(common->syncHistoryPage->number, 1);
    EXPECT_FALSE(common->isSyncListLoading);
    EXPECT_FALSE(common->isSyncPageLoading);
    // The backend's answer for the record is kept all the same.
    EXPECT_EQ(stored(QStringLiteral("ORDER"), order).first, 3);
}

TEST_F(SyncHistoryTest, TheHistoryTabLoadsTheFirstPageOncePerOpening) {
    // Counts all requests since the test began, as the log is not cleared here. The expected
    // numbers therefore run on: 1, 1, 1 and finally 3.
    const auto loads = [&] { return backend->requestsTo(QStringLiteral("sync/v1/offline/list")).size(); };
    ASSERT_TRUE(common->tabController);
    EXPECT_EQ(common->syncHistoryNextPage, 1);
    announced.clear();
    common->tabController->setIndex(1);
    // The count comes first because the loading flag is also false before the load has begun; the
    // flag alone could end the wait too early.
    ASSERT_TRUE(waitUntil([&] { return loads() == 1 && !common->isSyncListLoading; }));
    EXPECT_EQ(announced.first(), QStringLiteral("sync-data"));
    EXPECT_TRUE(common->isSyncHistoryLoaded);
    EXPECT_EQ(common->syncHistoryNextPage, 0);
    common->tabController->setIndex(0);
    common->tabController->setIndex(1);
    // Lets queued work run, so that a second load started by the tab change has a chance to show
    // up in the count.
    QCoreApplication::processEvents();
    EXPECT_TRUE(waitUntil([&] { return !common->isSyncListLoading; }));
    EXPECT_EQ(loads(), 1);

    // Reopened, with a page that knows its pages already: nothing more loads.
    common->isSyncHistoryLoaded = false;
    common->tabController->setIndex(0);
    common->tabController->setIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(loads(), 1);
    EXPECT_FALSE(common->isSyncHistoryLoaded);

    // Reopened after a failed load (no page count): it loads again.
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::ServerError);
    // This direct load is the second request. It fails and leaves no page count behind, so the
    // next opening of the tab sends the third.
    runTask(common->fetchSyncedList(0));
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::None);
    common->tabController->setIndex(0);
    common->tabController->setIndex(1);
    ASSERT_TRUE(waitUntil([&] { return loads() == 3 && !common->isSyncListLoading; }));
    EXPECT_TRUE(common->isSyncHistoryLoaded);
}

TEST_F(SyncHistoryTest, AHistoryThatDoesNotAnswerEndsAsAFailedLoad) {
    // The timeouts are set to 2000 and 300 milliseconds so that a request without an answer gives
    // up within the test and not after a long wait.
    DioServices::setTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::NoAnswer);
    common->isSyncing = true;
    runTask(common->fetchSyncedList(0));
    EXPECT_FALSE(common->isSyncListLoading);
    EXPECT_TRUE(common->syncHistoryRows.isEmpty());
    // Silence from the backend must not leave the controller syncing for good: the flag is cleared
    // as after any other failed load.
    EXPECT_TRUE(waitUntil([&] { return !common->isSyncing; }));
}

// The desktop sync dialog over a till signed in against the test backend:
// the pending lists as the boxes hold them, the history pages the double
// serves, Sync and Backup, the pager; and the pure rules it draws with (the
// pager's places, the date cell, the partial results, the status cells).

#include "sync_history_fixture.h"

#include "common/components/app_fonts.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_loading.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/crenn/offline_sync_alert.h"
#include "common/crenn/offline_upload.h"
#include "common/crenn/sync_rows.h"
#include "common/screens/empty_screen.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "utils/languages/app_locale.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <functional>

namespace {

using sync_history_model::Content;
using sync_history_model::SyncLogs;

// The pager as text: "<" and ">" for arrows ("x" when disabled), "[n]" for
// the current page, "..." for a gap.
QString pagerText(const QList<sync_rows::PagerItem>& items) {
    QStringList out;
    for (const sync_rows::PagerItem& item : items) {
        using K = sync_rows::PagerItem::Kind;
        switch (item.kind) {
        case K::Back:
            out << (item.enabled ? QStringLiteral("<") : QStringLiteral("x"));
            break;
        case K::Forward:
            out << (item.enabled ? QStringLiteral(">") : QStringLiteral("x"));
            break;
        case K::Gap:
            out << QStringLiteral("...");
            break;
        case K::Page:
            out << (item.current ? QStringLiteral("[%1]").arg(item.page + 1)
                                 : QString::number(item.page + 1));
            break;
        }
    }
    return out.join(' ');
}

SyncLogs alertLog(const char* type, const char* status) {
    SyncLogs log;
    if (type) log.transactionType = QString::fromLatin1(type);
    if (status) log.status = QString::fromLatin1(status);
    return log;
}

OptText optText(const char* value) {
    return value ? OptText(QString::fromLatin1(value)) : OptText();
}

} // namespace

// The pager's places for a table of current pages and page counts, the rows
// the worked example gives for ten pages among them.
TEST(SyncAlertPager, PlacesFollowTheCurrentPageAndThePageCount) {
    struct Case {
        int p;
        int total;
        const char* row;
    };
    const Case cases[] = {
        {0, 0, "x [1] x"},
        {0, 1, "x [1] x"},
        {0, 2, "x [1] 2 >"},
        {1, 2, "< [2] x"},
        {0, 3, "x [1] 2 3 >"},
        {1, 3, "< [2] 3 >"},
        {0, 10, "x [1] 2 ... 10 >"},
        {1, 10, "< [2] 3 ... 10 >"},
        {2, 10, "< [3] 4 ... 10 >"},
        {3, 10, "< 1 2 3 [4] 5 ... 10 >"},
        {5, 10, "< 1 2 ... 5 [6] 7 ... 10 >"},
        {8, 10, "< 1 2 ... 8 [9] 10 >"},
        {9, 10, "< 1 2 ... 9 [10] x"},
        // While a load runs the page counts none: up to the current page only.
        {5, 0, "< 1 2 ... 5 [6] x"},
        {0, 40, "x [1] 2 ... 40 >"},
        {20, 40, "< 1 2 ... 20 [21] 22 ... 40 >"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pagerText(sync_rows::pagerItems(c.p, c.total)), QString::fromLatin1(c.row))
            << "p=" << c.p << " T=" << c.total;
    // The arrows lead one page back and on.
    const QList<sync_rows::PagerItem> items = sync_rows::pagerItems(5, 10);
    EXPECT_EQ(items.first().page, 4);
    EXPECT_EQ(items.last().page, 6);
}

// The date cell: UTC in the RFC 1123 form without " GMT"; a time without a
// zone is the PC's local time (three hours ahead of UTC here); no date or an
// unreadable one shows nothing.
TEST(SyncAlertDate, ZonedAndLocalTimesReadInUtcAndBadDatesShowNothing) {
    const QTimeZone riyadh(3 * 3600);
    struct Case {
        const char* sent;
        const char* shown;
    };
    const Case cases[] = {
        {"2024-05-01T10:00:00Z", "Wed, 01 May 2024 10:00:00"},
        {"2024-05-01T13:00:00+03:00", "Wed, 01 May 2024 10:00:00"},
        {"2024-05-01T05:30:00-0430", "Wed, 01 May 2024 10:00:00"},
        {"2024-05-01T10:00:00.123456Z", "Wed, 01 May 2024 10:00:00"},
        {"2024-05-01T10:00:00", "Wed, 01 May 2024 07:00:00"},
        {"2024-05-01 10:00:00", "Wed, 01 May 2024 07:00:00"},
        {"2024-05-01 01:00:00", "Tue, 30 Apr 2024 22:00:00"},
        {"2024-05-01", "Tue, 30 Apr 2024 21:00:00"},
        {nullptr, ""},
        {"", ""},
        {"yesterday", ""},
        {"2024-13-01T10:00:00", ""},
        {"2024-05-01T25:00:00", ""},
        {"2024-05-01T10:00:00+30:00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sync_rows::syncDateCell(optText(c.sent), riyadh), QString::fromLatin1(c.shown))
            << (c.sent ? c.sent : "(absent)");
    EXPECT_EQ(sync_rows::syncDateCell(QStringLiteral("2024-05-01T10:00:00"), QTimeZone::utc()),
              QStringLiteral("Wed, 01 May 2024 10:00:00"));
}

// The partial rule: a kind reported as anything but "ERROR" with a failed
// record of its own type becomes "NOT_COMPLETE"; the look follows the status.
TEST(SyncAlertKinds, ThePartialRuleAndTheLookOfEachStatus) {
    struct Case {
        const char* batchStatus;
        std::vector<std::pair<const char*, const char*>> logs; // type, status
        const char* after;                                     // nullptr: absent
        const char* icon;
        QRgb colour;
    };
    const Case cases[] = {
        {"SUCCESS", {{"ORDER", "SUCCESS"}, {"ORDER", "ERROR"}}, "NOT_COMPLETE", "check_mark", 0xFFFFC107},
        {"SUCCESS", {{"ORDER", "SUCCESS"}}, "SUCCESS", "check_mark", 0xFF01A87C},
        {"SUCCESS", {{"PAYMENT", "ERROR"}, {"RETURN", "ERROR"}}, "SUCCESS", "check_mark", 0xFF01A87C},
        {"ERROR", {{"ORDER", "SUCCESS"}}, "ERROR", "cancel_circle", 0xFFD84040},
        {"ERROR", {{"ORDER", "ERROR"}}, "ERROR", "cancel_circle", 0xFFD84040},
        {"PENDING", {}, "PENDING", "cancel_circle", 0xFFD84040},
        {"PENDING", {{"ORDER", "ERROR"}}, "NOT_COMPLETE", "check_mark", 0xFFFFC107},
        {nullptr, {{"ORDER", "ERROR"}}, nullptr, "block", 0xFFED8710},
        // A batch without orders may send their status empty: not applicable,
        // whatever a stray log says, never an error.
        {"", {}, "", "block", 0xFFED8710},
        {"", {{"ORDER", "ERROR"}}, "", "block", 0xFFED8710},
        {"SUCCESS", {{"REFUND", "ERROR"}, {nullptr, "ERROR"}}, "SUCCESS", "check_mark", 0xFF01A87C},
        {"SUCCESS", {{"ORDER", nullptr}, {"ORDER", "FAILED"}}, "SUCCESS", "check_mark", 0xFF01A87C},
    };
    for (const Case& c : cases) {
        Content batch;
        batch.orderStatus = optText(c.batchStatus);
        QList<SyncLogs> logs;
        for (const auto& [type, status] : c.logs)
            logs << alertLog(type, status);
        batch.syncLogs = logs;
        sync_rows::applyPartialResults(batch);
        const QString label = QString::fromLatin1(c.batchStatus ? c.batchStatus : "absent") +
                              QStringLiteral(" with %1 logs").arg(logs.size());
        EXPECT_EQ(batch.orderStatus, optText(c.after)) << label.toStdString();
        const sync_rows::KindLook look = sync_rows::desktopKindLook(batch.orderStatus);
        EXPECT_EQ(look.icon, QString::fromLatin1(c.icon)) << label.toStdString();
        EXPECT_EQ(look.colour.rgba(), c.colour) << label.toStdString();
    }
    // The phone's looks read an empty status as absent too.
    for (const char* kind : {"orders", "payments", "returns"}) {
        EXPECT_EQ(sync_rows::mobileKindLook(QString::fromLatin1(kind), QString()).legendKey, "not_applicable_label");
        EXPECT_EQ(sync_rows::mobileKindLook(QString::fromLatin1(kind), QStringLiteral("FAILED")).legendKey, "error_label");
    }
    // Each kind looks at its own type only.
    Content batch;
    batch.orderStatus = QStringLiteral("SUCCESS");
    batch.paymentStatus = QStringLiteral("SUCCESS");
    batch.returnStatus = QStringLiteral("SUCCESS");
    batch.syncLogs = QList<SyncLogs>{alertLog("PAYMENT", "ERROR")};
    sync_rows::applyPartialResults(batch);
    EXPECT_EQ(batch.orderStatus, OptText(QStringLiteral("SUCCESS")));
    EXPECT_EQ(batch.paymentStatus, OptText(QStringLiteral("NOT_COMPLETE")));
    EXPECT_EQ(batch.returnStatus, OptText(QStringLiteral("SUCCESS")));
    // A batch without logs stays as it came.
    Content bare;
    bare.orderStatus = QStringLiteral("SUCCESS");
    sync_rows::applyPartialResults(bare);
    EXPECT_EQ(bare.orderStatus, OptText(QStringLiteral("SUCCESS")));
}

// A pending row's status cell by the record's status code.
TEST(SyncAlertStatus, ASyncErrorReadsAsAnErrorAndTheTooltipIsTheStoredText) {
    Translator::instance().setTables(Languages::keys());
    Translator::instance().setLocale(QStringLiteral("en_EN"));
    struct Case {
        qint64 code;
        const char* status;
        const char* text;
        bool error;
    };
    const Case cases[] = {
        {0, "Not synced", "Not synced", false},
        {1, "Sync processing..", "Sync processing..", false},
        {2, "Item 7 unknown", "Error: Item 7 unknown", true},
        {2, nullptr, "Error: ", true},
        {0, nullptr, "", false},
    };
    for (const Case& c : cases) {
        const sync_rows::StatusCell cell = sync_rows::statusCell(
            {QStringLiteral("D1"), 1, optText(c.status), c.code}, QStringLiteral("error_label"));
        EXPECT_EQ(cell.text, QString::fromLatin1(c.text)) << c.code;
        EXPECT_EQ(cell.tooltip, QString::fromLatin1(c.status ? c.status : "")) << c.code;
        EXPECT_EQ(cell.isError, c.error) << c.code;
    }
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
}

namespace {

// The widget feedback that also writes down each toast.
class SyncAlertFeedback : public WidgetFeedback {
public:
    using WidgetFeedback::WidgetFeedback;
    void showOKtoast(const OkToast& toast) override {
        if (!toast.isEmpty)
            okToasts << (toast.type == ToastType::SUCCESS ? QStringLiteral("ok ")
                                                          : QStringLiteral("failed ")) +
                            toast.text;
        WidgetFeedback::showOKtoast(toast);
    }
    QCoro::Task<> showAlertToast(const AlertToast& toast) override {
        alertToasts << toast.text;
        co_await WidgetFeedback::showAlertToast(toast);
    }
    QStringList okToasts;
    QStringList alertToasts;
};

} // namespace

// The dialog on a desktop window, shown as the menu shows it.
class SyncAlertTest : public SyncHistoryTest {
protected:
    void SetUp() override {
        SyncHistoryTest::SetUp();
        if (HasFatalFailure()) return;
        common->isMobile = false;
        documents = dir.filePath(QStringLiteral("documents"));
        QDir().mkpath(documents);
        OfflineUploadSettings& settings = offlineUploadSettings(*common);
        settings.supportFolder = [this] { return dir.filePath(QStringLiteral("support")); };
        settings.documentsFolder = [this] { return documents; };
        settings.fallbackDelay = std::chrono::milliseconds(60000);
        settings.failureClearDelay = std::chrono::milliseconds(20);
        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        window.resize(1366, 768);
        window.show();
        ViewMetrics::setWindowSizeOverride(window.size());
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        widgets = std::make_unique<SyncAlertFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(widgets.get());
        useLanguage("en_EN");
    }

    void TearDown() override {
        while (dialogs && dialogs->closeTop()) {
        }
        flush();
        ViewMetrics::setWindowSizeOverride(QSize());
        useLanguage("ar_SA");
        SyncHistoryTest::TearDown();
        Feedback::setInstance(nullptr);
    }

    void useLanguage(const char* locale) {
        const QString name = QString::fromLatin1(locale);
        setAppLocale(name);
        Translator::instance().setLocale(name);
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(name) ? Qt::RightToLeft : Qt::LeftToRight);
    }
    static QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }

    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static void tap(QWidget* w) {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }
    // The dialog as the menu opens it: 100 less than the window each way.
    OfflineSyncAlert* open() {
        AlertFrame frame;
        frame.width = window.width() - 100;
        frame.height = window.height() - 100;
        frame.tapOutsideCloses = false;
        auto* view = new OfflineSyncAlert(0);
        alert(OfflineSyncAlert::framed(view), frame);
        flush();
        return view;
    }
    template <typename W = QWidget> static W* shown(QWidget* root, const QString& name) {
        if (!root) return nullptr;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root)) return w;
        return nullptr;
    }
    template <typename W = QWidget> static QList<W*> allShown(QWidget* root, const QString& name) {
        QList<W*> out;
        if (!root) return out;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root)) out << w;
        return out;
    }
    static QStringList texts(QWidget* root) {
        QStringList out;
        if (!root) return out;
        for (TextView* t : root->findChildren<TextView*>())
            if (t->isVisibleTo(root)) out << t->text();
        return out;
    }
    // The names of the top row's controls in the order a reader meets them
    // from the start of the line.
    static QStringList topRow(QWidget* view) {
        QList<QWidget*> found;
        for (const char* name : {"syncBackup", "syncLegend", "syncIndicator", "syncButton", "syncClose"})
            if (QWidget* w = shown(view, QString::fromLatin1(name))) found << w;
        const bool rtl = view->layoutDirection() == Qt::RightToLeft;
        std::sort(found.begin(), found.end(), [&](QWidget* a, QWidget* b) {
            const int ax = a->mapTo(view, QPoint(0, 0)).x();
            const int bx = b->mapTo(view, QPoint(0, 0)).x();
            return rtl ? ax > bx : ax < bx;
        });
        QStringList out;
        for (QWidget* w : found)
            out << w->objectName();
        return out;
    }
    QList<TestBackend::Request> historyReads() const {
        return backend->requestsTo(QStringLiteral("sync/v1/offline/list"));
    }
    void selectHistory() {
        common->tabController->setIndex(1);
        flush();
    }
    bool historyIdle() const { return !common->isSyncListLoading && !common->isSyncPageLoading; }
    // A history load clears the syncing mark a while after it ends and draws
    // the top row again: until that redraw has come and shown what it built,
    // the row is not settled, and a check of it, or a syncing mark set by
    // hand, may meet the late redraw half way.
    bool historyLoadSettled() const {
        const qsizetype loadEnd = announced.lastIndexOf(QStringLiteral("sync-list+page-load+sync-data"));
        return historyIdle() && loadEnd >= 0 && announced.lastIndexOf(QStringLiteral("sync-data")) > loadEnd;
    }

    template <typename R>
    static PendingSyncRecord<R> pending(qint64 key, const char* id, qint64 code, qint64 count,
                                        const char* status) {
        R r;
        r.displayOrderId = QString::fromLatin1(id);
        r.statusCode = code;
        r.syncCount = count;
        if (status) r.status = QString::fromLatin1(status);
        return {CrennKey(key), r};
    }

    // Batches for the history: the first holds logs of each kind with one
    // failed order, the second has no payment and no logs, the third failed.
    void addThreeBatches() {
        addBatch(
            {{"syncDateTime", "2024-05-01T10:00:00Z"},
             {"orderStatus", "SUCCESS"},
             {"paymentStatus", "SUCCESS"},
             {"returnStatus", "SUCCESS"}},
            Json::array({log("ORDER", "D-1", "SUCCESS", "ok"), log("ORDER", "D-2", "ERROR", "bad item"),
                         log("PAYMENT", "P-1", "SUCCESS", "ok"), log("RETURN", "R-1", "SUCCESS", "ok")}));
        Json& bare = addBatch({{"orderStatus", "SUCCESS"}, {"returnStatus", "SUCCESS"}}, Json::array());
        bare.erase("syncLogs");
        bare.erase("syncDateTime");
        addBatch({{"syncDateTime", "not a date"},
                  {"orderStatus", "ERROR"},
                  {"paymentStatus", "ERROR"},
                  {"returnStatus", "OTHER"}},
                 Json::array({log("ORDER", "D-3", "SUCCESS", "ok"), Json{{"transactionType", "ORDER"}}}));
    }

    // "kind:icon:colour" of the marks of a batch row.
    static QStringList marks(QWidget* row) {
        QStringList out;
        for (IconView* mark : row->findChildren<IconView*>(QStringLiteral("kindMark")))
            out << QStringLiteral("%1:%2:%3")
                       .arg(mark->property("kind").toString(), mark->iconName(),
                            mark->iconColor().name(QColor::HexArgb).toUpper());
        return out;
    }

    void saveGallery(const QString& name) {
        flush();
        EXPECT_TRUE(window.grab().save(galleryDir() + "/" + name + ".png"));
    }

    QString documents;
    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<SyncAlertFeedback> widgets;
};

// The pending tab: the header, three sections (orders open at first), rows
// newest first without synced records, the status text per status code with
// errors in red and the stored text as tooltip, alternating shades.
TEST_F(SyncAlertTest, ThePendingTabListsEachKindNewestFirstWithoutSyncedRecords) {
    common->pendingSyncOrders = {pending<OrderInitRequestModel>(1, "ORD-1", 0, 0, "Not synced"),
                                 pending<OrderInitRequestModel>(2, "ORD-2", 3, 1, "done"),
                                 pending<OrderInitRequestModel>(3, "ORD-3", 2, 2, "Item 7 unknown"),
                                 pending<OrderInitRequestModel>(4, "ORD-4", 1, 1, "Sync processing..")};
    common->pendingSyncPayments = {pending<PaymentRequestModel>(1, "PAY-1", 2, 1, nullptr)};
    common->pendingSyncReturns = {pending<ReturnRequestModel>(1, "RET-1", 0, 0, nullptr),
                                  pending<ReturnRequestModel>(2, "RET-2", 0, 0, "Not synced")};
    OfflineSyncAlert* view = open();
    ASSERT_TRUE(view);
    EXPECT_EQ(texts(shown(view, QStringLiteral("pendingHeader"))),
              (QStringList{tr("order_id_label"), tr("sync_count_label"), tr("status_label")}));
    const QList<sync_rows::ExpandableSection*> sections =
        allShown<sync_rows::ExpandableSection>(view, QStringLiteral("pendingSection"));
    ASSERT_EQ(sections.size(), 3);
    QStringList titles;
    for (auto* s : sections)
        titles << texts(s->titleBox()).value(0);
    EXPECT_EQ(titles, (QStringList{tr("orders_to_sync_label"), tr("payments_to_sync_label"),
                                   tr("returns_to_sync_label")}));
    EXPECT_EQ(sections[0]->isExpanded(), true);
    EXPECT_EQ(sections[1]->isExpanded(), false);
    EXPECT_EQ(sections[2]->isExpanded(), false);

    auto rowsOf = [&](sync_rows::ExpandableSection* s) {
        QStringList out;
        auto* rows = qobject_cast<sync_rows::PendingRowsView*>(s->body());
        for (int i = 0; rows && i < rows->rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3")
                       .arg(rows->rowTexts(i).join(QLatin1Char('|')),
                            rows->isErrorAt(i) ? QStringLiteral("red") : QStringLiteral("plain"), rows->tooltipAt(i));
        return out;
    };
    EXPECT_EQ(rowsOf(sections[0]), (QStringList{"ORD-4|1|Sync processing..|plain|Sync processing..",
                                                "ORD-3|2|Error: Item 7 unknown|red|Item 7 unknown",
                                                "ORD-1|0|Not synced|plain|Not synced"}));
    EXPECT_EQ(rowsOf(sections[1]), QStringList{"PAY-1|1|Error: |red|"});
    EXPECT_EQ(rowsOf(sections[2]), (QStringList{"RET-2|0|Not synced|plain|Not synced", "RET-1|0||plain|"}));
    // Neighbouring rows differ in shade.
    auto* orders = qobject_cast<sync_rows::PendingRowsView*>(sections[0]->body());
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->rowCount(), 3);
    EXPECT_NE(orders->shadeAt(0), orders->shadeAt(1));
    EXPECT_EQ(orders->shadeAt(0), orders->shadeAt(2));
    // The rows stand one under the other, the status in red drawn in red.
    EXPECT_EQ(orders->rowRect(1).top(), orders->rowRect(0).bottom() + 1);
    const QImage drawn = orders->grab().toImage();
    const QRect errorRow = orders->rowRect(1);
    bool red = false;
    for (int y = errorRow.top(); y <= errorRow.bottom() && !red; ++y)
        for (int x = 0; x < drawn.width() && !red; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            red = c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    EXPECT_TRUE(red);

    // A section opens and closes on its title; the choice survives a redraw.
    EXPECT_FALSE(sections[1]->body()->isVisibleTo(view));
    tap(sections[1]->titleBox());
    EXPECT_TRUE(sections[1]->body()->isVisibleTo(view));
    common->update({QStringLiteral("sync-data")});
    flush();
    const QList<sync_rows::ExpandableSection*> again =
        allShown<sync_rows::ExpandableSection>(view, QStringLiteral("pendingSection"));
    ASSERT_EQ(again.size(), 3);
    EXPECT_TRUE(again[0]->isExpanded());
    EXPECT_TRUE(again[1]->isExpanded());

    // The tab labels at 14 on the desktop.
    for (const char* name : {"pendingTab", "historyTab"})
        EXPECT_EQ(shown<QPushButton>(view, QString::fromLatin1(name))->property("fontSize").toInt(), 14);
}

// A sync announces its progress hundreds of times with the dialog open: each
// announcement brings the rows up to date in place. The sections and their
// views stay, only new or changed rows are measured again, a synced record's
// row goes and the rows after it move up.
TEST_F(SyncAlertTest, AnAnnouncementUpdatesOnlyTheRowsThatChanged) {
    QList<QByteArray> ids;
    for (int i = 1; i <= 2000; ++i) ids << QByteArray("ORD-") + QByteArray::number(i);
    for (int i = 0; i < ids.size(); ++i)
        common->pendingSyncOrders.append(pending<OrderInitRequestModel>(i + 1, ids[i].constData(), 0, 0, "Not synced"));
    OfflineSyncAlert* view = open();
    ASSERT_TRUE(view);
    auto* rows = qobject_cast<sync_rows::PendingRowsView*>(
        allShown<sync_rows::ExpandableSection>(view, QStringLiteral("pendingSection")).value(0)->body());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 2000);
    EXPECT_EQ(rows->rowTexts(0), (QStringList{"ORD-2000", "0", "Not synced"}));
    const QPointer<sync_rows::PendingRowsView> kept(rows);
    const qint64 measured = rows->rowsMeasured();
    const int height = rows->height();

    // Ten records synced, one sent again and failed: one announcement.
    for (int i = 0; i < 10; ++i) common->pendingSyncOrders[i].edit().statusCode = 3;
    common->pendingSyncOrders[1500].edit().statusCode = 2;
    common->pendingSyncOrders[1500].edit().syncCount = 1;
    common->pendingSyncOrders[1500].edit().status = QStringLiteral("Item 7 unknown");
    common->update({QStringLiteral("sync-data")});
    flush();
    ASSERT_TRUE(kept);
    EXPECT_EQ(rows->rowCount(), 1990);
    // The changed row alone, at the view's width and at the layout's.
    EXPECT_LE(rows->rowsMeasured() - measured, 2);
    EXPECT_EQ(rows->rowTexts(0), (QStringList{"ORD-2000", "0", "Not synced"}));
    EXPECT_EQ(rows->rowTexts(1989), (QStringList{"ORD-11", "0", "Not synced"}));
    EXPECT_EQ(rows->rowTexts(499), (QStringList{"ORD-1501", "1", "Error: Item 7 unknown"}));
    EXPECT_TRUE(rows->isErrorAt(499));
    EXPECT_LT(rows->height(), height);

    // A layout also asks the height at widths of its own (a scroll area's
    // smallest): the next announcement measures only its changed row there
    // too, and the height is the one a view made anew gives.
    const int narrow = rows->width() / 2;
    const int narrowHeight = rows->heightForWidth(narrow);
    EXPECT_GT(narrowHeight, 0);
    common->pendingSyncOrders[1600].edit().statusCode = 2;
    common->pendingSyncOrders[1600].edit().status = QStringLiteral("A refusal long enough to take a second line at half the width");
    // Asked before the layout runs again, which asks at a width of its own.
    const qint64 beforeNarrow = rows->rowsMeasured();
    common->update({QStringLiteral("sync-data")});
    const int narrowAgain = rows->heightForWidth(narrow);
    EXPECT_LE(rows->rowsMeasured() - beforeNarrow, 2);
    sync_rows::PendingRowsView fresh(QStringLiteral("error_label"));
    fresh.setLines(sync_rows::pendingLinesOf(*common, QStringLiteral("orders"), true));
    EXPECT_EQ(narrowAgain, fresh.heightForWidth(narrow));
    EXPECT_GT(narrowAgain, narrowHeight);

    // Everything synced: no rows left.
    for (auto& entry : common->pendingSyncOrders) entry.edit().statusCode = 3;
    common->update({QStringLiteral("sync-data")});
    flush();
    ASSERT_TRUE(kept);
    EXPECT_EQ(rows->rowCount(), 0);
}

// A sync announces itself many times without new pending lists: the rows
// stay as they are. A list changed in place, a list replaced and a new
// language each bring them up to date at the next announcement.
TEST_F(SyncAlertTest, AnAnnouncementFollowsEveryChangeOfTheListsAndTheLanguage) {
    useLanguage("en_EN");
    common->pendingSyncOrders = {pending<OrderInitRequestModel>(1, "ORD-1", 2, 1, "Item 7 unknown"),
                                 pending<OrderInitRequestModel>(2, "ORD-2", 0, 0, "Not synced")};
    OfflineSyncAlert* view = open();
    ASSERT_TRUE(view);
    const QPointer<sync_rows::PendingRowsView> rows = qobject_cast<sync_rows::PendingRowsView*>(
        allShown<sync_rows::ExpandableSection>(view, QStringLiteral("pendingSection")).value(0)->body());
    ASSERT_TRUE(rows);
    const auto texts = [&] {
        QList<QStringList> all;
        for (int i = 0; i < rows->rowCount(); ++i) all << rows->rowTexts(i);
        return all;
    };
    const QList<QStringList> first = {{"ORD-2", "0", "Not synced"}, {"ORD-1", "1", "Error: Item 7 unknown"}};
    EXPECT_EQ(texts(), first);
    common->update({QStringLiteral("sync-data")});
    flush();
    ASSERT_TRUE(rows);
    EXPECT_EQ(texts(), first);

    // Changed in place.
    common->pendingSyncOrders[1].edit().statusCode = 1;
    common->pendingSyncOrders[1].edit().status = QStringLiteral("Sync processing..");
    common->update({QStringLiteral("sync-data")});
    flush();
    ASSERT_TRUE(rows);
    EXPECT_EQ(texts(), (QList<QStringList>{{"ORD-2", "0", "Sync processing.."}, {"ORD-1", "1", "Error: Item 7 unknown"}}));

    // Replaced by a list of one record more.
    QList<PendingSyncRecord<OrderInitRequestModel>> more = common->pendingSyncOrders;
    more << pending<OrderInitRequestModel>(3, "ORD-3", 2, 2, "Item 9 unknown");
    common->pendingSyncOrders = more;
    common->update({QStringLiteral("sync-data")});
    flush();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->rowTexts(0), (QStringList{"ORD-3", "2", "Error: Item 9 unknown"}));

    // Another language: the error word is its own.
    useLanguage("ar_SA");
    common->update({QStringLiteral("sync-data")});
    flush();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowTexts(0), (QStringList{"ORD-3", "2", QString::fromUtf8("\u062e\u0637\u0623: Item 9 unknown")}));
    EXPECT_EQ(rows->rowTexts(2), (QStringList{"ORD-1", "1", QString::fromUtf8("\u062e\u0637\u0623: Item 7 unknown")}));
}

// Every pending row is as tall as its texts, wrapped in their cells, need,
// at every width and in both languages: most cells' lines are told from
// their letters' advances without shaping the text, and a cell misjudged
// would have its second line cut off or leave a blank line in the list.
TEST_F(SyncAlertTest, EachPendingRowIsAsTallAsItsWrappedTextsNeedAtEveryWidth) {
    const char* ids[] = {"ORD-1", "20261216000100012", "WAVE-AVATAR-TYPO-7734", "\u0637-\u0662\u0660\u0662\u0666\u0661\u0662"};
    const char* statuses[] = {nullptr, "Sync processing..", "AVAILABILITY WAVERED: Tea, Yoghurt, Toffee",
                              "\u0644\u0645 \u062a\u062a\u0645 \u0627\u0644\u0645\u0632\u0627\u0645\u0646\u0629 \u0628\u0639\u062f",
                              "Item 7 unknown ", "WW"};
    for (const char* locale : {"en_US", "ar_SA"}) {
        useLanguage(locale);
        QList<sync_rows::PendingLine> lines;
        for (const char* id : ids)
            for (const char* status : statuses)
                for (const qint64 code : {0, 2})
                    lines << sync_rows::PendingLine{QString::fromUtf8(id), code * 6,
                                                    status ? OptText(QString::fromUtf8(status)) : OptText(), code};
        sync_rows::PendingRowsView view(QStringLiteral("error_label"));
        view.setLines(lines);
        view.show();
        ASSERT_EQ(view.rowCount(), lines.size());
        for (int width = 60; width <= 1300; width += 3) {
            view.resize(width, 200);
            // The heights of the rows that need one line and of those that
            // need two: one each, two lines taller than one.
            QMap<int, QSet<int>> heights;
            int bottom = 0;
            for (int i = 0; i < view.rowCount(); ++i) {
                const QStringList texts = view.rowTexts(i);
                int need = 1;
                for (int n = 0; n < 3; ++n)
                    need = std::max<int>(need, wrapText(texts[n], view.textFont(), view.cellRect(i, n).width(),
                                                        view.layoutDirection(), 2).lines.size());
                heights[need].insert(view.rowRect(i).height());
                EXPECT_EQ(view.rowRect(i).top(), bottom) << locale << " width " << width << " row " << i;
                bottom = view.rowRect(i).bottom() + 1;
            }
            for (auto it = heights.cbegin(); it != heights.cend(); ++it)
                ASSERT_EQ(it->size(), 1) << locale << " width " << width << ": rows of " << it.key()
                                         << " lines differ in height";
            if (heights.size() == 2) {
                EXPECT_GT(*heights[2].cbegin(), *heights[1].cbegin()) << width;
            }
        }
        // Asked ahead at another width, the height is the one laid out there.
        view.resize(900, 200);
        const int ahead = view.heightForWidth(333);
        view.resize(333, 200);
        EXPECT_EQ(ahead, view.rowRect(view.rowCount() - 1).bottom() + 1) << locale;
    }
}

// Thousands of records refused with reasons of their own, in Arabic: each
// status text has to be shaped. Setting the rows shapes only a few of them;
// the rows drawn are measured before they are drawn, whichever part of the
// list is scrolled into view; the rest are measured in short turns of the
// event loop, after which every row is as tall as its texts need and the
// rows stand one under the other.
TEST_F(SyncAlertTest, RowsOfShapedTextsAreMeasuredAsTheyShowAndTheRestLater) {
    useLanguage("ar_SA");
    constexpr int kRows = 3000;
    QList<sync_rows::PendingLine> lines;
    for (int i = 0; i < kRows; ++i)
        lines << sync_rows::PendingLine{QStringLiteral("ORD-%1").arg(i), 1,
                                        QString::fromUtf8("\u0627\u0644\u0635\u0646\u0641 %1 \u063a\u064a\u0631 "
                                                          "\u0645\u0639\u0631\u0648\u0641 \u0641\u064a \u0627\u0644\u0641\u0631\u0639")
                                            .arg(i),
                                        2};
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(400, 500);
    auto* view = new sync_rows::PendingRowsView(QStringLiteral("error_label"));
    area.setWidget(view);
    area.show();
    flush();
    view->setLines(lines);
    EXPECT_LT(view->rowsMeasured(), kRows / 4) << "every row's text shaped as the rows were set";
    ASSERT_EQ(view->rowCount(), kRows);
    // The scroll area takes the view's new height (its layout alone, not the
    // turns that measure the rest).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The heights a row's wrapped texts need, at the view's width.
    const auto need = [&](int i) {
        const QStringList texts = view->rowTexts(i);
        int lines = 1;
        for (int n = 0; n < 3; ++n)
            lines = std::max<int>(lines, wrapText(texts[n], view->textFont(), view->cellRect(i, n).width(),
                                                  view->layoutDirection(), 2).lines.size());
        return lines;
    };
    QMap<int, int> heightOfLines;
    const auto checkShown = [&](const char* where) {
        const QRect seen = view->visibleRegion().boundingRect();
        ASSERT_FALSE(seen.isEmpty()) << where;
        view->repaint();
        for (int i = 0; i < view->rowCount(); ++i) {
            const QRect row = view->rowRect(i);
            if (row.bottom() < seen.top() || row.top() > seen.bottom()) continue;
            const int lines = need(i);
            if (!heightOfLines.contains(lines)) heightOfLines[lines] = row.height();
            EXPECT_EQ(row.height(), heightOfLines[lines]) << where << " row " << i;
        }
    };
    checkShown("top");
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    checkShown("middle");

    // The rest follow without the cashier doing anything.
    ASSERT_TRUE(waitUntil([&] { return view->rowsEstimated() == 0; }));
    flush();
    int bottom = 0;
    for (int i = 0; i < view->rowCount(); ++i) {
        ASSERT_EQ(view->rowRect(i).top(), bottom) << i;
        if (heightOfLines.contains(need(i))) {
            ASSERT_EQ(view->rowRect(i).height(), heightOfLines[need(i)]) << i;
        }
        bottom = view->rowRect(i).bottom() + 1;
    }
    EXPECT_EQ(view->height(), bottom);
    EXPECT_EQ(view->heightForWidth(view->width()), bottom);
}

// The dialog opened over ten thousand pending orders, in both languages:
// one row per record, and its first frame comes after fewer measures than
// there are rows (every row was measured ten times and more, at each width
// the layouts asked and again as the view took its font and width, before
// anything showed). The rows in that frame are as tall as
// their texts need; the rest follow in short turns, after which every row
// stands under the one before and the view is as tall as its rows.
TEST_F(SyncAlertTest, ADialogOverTenThousandRecordsShowsBeforeMeasuringThemAll) {
    constexpr int kRecords = 10000;
    const char* statuses[] = {"Not synced", nullptr, "Sync processing..",
                              "AVAILABILITY WAVERED: Tea, Yoghurt, Toffee, Lemon Cake, Saffron Rice, Grilled "
                              "Halloumi, Mint Lemonade and the rest of the order were not found in the branch"};
    for (int i = 1; i <= kRecords; ++i) {
        const QByteArray id = QByteArray("20261216") + QByteArray::number(100000 + i);
        const qint64 code = i % 7 == 0 ? 2 : i % 3 == 0 ? 1 : 0;
        common->pendingSyncOrders.append(
            pending<OrderInitRequestModel>(i, id.constData(), code, code == 0 ? 0 : 1, statuses[i % 4]));
    }
    for (const char* locale : {"ar_SA", "en_EN"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        // The measures made when the orders' rows first paint.
        struct FirstPaint : QObject {
            qint64 measured = -1;
            bool eventFilter(QObject* watched, QEvent* event) override {
                auto* rows = qobject_cast<sync_rows::PendingRowsView*>(watched);
                if (rows && rows->rowCount() > 0 && event->type() == QEvent::Paint && measured < 0)
                    measured = rows->rowsMeasured();
                return false;
            }
        } firstPaint;
        qApp->installEventFilter(&firstPaint);
        OfflineSyncAlert* view = open();
        ASSERT_TRUE(view);
        auto* rows = qobject_cast<sync_rows::PendingRowsView*>(
            allShown<sync_rows::ExpandableSection>(view, QStringLiteral("pendingSection")).value(0)->body());
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->rowCount(), kRecords);
        EXPECT_EQ(rows->rowTexts(0).value(0), QStringLiteral("20261216110000"));
        ASSERT_TRUE(waitUntil([&] { return firstPaint.measured >= 0; }));
        qApp->removeEventFilter(&firstPaint);
        EXPECT_LT(firstPaint.measured, kRecords) << "every row measured before the first frame";

        // The rows shown are as tall as their wrapped texts need.
        const auto need = [&](int i) {
            const QStringList texts = rows->rowTexts(i);
            int lines = 1;
            for (int n = 0; n < 3; ++n)
                lines = std::max<int>(lines, wrapText(texts[n], rows->textFont(), rows->cellRect(i, n).width(),
                                                      rows->layoutDirection(), 2).lines.size());
            return lines;
        };
        QMap<int, int> heightOfLines;
        const QRect seen = rows->visibleRegion().boundingRect();
        ASSERT_FALSE(seen.isEmpty());
        for (int i = 0; i < rows->rowCount() && rows->rowRect(i).top() <= seen.bottom(); ++i) {
            const int lines = need(i);
            if (!heightOfLines.contains(lines)) heightOfLines[lines] = rows->rowRect(i).height();
            EXPECT_EQ(rows->rowRect(i).height(), heightOfLines[lines]) << "row " << i;
        }
        ASSERT_EQ(heightOfLines.size(), 2) << "rows of one line and of two among those shown";

        ASSERT_TRUE(waitUntil([&] { return rows->rowsEstimated() == 0; }));
        flush();
        int bottom = 0;
        for (int i = 0; i < rows->rowCount(); ++i) {
            ASSERT_EQ(rows->rowRect(i).top(), bottom) << i;
            ASSERT_EQ(rows->rowRect(i).height(), heightOfLines[need(i)]) << i;
            bottom = rows->rowRect(i).bottom() + 1;
        }
        ASSERT_TRUE(waitUntil([&] { return rows->height() == bottom; }));
        EXPECT_EQ(rows->heightForWidth(rows->width()), bottom);
        dialogs->closeTop();
        flush();
    }
}

// While the history tab shows, the announcements of a sync leave the hidden
// pending rows alone; back on the pending tab they show the lists as they
// stand.
TEST_F(SyncAlertTest, HiddenPendingRowsCatchUpWhenTheyShowAgain) {
    for (int i = 1; i <= 500; ++i) {
        const QByteArray id = QByteArray("ORD-") + QByteArray::number(i);
        common->pendingSyncOrders.append(pending<OrderInitRequestModel>(i, id.constData(), 0, 0, "Not synced"));
    }
    OfflineSyncAlert* view = open();
    ASSERT_TRUE(view);
    auto* rows = qobject_cast<sync_rows::PendingRowsView*>(
        allShown<sync_rows::ExpandableSection>(view, QStringLiteral("pendingSection")).value(0)->body());
    ASSERT_TRUE(rows);
    const QPointer<sync_rows::PendingRowsView> kept(rows);
    selectHistory();
    flush();
    const qint64 measured = rows->rowsMeasured();
    for (int round = 0; round < 20; ++round) {
        common->pendingSyncOrders[round].edit().statusCode = 1;
        common->pendingSyncOrders[round].edit().syncCount = 1;
        common->pendingSyncOrders[round].edit().status = QStringLiteral("Sync processing..");
        common->update({QStringLiteral("sync-data")});
    }
    common->pendingSyncOrders.removeFirst();
    common->update({QStringLiteral("sync-data")});
    flush();
    EXPECT_EQ(rows->rowsMeasured(), measured);

    common->tabController->setIndex(0);
    flush();
    ASSERT_TRUE(kept);
    ASSERT_EQ(rows->rowCount(), 499);
    EXPECT_EQ(rows->rowTexts(0), (QStringList{"ORD-500", "0", "Not synced"}));
    EXPECT_EQ(rows->rowTexts(498), (QStringList{"ORD-2", "1", "Sync processing.."}));
}

// The pending area is as tall as the rows it holds allow, up to the room the
// dialog has: rows that arrive after it opened, while another tab showed or
// while their section was folded, and a change of the window's width, leave
// it as a dialog opened afresh on the same rows draws it, never at the height
// of the few rows it held first.
TEST_F(SyncAlertTest, ThePendingAreaGrowsWithRowsThatArriveLater) {
    const auto fill = [&](int count) {
        common->pendingSyncOrders.clear();
        for (int i = 1; i <= count; ++i) {
            const QByteArray id = QByteArray("ORD-") + QByteArray::number(i);
            common->pendingSyncOrders.append(pending<OrderInitRequestModel>(i, id.constData(), 0, 0, "Not synced"));
        }
    };
    const auto areaHeight = [&](OfflineSyncAlert* view) {
        QWidget* scroll = view ? shown(view, QStringLiteral("pendingScroll")) : nullptr;
        return scroll ? scroll->height() : -1;
    };
    // The height of the area in a dialog opened now on the rows held now.
    const auto freshHeight = [&] {
        OfflineSyncAlert* fresh = open();
        const int height = areaHeight(fresh);
        dialogs->closeTop();
        flush();
        return height;
    };
    const auto announce = [&] {
        common->update({QStringLiteral("sync-data")});
        flush();
        flush();
    };
    struct Case {
        const char* name;
        std::function<void(OfflineSyncAlert*)> arrive; // brings 40 rows into the open dialog
    };
    const Case cases[] = {
        {"after opening", [&](OfflineSyncAlert*) {
             fill(40);
             announce();
         }},
        {"on the history tab", [&](OfflineSyncAlert*) {
             selectHistory();
             fill(40);
             announce();
             common->tabController->setIndex(0);
             flush();
         }},
        {"in a folded section", [&](OfflineSyncAlert* view) {
             auto* orders = allShown<sync_rows::ExpandableSection>(view, QStringLiteral("pendingSection")).value(0);
             ASSERT_TRUE(orders);
             tap(orders->titleBox());
             fill(40);
             announce();
             tap(orders->titleBox());
         }},
    };
    fill(40);
    const int full = freshHeight();
    fill(1);
    const int few = freshHeight();
    ASSERT_GT(full, few + 100) << "forty rows need more room than one";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(1);
        OfflineSyncAlert* view = open();
        ASSERT_EQ(areaHeight(view), few);
        c.arrive(view);
        // The layouts above the area settle one posted request at a time.
        waitUntil([&] { return areaHeight(view) == full; });
        EXPECT_EQ(areaHeight(view), full);
        dialogs->closeTop();
        flush();
        common->tabController->setIndex(0);
    }

    // A window made narrower and wide again: the rows take more lines, then
    // fewer, and the area follows.
    fill(40);
    OfflineSyncAlert* view = open();
    ASSERT_EQ(areaHeight(view), full);
    window.resize(900, 768);
    ViewMetrics::setWindowSizeOverride(window.size());
    flush();
    window.resize(1366, 768);
    ViewMetrics::setWindowSizeOverride(window.size());
    waitUntil([&] { return areaHeight(view) == full; });
    EXPECT_EQ(areaHeight(view), full);
}

// The top row in its order on each tab and while syncing; the tab labels are
// smaller on the mobile layout.
TEST_F(SyncAlertTest, TheTopRowShowsItsControlsByTabSyncingAndBackup) {
    common->backupOrdersPath = QStringLiteral("/tmp/orders.json");
    OfflineSyncAlert* view = open();
    EXPECT_EQ(topRow(view), (QStringList{"syncBackup", "syncButton", "syncClose"}));
    EXPECT_EQ(texts(shown(view, QStringLiteral("syncButton"))), QStringList{tr("sync_label")});
    EXPECT_EQ(texts(shown(view, QStringLiteral("syncBackup"))), QStringList{tr("backup_sync_label")});
    tap(shown(view, QStringLiteral("historyTab")));
    ASSERT_TRUE(waitUntil([&] { return historyLoadSettled(); }));
    flush();
    EXPECT_EQ(common->tabController->index(), 1);
    // A successful load takes the backup offer away.
    EXPECT_EQ(topRow(view), (QStringList{"syncLegend", "syncClose"}));
    QStringList legend;
    for (QWidget* chip :
         shown(view, QStringLiteral("syncLegend"))->findChildren<QWidget*>(QStringLiteral("legendChip")))
        legend << texts(chip);
    EXPECT_EQ(legend, (QStringList{tr("success_label"), tr("error_label"), tr("not_applicable_label"),
                                   tr("partially_completed_label")}));
    common->isSyncing = true;
    common->update({QStringLiteral("sync-data")});
    flush();
    EXPECT_EQ(topRow(view), (QStringList{"syncLegend", "syncIndicator", "syncClose"}));
    tap(shown(view, QStringLiteral("pendingTab")));
    EXPECT_EQ(topRow(view), (QStringList{"syncIndicator", "syncClose"}));
    common->isSyncing = false;
    common->update({QStringLiteral("sync-data")});
    flush();
    EXPECT_EQ(topRow(view), (QStringList{"syncButton", "syncClose"}));

    // Arabic: the same order from the start of a right-to-left line.
    useLanguage("ar_SA");
    common->backupReturnsPath = QStringLiteral("/tmp/returns.json");
    common->update({QStringLiteral("download-file")});
    flush();
    EXPECT_EQ(topRow(view), (QStringList{"syncBackup", "syncButton", "syncClose"}));

    // Close closes the dialog.
    tap(shown(view, QStringLiteral("syncClose")));
    EXPECT_EQ(dialogs->count(), 0);

    common->isMobile = true;
    OfflineSyncAlert* mobile = open();
    for (const char* name : {"pendingTab", "historyTab"})
        EXPECT_EQ(shown<QPushButton>(mobile, QString::fromLatin1(name))->property("fontSize").toInt(), 12);
}

// Sync: refused offline, refused with nothing pending, else the seen flags
// cleared and the upload made (returns alone are enough); a second tap while
// the first runs sends nothing more.
TEST_F(SyncAlertTest, SyncIsRefusedOfflineAndWithNothingPendingAndElseUploads) {
    OfflineSyncAlert* view = open();
    const auto uploads = [&] { return backend->requestsTo(QStringLiteral("sync/v1/offline/init")).size(); };
    common->isOnline = false;
    tap(shown(view, QStringLiteral("syncButton")));
    EXPECT_EQ(widgets->alertToasts, QStringList{tr("you_are_offline_label")});
    common->isOnline = true;
    tap(shown(view, QStringLiteral("syncButton")));
    EXPECT_EQ(widgets->alertToasts, (QStringList{tr("you_are_offline_label"), tr("no_data_found_label")}));
    EXPECT_EQ(uploads(), 0);

    storeRecord(QStringLiteral("RETURN"), QStringLiteral("RET-9"), 0);
    runTask(common->generateJsonforTble());
    ASSERT_EQ(common->pendingSyncReturns.size(), 1);
    flush();
    common->orderSyncResultSeen = common->paymentSyncResultSeen = common->returnSyncResultSeen = true;
    QWidget* sync = shown(view, QStringLiteral("syncButton"));
    ASSERT_TRUE(sync);
    QTest::mouseClick(sync, Qt::LeftButton, {}, sync->rect().center());
    QTest::mouseClick(sync, Qt::LeftButton, {}, sync->rect().center());
    EXPECT_FALSE(common->orderSyncResultSeen || common->paymentSyncResultSeen ||
                 common->returnSyncResultSeen);
    ASSERT_TRUE(waitUntil([&] { return uploads() == 1 && DioServices::transfersInFlight() == 0; }));
    flush();
    // The turning mark stands in for Sync while the upload's results are awaited.
    EXPECT_TRUE(common->isSyncing);
    // The row follows the flag once its region has been rebuilt.
    EXPECT_TRUE(waitUntil([&] { return topRow(view) == QStringList{"syncIndicator", "syncClose"}; }))
        << topRow(view).join(' ').toStdString();
    EXPECT_EQ(widgets->alertToasts.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
    EXPECT_EQ(uploads(), 1);
}

// Once an upload is accepted and its records marked, the tap is over: a Sync
// tapped for records stored since uploads them, though the wait for the
// first upload's results (a minute here) has not ended.
TEST_F(SyncAlertTest, ASyncAfterAnAcceptedUploadSendsTheNewRecordsWithoutWaitingForTheFirstResults) {
    OfflineSyncAlert* view = open();
    const auto uploads = [&] { return backend->requestsTo(QStringLiteral("sync/v1/offline/init")).size(); };
    storeRecord(QStringLiteral("RETURN"), QStringLiteral("RET-1"), 0);
    runTask(common->generateJsonforTble());
    flush();
    tap(shown(view, QStringLiteral("syncButton")));
    ASSERT_TRUE(waitUntil([&] { return uploads() == 1 && DioServices::transfersInFlight() == 0; }));
    // The results came and a history read cleared the flag; a sale since.
    ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
    common->isSyncing = false;
    storeRecord(QStringLiteral("RETURN"), QStringLiteral("RET-2"), 0);
    runTask(common->generateJsonforTble());
    common->update({QStringLiteral("sync-data")});
    flush();
    QWidget* sync = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sync = shown(view, QStringLiteral("syncButton"))) != nullptr; }));
    tap(sync);
    ASSERT_TRUE(waitUntil([&] { return uploads() == 2; }));
    EXPECT_EQ(sync_double::storedIds(*backend, QStringLiteral("RETURN")), (QStringList{"RET-1", "RET-2"}));
    EXPECT_EQ(sync_double::refusals(*backend), 0);
}

// Backup copies the offered files into the documents folder and says so;
// with no folder to copy into it says the copy failed.
TEST_F(SyncAlertTest, BackupCopiesTheOfferedFilesAndSaysSoOnlyWhenItDid) {
    const QString source = dir.filePath(QStringLiteral("orders.json"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[]");
    }
    common->backupOrdersPath = source;
    OfflineSyncAlert* view = open();
    tap(shown(view, QStringLiteral("syncBackup")));
    ASSERT_TRUE(waitUntil([&] { return !widgets->okToasts.isEmpty(); }));
    EXPECT_EQ(widgets->okToasts, QStringList{"ok " + tr("successful_download")});
    EXPECT_EQ(QDir(documents).entryList(QDir::Files).size(), 1);

    documents = dir.filePath(QStringLiteral("no such folder"));
    tap(shown(view, QStringLiteral("syncBackup")));
    ASSERT_TRUE(waitUntil([&] { return widgets->okToasts.size() == 2; }));
    EXPECT_EQ(widgets->okToasts.last(), "failed " + tr("failed_label"));
}

// The history tab: the loading view during the first load, then one row per
// batch with its date, id and one mark per kind; the partial rule written
// into the batch the controller holds; a row opens onto its logs, a batch
// without logs onto nothing.
TEST_F(SyncAlertTest, TheHistoryShowsEachBatchWithItsMarksAndOpensOntoItsLogs) {
    addThreeBatches();
    OfflineSyncAlert* view = open();
    sync_double::setHoldHistoryReplies(*backend, true);
    tap(shown(view, QStringLiteral("historyTab")));
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 1; }));
    flush();
    EXPECT_TRUE(shown<LodingScreen>(view, QStringLiteral("historyLoading")));
    sync_double::setHoldHistoryReplies(*backend, false);
    backend->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return historyIdle(); }));
    flush();
    EXPECT_FALSE(shown(view, QStringLiteral("historyLoading")));
    EXPECT_EQ(texts(shown(view, QStringLiteral("historyHeader"))),
              (QStringList{tr("sync_date_time_label"), tr("sync_id_label"), tr("orders_label"),
                           tr("payments_label"), tr("returns_label")}));

    const QList<sync_rows::ExpandableSection*> rows =
        allShown<sync_rows::ExpandableSection>(view, QStringLiteral("batchRow"));
    ASSERT_EQ(rows.size(), 3);
    // Newest first: the double numbers its batches as they came.
    EXPECT_EQ(texts(rows[0]->titleBox()), (QStringList{"", "3"}));
    EXPECT_EQ(texts(rows[1]->titleBox()), (QStringList{"", "2"}));
    EXPECT_EQ(texts(rows[2]->titleBox()), (QStringList{"Wed, 01 May 2024 10:00:00", "1"}));
    EXPECT_EQ(marks(rows[0]),
              (QStringList{"orders:cancel_circle:#FFD84040", "payments:cancel_circle:#FFD84040",
                           "returns:cancel_circle:#FFD84040"}));
    EXPECT_EQ(marks(rows[1]), (QStringList{"orders:check_mark:#FF01A87C", "payments:block:#FFED8710",
                                           "returns:check_mark:#FF01A87C"}));
    EXPECT_EQ(marks(rows[2]), (QStringList{"orders:check_mark:#FFFFC107", "payments:check_mark:#FF01A87C",
                                           "returns:check_mark:#FF01A87C"}));
    ASSERT_EQ(common->syncHistoryRows.size(), 3);
    EXPECT_EQ(common->syncHistoryRows[2].orderStatus, OptText(QStringLiteral("NOT_COMPLETE")));
    // Collapsed rows alternate the primary colour and the blue-grey.
    EXPECT_EQ(qobject_cast<BoxView*>(rows[0]->titleBox())->fill(), AppTheme::instance().current().primary);
    EXPECT_EQ(qobject_cast<BoxView*>(rows[1]->titleBox())->fill(), QColor::fromRgba(0x716599B0));
    EXPECT_EQ(qobject_cast<BoxView*>(rows[2]->titleBox())->fill(), AppTheme::instance().current().primary);

    // Opened, a row shows its logs under their header, as sent.
    tap(rows[2]->titleBox());
    ASSERT_TRUE(rows[2]->body());
    EXPECT_TRUE(rows[2]->body()->isVisibleTo(view));
    EXPECT_EQ(texts(rows[2]->body()->findChild<QWidget*>(QStringLiteral("logHeader"))),
              (QStringList{tr("order_id_label"), tr("type_label"), tr("status_label")}));
    QStringList logs;
    auto* logRows = rows[2]->body()->findChild<sync_rows::PendingRowsView*>(QStringLiteral("logRows"));
    ASSERT_TRUE(logRows);
    for (int i = 0; i < logRows->rowCount(); ++i) logs << logRows->rowTexts(i).join('|');
    EXPECT_FALSE(logRows->isErrorAt(1));
    EXPECT_EQ(logs, (QStringList{"D-1|ORDER|SUCCESS", "D-2|ORDER|ERROR", "P-1|PAYMENT|SUCCESS",
                                 "R-1|RETURN|SUCCESS"}));
    // A log with missing values shows empty cells.
    tap(rows[0]->titleBox());
    QStringList third;
    auto* thirdRows = rows[0]->body()->findChild<sync_rows::PendingRowsView*>(QStringLiteral("logRows"));
    ASSERT_TRUE(thirdRows);
    for (int i = 0; i < thirdRows->rowCount(); ++i) third << thirdRows->rowTexts(i).join('|');
    EXPECT_EQ(third, (QStringList{"D-3|ORDER|SUCCESS", "|ORDER|"}));
    // No logs: nothing opens, not even the header.
    tap(rows[1]->titleBox());
    EXPECT_EQ(rows[1]->body(), nullptr);
    EXPECT_FALSE(rows[1]->findChild<QWidget*>(QStringLiteral("logHeader")));

    // Back to the pending tab and again to the history: nothing loads again.
    tap(shown(view, QStringLiteral("pendingTab")));
    tap(shown(view, QStringLiteral("historyTab")));
    flush();
    EXPECT_EQ(historyReads().size(), 1);
    EXPECT_EQ(allShown(view, QStringLiteral("batchRow")).size(), 3);
}

// A failed load shows the empty view and a pager that counts no pages.
// A history read after every upload, with the pending tab showing, builds
// no batch rows; they are built when the history tab opens, and a batch's
// logs only when the batch is opened.
TEST_F(SyncAlertTest, TheHistoryIsBuiltWhenItsTabOpensAndABatchsLogsWhenItOpens) {
    addThreeBatches();
    OfflineSyncAlert* view = open();
    runTask(common->fetchSyncedList(0));
    flush();
    ASSERT_EQ(common->syncHistoryRows.size(), 3);
    EXPECT_TRUE(view->findChildren<QWidget*>(QStringLiteral("batchRow")).isEmpty());
    EXPECT_TRUE(view->findChildren<QWidget*>(QStringLiteral("logRows")).isEmpty());

    common->isSyncHistoryLoaded = true; // the tab shows what was read
    tap(shown(view, QStringLiteral("historyTab")));
    flush();
    const QList<sync_rows::ExpandableSection*> rows =
        allShown<sync_rows::ExpandableSection>(view, QStringLiteral("batchRow"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(view->findChildren<QWidget*>(QStringLiteral("logRows")).isEmpty());
    tap(rows[2]->titleBox());
    ASSERT_TRUE(rows[2]->body());
    const QList<sync_rows::PendingRowsView*> logs = view->findChildren<sync_rows::PendingRowsView*>(QStringLiteral("logRows"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0]->rowCount(), 4);
    EXPECT_EQ(logs[0]->parentWidget(), rows[2]->body());
}

TEST_F(SyncAlertTest, AFailedLoadShowsTheEmptyViewAndNoPages) {
    addThreeBatches();
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::ServerError);
    OfflineSyncAlert* view = open();
    tap(shown(view, QStringLiteral("historyTab")));
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 1 && historyIdle(); }));
    flush();
    EXPECT_TRUE(shown<EmptyScreen>(view, QStringLiteral("historyEmpty")));
    EXPECT_TRUE(allShown(view, QStringLiteral("batchRow")).isEmpty());
    EXPECT_EQ(allShown(view, QStringLiteral("pageButton")).size(), 1);
    EXPECT_FALSE(shown(view, QStringLiteral("pagerBack"))->isEnabled());
    EXPECT_FALSE(shown(view, QStringLiteral("pagerForward"))->isEnabled());
}

// The pager: its buttons follow the page count, a tap loads that page (the
// rows replaced by its batches), and taps while a load runs do nothing.
TEST_F(SyncAlertTest, ThePagerLoadsTheChosenPageAndIgnoresTapsWhileALoadRuns) {
    for (int i = 0; i < 25; ++i)
        addBatch({{"orderStatus", "SUCCESS"}}, Json::array());
    OfflineSyncAlert* view = open();
    tap(shown(view, QStringLiteral("historyTab")));
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 1 && historyIdle(); }));
    flush();
    auto pager = [&] {
        QStringList out;
        QWidget* footer = shown(view, QStringLiteral("syncPager"));
        if (!footer) return QStringLiteral("none");
        for (QWidget* w : footer->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(footer)) continue;
            const QString name = w->objectName();
            if (name == QLatin1String("pagerBack") || name == QLatin1String("pagerForward"))
                out << QString::fromLatin1(name == QLatin1String("pagerBack") ? "<" : ">") +
                           QString::fromLatin1(w->isEnabled() ? "" : "x");
            else if (name == QLatin1String("pageButton"))
                out << (w->property("current").toBool()
                            ? QStringLiteral("[%1]").arg(w->property("page").toInt() + 1)
                            : QString::number(w->property("page").toInt() + 1));
            else if (name == QLatin1String("pagerGap"))
                out << QStringLiteral("...");
        }
        return out.join(' ');
    };
    EXPECT_EQ(pager(), QStringLiteral("<x [1] 2 3 >"));
    EXPECT_EQ(allShown(view, QStringLiteral("batchRow")).size(), 10);

    auto button = [&](int page) -> QWidget* {
        for (QWidget* w : allShown(view, QStringLiteral("pageButton")))
            if (w->property("page").toInt() == page) return w;
        return nullptr;
    };
    sync_double::setHoldHistoryReplies(*backend, true);
    tap(button(2));
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 2; }));
    EXPECT_EQ(view->currentPage, 2);
    EXPECT_TRUE(common->isSyncPageLoading);
    // On the third page only the back arrow leads back; while the page
    // loads, taps on it or on the current page do nothing.
    EXPECT_EQ(pager(), QStringLiteral("< [3] >x"));
    tap(button(2));
    tap(shown(view, QStringLiteral("pagerBack")));
    flush();
    EXPECT_EQ(view->currentPage, 2);
    // The rows of the page before stay until the new ones arrive.
    EXPECT_EQ(allShown(view, QStringLiteral("batchRow")).size(), 10);
    sync_double::setHoldHistoryReplies(*backend, false);
    backend->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return historyIdle(); }));
    flush();
    EXPECT_EQ(historyReads().size(), 2);
    EXPECT_EQ(historyReads().last().query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(historyReads().last().query.queryItemValue(QStringLiteral("size")), QStringLiteral("10"));
    EXPECT_EQ(pager(), QStringLiteral("< [3] >x"));
    const QList<sync_rows::ExpandableSection*> rows =
        allShown<sync_rows::ExpandableSection>(view, QStringLiteral("batchRow"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(texts(rows[0]->titleBox()).value(1), QStringLiteral("5"));

    // The back arrow leads one page back.
    tap(shown(view, QStringLiteral("pagerBack")));
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 3 && historyIdle(); }));
    flush();
    EXPECT_EQ(pager(), QStringLiteral("< [2] 3 >"));
    EXPECT_EQ(texts(allShown<sync_rows::ExpandableSection>(view, QStringLiteral("batchRow"))[0]->titleBox())
                  .value(1),
              QStringLiteral("15"));
}

// The pictures of both tabs in both languages.
TEST_F(SyncAlertTest, Gallery) {
    addThreeBatches();
    common->pendingSyncOrders = {pending<OrderInitRequestModel>(1, "ORD-1001", 0, 0, "Not synced"),
                                 pending<OrderInitRequestModel>(3, "ORD-1002", 2, 2, "Item 7 unknown"),
                                 pending<OrderInitRequestModel>(4, "ORD-1003", 1, 1, "Sync processing..")};
    common->pendingSyncPayments = {pending<PaymentRequestModel>(1, "ORD-1002", 1, 1, "Sync processing..")};
    common->pendingSyncReturns = {pending<ReturnRequestModel>(1, "RET-0007", 0, 0, "Not synced")};
    for (const char* locale : {"ar_SA", "en_EN"}) {
        useLanguage(locale);
        const QString suffix = QString::fromLatin1(locale).left(2);
        common->tabController->setIndex(0);
        common->isSyncHistoryLoaded = false;
        common->syncHistoryPage = sync_history_model::SyncDataListModel{};
        common->backupOrdersPath = QStringLiteral("/tmp/orders.json");
        OfflineSyncAlert* view = open();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->layoutDirection(), suffix == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        saveGallery(QStringLiteral("sync_pending_") + suffix);
        tap(shown(view, QStringLiteral("historyTab")));
        ASSERT_TRUE(waitUntil([&] { return historyIdle(); }));
        flush();
        auto rows = allShown<sync_rows::ExpandableSection>(view, QStringLiteral("batchRow"));
        ASSERT_EQ(rows.size(), 3);
        tap(rows[2]->titleBox());
        saveGallery(QStringLiteral("sync_history_") + suffix);
        while (dialogs->closeTop()) {
        }
        flush();
    }
}

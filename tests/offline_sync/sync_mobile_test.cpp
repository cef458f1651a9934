// The phone's sync page at 400 by 800 over a till signed in against the test
// backend: how it differs from the desktop dialog (legend and Sync on both
// tabs, the refusals, the pending rows in list order, the history as cards
// with their per-kind marks and the log dialog) and the history read page
// after page as the list reaches its end.

#include "sync_history_fixture.h"

#include "common/components/app_fonts.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_card.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_tab_controller.h"
#include "common/crenn/offline_sync_mobile.h"
#include "common/crenn/sync_alert_mobile.h"
#include "common/crenn/sync_rows.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "utils/languages/app_locale.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include "support/narrow_layout.h"
#include <QWheelEvent>

namespace {

// The widget feedback that also writes down each toast.
class MobileSyncFeedback : public WidgetFeedback {
public:
    using WidgetFeedback::WidgetFeedback;
    void showOKtoast(const OkToast& toast) override {
        if (!toast.isEmpty) okToasts << toast.text;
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

class SyncMobileTest : public SyncHistoryTest {
protected:
    void SetUp() override {
        SyncHistoryTest::SetUp();
        if (HasFatalFailure()) return;
        common->isMobile = true;
        documents = dir.filePath(QStringLiteral("documents"));
        QDir().mkpath(documents);
        OfflineUploadSettings& settings = offlineUploadSettings(*common);
        settings.supportFolder = [this] { return dir.filePath(QStringLiteral("support")); };
        settings.documentsFolder = [this] { return documents; };
        settings.fallbackDelay = std::chrono::milliseconds(60000);
        settings.failureClearDelay = std::chrono::milliseconds(20);
        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        window.resize(400, 800);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.show();
        ViewMetrics::setWindowSizeOverride(window.size());
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        widgets = std::make_unique<MobileSyncFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(widgets.get());
        useLanguage("en_EN");
    }

    void TearDown() override {
        while (dialogs && dialogs->closeTop()) {
        }
        delete page;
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
    // The page as the route shows it, in place of one shown before.
    OfflineSyncAlertMobile* open() {
        delete page;
        page = new OfflineSyncMobile();
        window.layout()->addWidget(page);
        page->show();
        flush();
        return page->view();
    }
    OfflineSyncAlertMobile* view() const { return page ? page->view() : nullptr; }

    template <typename W = QWidget> static W* shown(QWidget* root, const QString& name) {
        if (!root) return nullptr;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root)) return w;
        return nullptr;
    }
    // A region drawn again shows its new content once queued events ran: a
    // redraw announced late (a history load's clearing of the syncing mark)
    // is waited for.
    static QWidget* shownSoon(QWidget* root, const QString& name) {
        QWidget* found = nullptr;
        waitUntil([&] { return (found = shown(root, name)) != nullptr; });
        return found;
    }
    static bool goneSoon(QWidget* root, const QString& name) {
        return waitUntil([&] { return shown(root, name) == nullptr; });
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
    QRect placeOf(QWidget* w) const { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }

    QList<TestBackend::Request> historyReads() const {
        return backend->requestsTo(QStringLiteral("sync/v1/offline/list"));
    }
    QStringList pagesRead() const {
        QStringList out;
        for (const TestBackend::Request& r : historyReads())
            out << r.query.queryItemValue(QStringLiteral("page")) + "/" + r.query.queryItemValue(QStringLiteral("size"));
        return out;
    }
    bool historyIdle() const { return !common->isSyncListLoading && !common->isSyncPageLoading; }
    // The history tab chosen, its first load ended.
    void showHistory() {
        tap(shown(view(), QStringLiteral("historyTab")));
        ASSERT_TRUE(waitUntil([&] { return !historyReads().isEmpty() && historyIdle(); }));
        flush();
    }
    // The syncIds of the cards in the order shown.
    QList<qlonglong> cardIds() const {
        QList<qlonglong> ids;
        for (QWidget* card : allShown(view(), QStringLiteral("batchCard")))
            ids << card->property("syncId").toLongLong();
        return ids;
    }
    static QList<qlonglong> idsDown(qlonglong from, qlonglong to) {
        QList<qlonglong> ids;
        for (qlonglong id = from; id >= to; --id)
            ids << id;
        return ids;
    }
    // Scrolls the history list to its end, as a cashier's drag does.
    void scrollToEnd() {
        QScrollArea* list = view()->historyList();
        ASSERT_TRUE(list);
        QScrollBar* bar = list->verticalScrollBar();
        if (bar->value() == bar->maximum()) bar->setValue(0);
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        flush();
    }
    // A turn of the wheel towards the end over the list.
    void wheelDown() {
        QScrollArea* list = view()->historyList();
        ASSERT_TRUE(list);
        QWidget* port = list->viewport();
        const QPointF at = port->rect().center();
        QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(port, &wheel);
        flush();
    }

    template <typename R>
    static PendingSyncRecord<R> pending(qint64 key, const char* id, qint64 code, const char* status) {
        R r;
        r.displayOrderId = QString::fromLatin1(id);
        r.statusCode = code;
        r.syncCount = code == 0 ? 0 : 1;
        if (status) r.status = QString::fromLatin1(status);
        return {CrennKey(key), r};
    }

    // "kind:icon:colour" of a card's marks.
    static QStringList marks(QWidget* card) {
        QStringList out;
        for (IconView* mark : card->findChildren<IconView*>(QStringLiteral("kindMark")))
            out << QStringLiteral("%1:%2:%3")
                       .arg(mark->property("kind").toString(), mark->iconName(),
                            mark->iconColor().name(QColor::HexArgb).toUpper());
        return out;
    }

    void addBatches(int count) {
        for (int i = 0; i < count; ++i)
            addBatch({{"orderStatus", "SUCCESS"}}, Json::array());
    }

    QString documents;
    QWidget window;
    QPointer<OfflineSyncMobile> page;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<MobileSyncFeedback> widgets;
};

// The page: the app bar over a panel 88% of the window high; the legend
// above a row with Backup at the start and Sync at the end, on both tabs and
// in both reading directions; while syncing the turning mark stands in for
// Sync; the tab labels in the phone's size.
TEST_F(SyncMobileTest, TheLegendAndSyncShowOnBothTabsWithBackupAtTheStart) {
    // The history load's clearing of the syncing mark runs at once, not in
    // the middle of the checks of the mark below.
    common->syncSettledClearDelay = std::chrono::milliseconds(0);
    common->syncFailedClearDelay = std::chrono::milliseconds(0);
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        const bool rtl = QString::fromLatin1(locale) == QLatin1String("ar_SA");
        common->backupOrdersPath = QStringLiteral("/tmp/orders.json");
        common->tabController->setIndex(0);
        OfflineSyncAlertMobile* v = open();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_TRUE(Registry::instance().isRegistered<CommonTabController>());
        QWidget* bar = shown(page.data(), QStringLiteral("appBarMain"));
        QWidget* panel = shown(page.data(), QStringLiteral("syncPanel"));
        ASSERT_TRUE(bar && panel);
        EXPECT_LT(placeOf(bar).bottom(), placeOf(panel).top());
        EXPECT_EQ(panel->height(), int(800 * 0.88));
        EXPECT_EQ(panel->width(), 400);
        for (int tab : {0, 1}) {
            SCOPED_TRACE(tab);
            common->tabController->setIndex(tab);
            flush();
            QWidget* legend = shown(v, QStringLiteral("syncLegend"));
            QWidget* backup = shownSoon(v, QStringLiteral("syncBackup"));
            QWidget* sync = shownSoon(v, QStringLiteral("syncButton"));
            ASSERT_TRUE(legend && backup && sync);
            EXPECT_LT(placeOf(legend).bottom(), placeOf(backup).top());
            // Backup at the start of the line, Sync at its end.
            if (rtl) {
                EXPECT_GT(placeOf(backup).right(), 300);
                EXPECT_LT(placeOf(sync).left(), 100);
            } else {
                EXPECT_LT(placeOf(backup).left(), 100);
                EXPECT_GT(placeOf(sync).right(), 300);
            }
            QStringList chips;
            for (QWidget* chip : legend->findChildren<QWidget*>(QStringLiteral("legendChip")))
                chips << texts(chip);
            EXPECT_EQ(chips, (QStringList{tr("success_label"), tr("error_label"), tr("not_applicable_label"),
                                          tr("partially_completed_label")}));
            // The legend wraps within the panel rather than running past it.
            EXPECT_LE(placeOf(legend).right(), 399);
            EXPECT_GE(placeOf(legend).left(), 0);
        }
        for (const char* name : {"pendingTab", "historyTab"})
            EXPECT_EQ(shown<QPushButton>(v, QString::fromLatin1(name))->property("fontSize").toInt(), 12);
        // The history's first load has ended and redrawn what it announced.
        ASSERT_TRUE(waitUntil([&] { return historyIdle() && DioServices::transfersInFlight() == 0; }));
        flush();
        common->isSyncing = true;
        common->update({QStringLiteral("sync-data")});
        flush();
        EXPECT_TRUE(shownSoon(v, QStringLiteral("syncIndicator")));
        EXPECT_FALSE(shown(v, QStringLiteral("syncButton")));
        common->isSyncing = false;
        common->update({QStringLiteral("sync-data")});
        flush();
        EXPECT_TRUE(shownSoon(v, QStringLiteral("syncButton")));
        EXPECT_TRUE(goneSoon(v, QStringLiteral("syncIndicator")));
        // No Close button and no pager on the phone.
        EXPECT_FALSE(shown(v, QStringLiteral("syncClose")));
        EXPECT_FALSE(shown(v, QStringLiteral("syncPager")));
    }
}

// Sync: offline it says so, with nothing pending it says there are no
// files, and with returns alone pending it uploads, from the history tab
// too; Backup copies without a toast.
TEST_F(SyncMobileTest, SyncRefusesOfflineAndEmptyAndUploadsFromEitherTab) {
    OfflineSyncAlertMobile* v = open();
    const auto uploads = [&] { return backend->requestsTo(QStringLiteral("sync/v1/offline/init")).size(); };
    common->isOnline = false;
    tap(shownSoon(v, QStringLiteral("syncButton")));
    common->isOnline = true;
    tap(shownSoon(v, QStringLiteral("syncButton")));
    EXPECT_EQ(widgets->alertToasts, (QStringList{tr("you_are_offline_label"), tr("no_files_to_sync")}));
    EXPECT_NE(tr("no_files_to_sync"), QStringLiteral("no_files_to_sync"));
    EXPECT_EQ(uploads(), 0);

    storeRecord(QStringLiteral("RETURN"), QStringLiteral("RET-9"), 0);
    runTask(common->generateJsonforTble());
    ASSERT_EQ(common->pendingSyncReturns.size(), 1);
    common->tabController->setIndex(1);
    ASSERT_TRUE(waitUntil([&] { return !historyReads().isEmpty() && historyIdle(); }));
    flush();
    common->orderSyncResultSeen = common->paymentSyncResultSeen = common->returnSyncResultSeen = true;
    tap(shownSoon(v, QStringLiteral("syncButton")));
    EXPECT_FALSE(common->orderSyncResultSeen || common->paymentSyncResultSeen || common->returnSyncResultSeen);
    ASSERT_TRUE(waitUntil([&] { return uploads() == 1 && DioServices::transfersInFlight() == 0; }));
    flush();
    EXPECT_EQ(widgets->alertToasts.size(), 2);
    // The results come back, the history is read again and Sync returns.
    ASSERT_TRUE(waitUntil([&] { return sync_double::resultMessagesPending(*backend) == 0; }));
    ASSERT_TRUE(waitUntil([&] { return !common->isSyncing && historyIdle(); }));
    EXPECT_TRUE(shownSoon(v, QStringLiteral("syncButton")));
    EXPECT_EQ(uploads(), 1);

    const QString source = dir.filePath(QStringLiteral("orders.json"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[]");
    }
    common->backupOrdersPath = source;
    common->update({QStringLiteral("download-file")});
    flush();
    tap(shownSoon(v, QStringLiteral("syncBackup")));
    ASSERT_TRUE(waitUntil([&] { return QDir(documents).entryList(QDir::Files).size() == 1; }));
    flush();
    EXPECT_TRUE(widgets->okToasts.isEmpty());
}

// The pending rows stand in list order without synced records; a sync
// error reads "Sync Error: " and the stored text, in red.
TEST_F(SyncMobileTest, PendingRowsStandInListOrderWithTheSyncErrorText) {
    common->pendingSyncOrders = {pending<OrderInitRequestModel>(1, "ORD-1", 0, "Not synced"),
                                 pending<OrderInitRequestModel>(2, "ORD-2", 3, "done"),
                                 pending<OrderInitRequestModel>(3, "ORD-3", 2, "Item 7 unknown"),
                                 pending<OrderInitRequestModel>(4, "ORD-4", 1, "Sync processing..")};
    common->pendingSyncPayments = {pending<PaymentRequestModel>(1, "PAY-1", 2, nullptr),
                                   pending<PaymentRequestModel>(2, "PAY-2", 0, "Not synced")};
    OfflineSyncAlertMobile* v = open();
    const QList<sync_rows::ExpandableSection*> sections =
        allShown<sync_rows::ExpandableSection>(v, QStringLiteral("pendingSection"));
    ASSERT_EQ(sections.size(), 3);
    tap(sections[1]->titleBox());
    auto rowsOf = [](sync_rows::ExpandableSection* s) {
        QStringList out;
        auto* rows = qobject_cast<sync_rows::PendingRowsView*>(s->body());
        for (int i = 0; rows && i < rows->rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3")
                       .arg(rows->rowTexts(i).value(0), rows->rowTexts(i).value(2),
                            rows->isErrorAt(i) ? QStringLiteral("red") : QStringLiteral("plain"));
        return out;
    };
    EXPECT_EQ(rowsOf(sections[0]), (QStringList{"ORD-1|Not synced|plain", "ORD-3|Sync Error: Item 7 unknown|red",
                                                "ORD-4|Sync processing..|plain"}));
    EXPECT_EQ(rowsOf(sections[1]), (QStringList{"PAY-1|Sync Error: |red", "PAY-2|Not synced|plain"}));
    EXPECT_TRUE(rowsOf(sections[2]).isEmpty());
}

// A history card per batch: its date over its id, the three kinds with a
// mark of the kind's own set beside each, no partial state; a card with
// logs opens them in a dialog that Ok closes, one without opens nothing.
TEST_F(SyncMobileTest, HistoryCardsMarkEachKindByItsOwnSetAndOpenTheirLogs) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> statuses;
        const char* orders;
        const char* payments;
        const char* returns;
    };
    const Case cases[] = {
        // A failed order under a kind reported "SUCCESS" still shows green.
        {{{"orderStatus", "SUCCESS"}, {"paymentStatus", "SUCCESS"}, {"returnStatus", "SUCCESS"}},
         "check_mark:#FF01A87C",
         "check_mark:#FF01A87C",
         "check_mark:#FF01A87C"},
        {{{"orderStatus", "ERROR"}, {"paymentStatus", "ERROR"}, {"returnStatus", "ERROR"}},
         "cancel_circle:#FFD84040",
         "warning_triangle:#FFD84040",
         "warning_triangle:#FFD84040"},
        {{}, "block:#FFED8710", "block_outlined:#FFED8710", "block:#FFED8710"},
        {{{"orderStatus", "PENDING"}, {"paymentStatus", "NOT_COMPLETE"}, {"returnStatus", "OTHER"}},
         "cancel_circle:#FFD84040",
         "warning_triangle:#FFD84040",
         "warning_triangle:#FFD84040"},
    };
    // The first batch carries logs; the double lists the newest first.
    for (const Case& c : cases) {
        Json statuses = Json::object();
        for (const auto& [key, value] : c.statuses)
            statuses[key] = value;
        const bool first = &c == &cases[0];
        Json logs = first ? Json::array({log("ORDER", "D-1", "SUCCESS", "ok"), log("ORDER", "D-2", "ERROR", "bad"),
                                         Json{{"transactionType", "PAYMENT"}}})
                          : Json::array();
        Json& batch = addBatch(statuses, logs);
        batch["syncDateTime"] = "2024-05-01T10:00:00Z";
    }
    OfflineSyncAlertMobile* v = open();
    showHistory();
    const QList<QWidget*> cards = allShown(v, QStringLiteral("batchCard"));
    ASSERT_EQ(cards.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[3 - i];
        SCOPED_TRACE(i);
        EXPECT_EQ(marks(cards[i]), (QStringList{QStringLiteral("orders:") + c.orders,
                                                QStringLiteral("payments:") + c.payments,
                                                QStringLiteral("returns:") + c.returns}));
        EXPECT_EQ(texts(cards[i]), (QStringList{"Wed, 01 May 2024 10:00:00", QString::number(4 - i),
                                                tr("orders_label"), tr("payments_label"), tr("returns_label")}));
        EXPECT_EQ(cards[i]->height(), 100);
        EXPECT_EQ(cards[i]->width(), cards[0]->width());
        if (i > 0) {
            EXPECT_EQ(placeOf(cards[i]).top() - placeOf(cards[i - 1]).bottom() - 1, 10);
        }
    }

    // No logs: nothing opens.
    ASSERT_EQ(dialogs->count(), 0);
    tap(cards[0]);
    EXPECT_EQ(dialogs->count(), 0);
    tap(cards[3]);
    ASSERT_EQ(dialogs->count(), 1);
    QWidget* top = dialogs->topContent();
    ASSERT_TRUE(top);
    QWidget* dialog = top->objectName() == QLatin1String("syncLogDialog")
                          ? top
                          : top->findChild<QWidget*>(QStringLiteral("syncLogDialog"));
    ASSERT_TRUE(dialog);
    CardView* frame = nullptr;
    for (QWidget* w = dialog; w && !frame; w = w->parentWidget())
        frame = qobject_cast<CardView*>(w);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(400 - 100, 800 - 200));
    // The logs in one view, one row each, in the order sent: the id over
    // the type, the status beside them.
    auto* logRows = dialog->findChild<sync_rows::PendingRowsView*>(QStringLiteral("logRows"));
    ASSERT_TRUE(logRows);
    QStringList logs;
    for (int i = 0; i < logRows->rowCount(); ++i)
        logs << logRows->rowTexts(i).join('|').replace(QChar(QChar::LineSeparator), QLatin1Char('/'));
    EXPECT_EQ(logs, (QStringList{"D-1/ORDER||SUCCESS", "D-2/ORDER||ERROR", "/PAYMENT||"}));
    tap(shown(dialog, QStringLiteral("logOk")));
    EXPECT_EQ(dialogs->count(), 0);
}

// Paging at the end of the list: after the first load the first end reads
// page 0 again, the next ends read pages 1 and 2 and add their cards under
// the earlier ones, and past the last page nothing is asked for. While a
// page loads the indicator shows under the list and further ends start
// nothing.
TEST_F(SyncMobileTest, TheEndOfTheListReadsEachPageOnceAndKeepsTheEarlierCards) {
    addBatches(25);
    OfflineSyncAlertMobile* v = open();
    EXPECT_TRUE(shown(v, QStringLiteral("historyTab")));
    sync_double::setHoldHistoryReplies(*backend, true);
    tap(shown(v, QStringLiteral("historyTab")));
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 1; }));
    flush();
    // The first page loads in place of the list.
    EXPECT_TRUE(shown(v, QStringLiteral("historyLoading")));
    EXPECT_FALSE(v->historyList());
    backend->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return historyIdle(); }));
    flush();
    EXPECT_EQ(cardIds(), idsDown(25, 16));
    EXPECT_EQ(common->syncHistoryNextPage, 0);

    // Page 0 again, replacing the cards with the same ten.
    sync_double::setHoldHistoryReplies(*backend, false);
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 2 && historyIdle(); }));
    flush();
    EXPECT_EQ(cardIds(), idsDown(25, 16));
    EXPECT_EQ(common->syncHistoryNextPage, 1);

    // Page 1, held: the cards stay in the upper half with the indicator
    // under them, and more ends at the list's end start nothing.
    sync_double::setHoldHistoryReplies(*backend, true);
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 3; }));
    flush();
    QWidget* more = shown(v, QStringLiteral("pageLoading"));
    ASSERT_TRUE(more);
    ASSERT_TRUE(v->historyList());
    EXPECT_LT(placeOf(v->historyList()).bottom(), placeOf(more).top());
    EXPECT_EQ(cardIds(), idsDown(25, 16));
    wheelDown();
    wheelDown();
    scrollToEnd();
    common->tabController->setIndex(0);
    common->tabController->setIndex(1);
    flush();
    EXPECT_EQ(historyReads().size(), 3);
    sync_double::setHoldHistoryReplies(*backend, false);
    backend->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return historyIdle(); }));
    flush();
    EXPECT_FALSE(shown(v, QStringLiteral("pageLoading")));
    EXPECT_EQ(cardIds(), idsDown(25, 6));

    // The last page, then nothing more.
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 4 && historyIdle(); }));
    flush();
    EXPECT_EQ(cardIds(), idsDown(25, 1));
    scrollToEnd();
    wheelDown();
    flush();
    EXPECT_EQ(pagesRead(), (QStringList{"0/10", "0/10", "1/10", "2/10"}));
    EXPECT_EQ(common->syncHistoryNextPage, 3);
    // Scrolled back up, the first cards are there.
    v->historyList()->verticalScrollBar()->setValue(0);
    flush();
    EXPECT_GE(placeOf(allShown(v, QStringLiteral("batchCard")).first()).top(),
              placeOf(v->historyList()->viewport()).top());

    // A reload of page 0 from elsewhere (a batch result) starts the list
    // again: its ten cards, and the next end reads page 0 in full.
    addBatches(1);
    runTask(common->fetchSyncedList(0, 1));
    flush();
    EXPECT_EQ(cardIds(), QList<qlonglong>{26});
    EXPECT_EQ(common->syncHistoryNextPage, 0);
    scrollToEnd();
    wheelDown();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 6 && historyIdle(); }));
    flush();
    EXPECT_EQ(pagesRead().last(), QStringLiteral("0/10"));
    EXPECT_EQ(cardIds(), idsDown(26, 17));
}

// A page that cannot be read leaves the cards as they were and is asked for
// again at the next end of the list; the page after it then follows.
TEST_F(SyncMobileTest, AnUnreadablePageLeavesTheCardsAndIsAskedForAgain) {
    addBatches(25);
    // The sixth batch from the oldest stands on page 1 (newest first).
    Json& list = sync_double::batches(*backend);
    list[5]["syncId"] = "not a number";
    open();
    showHistory();
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 2 && historyIdle(); }));
    flush();
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 3 && historyIdle(); }));
    flush();
    EXPECT_EQ(cardIds(), idsDown(25, 16));
    EXPECT_EQ(common->syncHistoryNextPage, 1);
    // A failed read too.
    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::ServerError);
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 4 && historyIdle(); }));
    flush();
    EXPECT_EQ(cardIds(), idsDown(25, 16));
    EXPECT_EQ(common->syncHistoryNextPage, 1);

    sync_double::setHistoryFault(*backend, sync_double::HistoryFault::None);
    list[5]["syncId"] = 6;
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 5 && historyIdle(); }));
    flush();
    EXPECT_EQ(pagesRead(), (QStringList{"0/10", "0/10", "1/10", "1/10", "1/10"}));
    EXPECT_EQ(cardIds(), idsDown(25, 6));
}

// Leaving the page on the history tab and coming back shows the history tab
// with the cards loaded before, without a new load; before any history was
// read the history tab is empty.
TEST_F(SyncMobileTest, OpeningAgainShowsTheLastTabAndCardsWithoutALoad) {
    addBatches(15);
    OfflineSyncAlertMobile* v = open();
    EXPECT_TRUE(shown(v, QStringLiteral("pendingPage")));
    showHistory();
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 2 && historyIdle(); }));
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return historyReads().size() == 3 && historyIdle(); }));
    flush();
    ASSERT_EQ(cardIds(), idsDown(15, 1));

    v = open();
    EXPECT_TRUE(shown(v, QStringLiteral("historyPage")));
    EXPECT_FALSE(shown(v, QStringLiteral("pendingPage")));
    EXPECT_EQ(cardIds(), idsDown(15, 1));
    EXPECT_EQ(historyReads().size(), 3);
    // Nothing more to read past the last page.
    scrollToEnd();
    EXPECT_EQ(historyReads().size(), 3);
}

TEST_F(SyncMobileTest, BeforeAnyHistoryTheHistoryTabIsEmpty) {
    common->tabController->setIndex(0);
    OfflineSyncAlertMobile* v = open();
    // The tab shown without the listener's load, as on a first visit.
    auto* stack = v->findChild<QStackedWidget*>(QStringLiteral("syncTabs"));
    ASSERT_TRUE(stack);
    stack->setCurrentIndex(1);
    flush();
    EXPECT_TRUE(shown(v, QStringLiteral("historyEmpty")));
    EXPECT_FALSE(v->historyList());
}

// The pictures of both tabs in both languages.
// In a phone's window of 400 by 700 the sync page's controls can all be
// reached, on both tabs and in both languages.
TEST_F(SyncMobileTest, EveryControlIsReachableOnAPhone) {
    window.setFixedSize(400, 700);
    ViewMetrics::setWindowSizeOverride(QSize(400, 700));
    common->pendingSyncOrders = {pending<OrderInitRequestModel>(1, "ORD-1001", 0, "Not synced")};
    for (const char* locale : {"ar_SA", "en_EN"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        common->tabController->setIndex(0);
        OfflineSyncAlertMobile* v = open();
        ASSERT_TRUE(v);
        flush();
        EXPECT_EQ(unreachableControls(&window), QStringList());
        tap(shown(v, QStringLiteral("historyTab")));
        ASSERT_TRUE(waitUntil([&] { return historyIdle(); }));
        flush();
        EXPECT_EQ(unreachableControls(&window), QStringList());
    }
}

TEST_F(SyncMobileTest, Gallery) {
    addBatch({{"syncDateTime", "2024-05-01T10:00:00Z"},
              {"orderStatus", "SUCCESS"},
              {"paymentStatus", "SUCCESS"},
              {"returnStatus", "SUCCESS"}},
             Json::array({log("ORDER", "D-1", "SUCCESS", "ok"), log("PAYMENT", "P-1", "SUCCESS", "ok")}));
    addBatch({{"syncDateTime", "2024-05-02T09:30:00Z"}, {"orderStatus", "SUCCESS"}}, Json::array());
    addBatch({{"syncDateTime", "2024-05-03T18:05:00Z"}, {"orderStatus", "ERROR"}, {"paymentStatus", "ERROR"}},
             Json::array({log("ORDER", "D-3", "ERROR", "bad item")}));
    common->pendingSyncOrders = {pending<OrderInitRequestModel>(1, "ORD-1001", 0, "Not synced"),
                                 pending<OrderInitRequestModel>(3, "ORD-1002", 2, "Item 7 unknown"),
                                 pending<OrderInitRequestModel>(4, "ORD-1003", 1, "Sync processing..")};
    common->pendingSyncReturns = {pending<ReturnRequestModel>(1, "RET-0007", 0, "Not synced")};
    for (const char* locale : {"ar_SA", "en_EN"}) {
        useLanguage(locale);
        const QString suffix = QString::fromLatin1(locale).left(2);
        common->tabController->setIndex(0);
        common->backupOrdersPath = QStringLiteral("/tmp/orders.json");
        OfflineSyncAlertMobile* v = open();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->layoutDirection(), suffix == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        flush();
        EXPECT_TRUE(window.grab().save(galleryDir() + "/mobile_sync_pending_" + suffix + ".png"));
        tap(shown(v, QStringLiteral("historyTab")));
        ASSERT_TRUE(waitUntil([&] { return !historyReads().isEmpty() && historyIdle(); }));
        flush();
        EXPECT_EQ(allShown(v, QStringLiteral("batchCard")).size(), 3);
        EXPECT_TRUE(window.grab().save(galleryDir() + "/mobile_sync_history_" + suffix + ".png"));
    }
}

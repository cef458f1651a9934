#include "common/crenn/sync_alert_mobile.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/turning_sync_mark.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/sync_rows.h"
#include "common/screens/empty_screen.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>
#include <optional>
#include <utility>

namespace {

constexpr int kMobileHistoryPageSize = 10;
constexpr int kMobileCardHeight = 100;
constexpr int kMobileCardGap = 10;
const char* const kMobileCardKeeperName = "syncCardKeeper";

// Keeps the phone's history cards with the application controller and
// follows every history load the controller announces: its start (page 0 on
// "sync-list", a later page on "page-load") and its end (both tags with no
// load running).
class MobileSyncCardKeeper : public QObject {
public:
    explicit MobileSyncCardKeeper(CommonController* common) : QObject(common), common_(common) {
        setObjectName(QString::fromLatin1(kMobileCardKeeperName));
        memory.cards = common->syncHistoryRows;
        if (common->syncHistoryPage) memory.totalPages = common->syncHistoryPage->totalPages;
        connect(common, &Controller::updated, this, [this](const QStringList& tags) { follow(tags); });
    }

    sync_alert_mobile::CardMemory memory;
    // The page the phone list has just asked for; taken by the load's start.
    std::optional<int> ownRequest;

private:
    struct Load {
        int page = 0;
        bool own = false; // asked for by the phone list
    };

    void follow(const QStringList& tags) {
        const bool listTag = tags.contains(QStringLiteral("sync-list"));
        const bool pageTag = tags.contains(QStringLiteral("page-load"));
        if (!listTag && !pageTag) return;
        if (listTag && pageTag) {
            if (!common_->isSyncListLoading && !common_->isSyncPageLoading) finish();
            return;
        }
        if (listTag && common_->isSyncListLoading)
            running_ = Load{0, ownRequest == 0};
        else if (pageTag && common_->isSyncPageLoading)
            running_ = Load{ownRequest.value_or(-1), ownRequest.has_value()};
        ownRequest.reset();
    }

    void finish() {
        // A load whose start went unseen replaces the cards, as page 0 does.
        const Load load = running_.value_or(Load{});
        running_.reset();
        const auto& page = common_->syncHistoryPage;
        if (!page || !page->content) {
            qWarning("Sync history: no page of batches was read; the cards shown stay as they were");
            // The page asked for is asked for again at the next end of the list.
            if (load.own && common_->syncHistoryNextPage == load.page + 1) common_->syncHistoryNextPage = load.page;
            return;
        }
        memory.totalPages = page->totalPages;
        if (load.own && load.page > 0) {
            memory.cards += *page->content;
            return;
        }
        memory.cards = *page->content;
        ++memory.generation;
        // A reload from elsewhere (after an upload, of one batch or of ten)
        // starts the list again: the next end of the list reads page 0 in
        // full, then the pages after it, so no page is left out between.
        if (!load.own) common_->syncHistoryNextPage = 0;
    }

    CommonController* common_;
    std::optional<Load> running_;
};

MobileSyncCardKeeper* mobileCardKeeper(CommonController* common) {
    if (!common) return nullptr;
    QObject* found = common->findChild<QObject*>(QString::fromLatin1(kMobileCardKeeperName), Qt::FindDirectChildrenOnly);
    if (found) return static_cast<MobileSyncCardKeeper*>(found);
    return new MobileSyncCardKeeper(common);
}

QScrollArea* mobileSyncScroll(QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

TextView* mobileSyncText(const QString& value, int size, int weight, const QString& name, QWidget* parent) {
    TextView* view = sync_rows::text(value, size, weight, QColor(), parent);
    view->setObjectName(name);
    view->setMaxLines(1);
    return view;
}

} // namespace

namespace sync_alert_mobile {

CardMemory* cardMemory(CommonController* common) {
    MobileSyncCardKeeper* keeper = mobileCardKeeper(common);
    return keeper ? &keeper->memory : nullptr;
}

} // namespace sync_alert_mobile

OfflineSyncAlertMobile::OfflineSyncAlertMobile(QWidget* parent)
    : QWidget(parent), common_(registered<CommonController>()) {
    sync_rows::ensureIcons();
    setObjectName(QStringLiteral("OfflineSyncAlertMobile"));
    // Made before any region of the view listens, so that the cards follow
    // a load before the regions draw its end.
    memory_ = sync_alert_mobile::cardMemory(common_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 16, 12, 0);
    column->setSpacing(8);
    column->addWidget(sync_rows::legend(true, this));
    column->addWidget(controlRow());
    TabController* tabs = common_ ? common_->tabController : nullptr;
    const int labelSize = common_ && common_->isMobile ? sync_alert_mobile::mobileStyle : sync_alert_mobile::tabStyle;
    QWidget* bar = sync_rows::tabBar(tabs, labelSize, this);
    bar->setObjectName(QStringLiteral("syncTabBar"));
    column->addWidget(bar);
    auto* stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("syncTabs"));
    stack->addWidget(pendingTab());
    stack->addWidget(historyTab());
    stack->setCurrentIndex(tabs ? tabs->index() : 0);
    if (tabs) connect(tabs, &TabController::indexChanged, stack, &QStackedWidget::setCurrentIndex);
    column->addWidget(stack, 1);
}

QWidget* OfflineSyncAlertMobile::controlRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("syncControlRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new RebuildRegion(
        common_, {QStringLiteral("download-file")}, [this] { return backupButton(); }, row));
    layout->addStretch(1);
    layout->addWidget(new RebuildRegion(
        common_, {QStringLiteral("sync-data")}, [this] { return syncControls(); }, row));
    return row;
}

QWidget* OfflineSyncAlertMobile::backupButton() {
    // On the phone the copy is made without a word.
    return sync_rows::backupButton(common_, false);
}

QWidget* OfflineSyncAlertMobile::syncControls() {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    CommonController* common = common_;
    if (!common) return box;
    if (common->isSyncing) {
        layout->addWidget(new TurningSyncMark(30, box));
        return box;
    }
    layout->addWidget(sync_rows::syncButton(common_, QStringLiteral("no_files_to_sync"), box));
    return box;
}

QWidget* OfflineSyncAlertMobile::pendingTab() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("pendingPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(sync_rows::pendingHeader(page));
    // Built once: its rows follow "sync-data" in place.
    column->addWidget(pendingSections(), 1);
    return page;
}

QWidget* OfflineSyncAlertMobile::pendingSections() {
    QWidget* content = common_ ? sync_rows::pendingSections(common_, false, QStringLiteral("sync_error_label"), openSections_, this)
                               : new QWidget();
    auto* scroll = mobileSyncScroll(content);
    scroll->setObjectName(QStringLiteral("pendingScroll"));
    return scroll;
}

QWidget* OfflineSyncAlertMobile::historyTab() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("historyPage"));
    historyColumn_ = new QVBoxLayout(page);
    historyColumn_->setContentsMargins(0, 4, 0, 0);
    historyColumn_->setSpacing(4);

    auto* loading = new LodingScreen(20, page);
    loading->setObjectName(QStringLiteral("historyLoading"));
    historyLoading_ = loading;
    auto* empty = new EmptyScreen({.height = 200}, page);
    empty->setObjectName(QStringLiteral("historyEmpty"));
    historyEmpty_ = empty;

    auto* cards = new QWidget();
    cards->setObjectName(QStringLiteral("historyCards"));
    cardColumn_ = new QVBoxLayout(cards);
    cardColumn_->setContentsMargins(0, 0, 0, 0);
    cardColumn_->setSpacing(kMobileCardGap);
    cardColumn_->addStretch(1);
    historyScroll_ = mobileSyncScroll(cards);
    historyScroll_->setObjectName(QStringLiteral("historyScroll"));
    historyScroll_->viewport()->installEventFilter(this);
    QScrollBar* bar = historyScroll_->verticalScrollBar();
    // Only the cashier's own scrolling counts: a list that grows or a
    // viewport that changes its height moves the bar without asking for more.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int) {
        if (bar->maximum() > 0 && bar->sliderPosition() >= bar->maximum()) onListEnd();
    });

    auto* more = new LodingScreen(15, page);
    more->setObjectName(QStringLiteral("pageLoading"));
    pageLoading_ = more;

    // While a later page loads the list keeps the upper half and the
    // indicator the lower.
    historyColumn_->addWidget(historyLoading_, 1);
    historyColumn_->addWidget(historyEmpty_, 1);
    historyColumn_->addWidget(historyScroll_, 1);
    historyColumn_->addWidget(pageLoading_, 1);
    onUpdate(common_, {QStringLiteral("sync-list"), QStringLiteral("page-load")}, this, [this] { showHistory(); });
    showHistory();
    return page;
}

void OfflineSyncAlertMobile::showHistory() {
    CommonController* common = common_;
    const bool firstLoading = common && common->isSyncListLoading;
    const bool hasCards = memory_ && !memory_->cards.isEmpty();
    historyLoading_->setVisible(firstLoading);
    historyEmpty_->setVisible(!firstLoading && !hasCards);
    historyScroll_->setVisible(!firstLoading && hasCards);
    pageLoading_->setVisible(!firstLoading && common && common->isSyncPageLoading);
    if (!firstLoading) appendCards();
}

void OfflineSyncAlertMobile::appendCards() {
    if (!memory_) return;
    if (shownGeneration_ != memory_->generation || shownCards_ > memory_->cards.size()) {
        // Replaced: the cards drawn go; the scroll starts at the top again.
        while (cardColumn_->count() > 1) {
            QLayoutItem* item = cardColumn_->takeAt(0);
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        shownCards_ = 0;
        shownGeneration_ = memory_->generation;
    }
    for (; shownCards_ < memory_->cards.size(); ++shownCards_)
        cardColumn_->insertWidget(cardColumn_->count() - 1, batchCard(memory_->cards[shownCards_]));
}

QWidget* OfflineSyncAlertMobile::getExapndableTitles() {
    return historyScroll_ ? historyScroll_->widget() : nullptr;
}

QScrollArea* OfflineSyncAlertMobile::historyList() const {
    return historyScroll_ && historyScroll_->isVisibleTo(const_cast<OfflineSyncAlertMobile*>(this)) ? historyScroll_
                                                                                                     : nullptr;
}

QWidget* OfflineSyncAlertMobile::batchCard(const sync_history_model::Content& batch) {
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("batchCard"));
    card->setProperty("syncId", batch.syncId ? QVariant(qlonglong(*batch.syncId)) : QVariant());
    card->setFill(ThemeColor::Card);
    card->setRadius(8);
    card->setShadows({});
    card->setBorder(AppColors::muted(), 1);
    card->setPadding(Spacing::hv(10, 6));
    card->setFixedHeight(kMobileCardHeight);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    auto* date = mobileSyncText(sync_rows::syncDateCell(batch.syncDateTime), 12, 500, QStringLiteral("batchDate"),
                                card->body());
    date->setMaxLines(2);
    date->setElide(false);
    auto* id = mobileSyncText(batch.syncId ? QString::number(*batch.syncId) : QString(), 13, 700,
                              QStringLiteral("batchId"), card->body());
    auto* dateColumn = new QVBoxLayout();
    dateColumn->setSpacing(4);
    dateColumn->addStretch(1);
    dateColumn->addWidget(date);
    dateColumn->addWidget(id);
    dateColumn->addStretch(1);
    grid->addLayout(dateColumn, 0, 0, 3, 1);
    const QList<std::tuple<QString, const char*, OptText>> kinds = {
        {QStringLiteral("orders"), "orders_label", batch.orderStatus},
        {QStringLiteral("payments"), "payments_label", batch.paymentStatus},
        {QStringLiteral("returns"), "returns_label", batch.returnStatus}};
    for (int row = 0; row < kinds.size(); ++row) {
        const auto& [kind, key, status] = kinds[row];
        auto* label = mobileSyncText(sync_rows::tr(key), 12, 500, QStringLiteral("kindLabel"), card->body());
        label->setElide(false);
        grid->addWidget(label, row, 1);
        grid->addWidget(sync_rows::kindMark(sync_rows::mobileKindLook(kind, status), kind, 20, card->body()), row, 2,
                        Qt::AlignCenter);
    }
    grid->setColumnStretch(0, 1);
    card->bodyLayout()->addLayout(grid);
    // A batch without logs opens nothing.
    if (batch.syncLogs && !batch.syncLogs->isEmpty()) {
        QPointer<OfflineSyncAlertMobile> self(this);
        card->setOnTap([self, kept = sync_rows::keptBatch(batch)] {
            if (self) self->openLogs(*kept);
        });
    }
    return card;
}

void OfflineSyncAlertMobile::openLogs(const sync_history_model::Content& batch) {
    if (!batch.syncLogs || batch.syncLogs->isEmpty()) return;
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("syncLogDialog"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    // The logs drawn by one view, one row each, as the desktop draws them: a
    // batch of a large sync has ten thousand, and a card of widgets per log
    // held the window for some ten seconds after the tap on the batch's card.
    // As on the cards, the id stands over the type (on one line the three
    // do not fit a phone's width), the status at the other side.
    QList<std::array<QString, 3>> texts;
    texts.reserve(batch.syncLogs->size());
    for (const sync_history_model::SyncLogs& log : std::as_const(*batch.syncLogs))
        texts.append({log.displayOrderId.value_or(QString()) + QChar(QChar::LineSeparator) +
                          log.transactionType.value_or(QString()),
                      QString(), log.status.value_or(QString())});
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* logs = new sync_rows::PendingRowsView(QString(), list);
    logs->setObjectName(QStringLiteral("logRows"));
    logs->setPlainRows(texts, {3, 0, 1});
    rows->addWidget(logs);
    rows->addStretch(1);
    auto* scroll = mobileSyncScroll(list);
    scroll->setObjectName(QStringLiteral("logList"));
    column->addWidget(scroll, 1);
    QPointer<QWidget> dialog(content);
    auto* ok = new PrimaryButton({.height = 40,
                                  .text = sync_rows::tr("ok_label"),
                                  .color = AppColors::mainBlue(),
                                  .onClick =
                                      [dialog] {
                                          WidgetFeedback* feedback = WidgetFeedback::current();
                                          DialogHost* host = feedback ? feedback->dialogHost() : nullptr;
                                          if (!host) return;
                                          // The host shows the frame the dialog stands in.
                                          for (QWidget* w = dialog; w; w = w->parentWidget())
                                              if (host->isShowing(w)) {
                                                  host->close(w);
                                                  return;
                                              }
                                      }},
                                 content);
    ok->setObjectName(QStringLiteral("logOk"));
    column->addWidget(ok, 0, Qt::AlignHCenter);
    AlertFrame frame;
    frame.height = ViewMetrics::windowHeight() - 200;
    frame.width = ViewMetrics::windowWidth() - 100;
    frame.tapOutsideCloses = true;
    alert(content, frame);
}

void OfflineSyncAlertMobile::onListEnd() {
    CommonController* common = common_;
    if (!common || !memory_) return;
    // One load at a time: the rows of two loads would mix.
    if (common->isSyncListLoading || common->isSyncPageLoading) return;
    const int next = common->syncHistoryNextPage;
    // Past the last page there is nothing to read; before any page was read
    // only the first one can be asked for.
    if (memory_->totalPages ? next >= *memory_->totalPages : next > 0) return;
    if (MobileSyncCardKeeper* keeper = mobileCardKeeper(common)) keeper->ownRequest = next;
    common->syncHistoryNextPage = next + 1;
    runDetached(common->fetchSyncedList(next, kMobileHistoryPageSize), QStringLiteral("The next sync history page"));
}

bool OfflineSyncAlertMobile::eventFilter(QObject* watched, QEvent* event) {
    // A turn of the wheel towards the end while the list stands at its end
    // (or fits without scrolling) asks for more as a drag there would.
    if (historyScroll_ && watched == historyScroll_->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = historyScroll_->verticalScrollBar();
        if (wheel->angleDelta().y() < 0 && bar->value() == bar->maximum()) onListEnd();
    }
    return QWidget::eventFilter(watched, event);
}

/*
 * Builds the body of the offline sync dialog: a row of actions, a tab bar and a stack with the
 * pending records and the sync history. CommonController holds the data, and regions tied to its
 * update keys rebuild their own part when that key is updated, while the tab controller switches
 * the stack. History rows are put off while the other tab shows, and the logs of a batch until it
 * is opened. The dialog keeps the number of the chosen history page itself and asks the controller
 * to load it.
 */
#include "common/crenn/offline_sync_alert.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/text_view.h"
#include "common/components/turning_sync_mark.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/tab_controller.h"
#include "common/crenn/sync_rows.h"
#include "common/screens/empty_screen.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <array>

namespace {

// Fill of the collapsed history rows with an odd index. The leading byte is the alpha, 0x71 or 113
// of 255, so the background shows through.
const QColor kHistoryRowShade = AppColors::argb(0x716599B0);

// A framed cell of the history's header.
QWidget* syncAlertHeaderCell(const QString& value) {
    auto* cell = sync_rows::text(value, 13, 700);
    cell->setAlignment(Qt::AlignCenter);
    return cell;
}

// Lays the three kinds side by side for both the header and the batch rows. With the width hint
// ignored and equal stretch, each part gets the same share whatever its text, so the marks stand
// under their headings.
QWidget* syncAlertKindsCell(const QList<QWidget*>& parts) {
    auto* cell = new QWidget();
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QWidget* part : parts) {
        part->setParent(cell);
        part->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(part, 1, Qt::AlignCenter);
    }
    return cell;
}

// The room of the expand arrow at the end of a history row.
constexpr int kSyncAlertArrowWidth = 40;

// Without content it is an empty spacer: the header uses it so that its columns end where those of
// the rows do, before the arrow.
QWidget* syncAlertArrowCell(QWidget* content = nullptr) {
    auto* cell = new QWidget();
    cell->setFixedWidth(kSyncAlertArrowWidth);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    if (content) row->addWidget(content, 0, Qt::AlignCenter);
    return cell;
}

// A scroll area as tall as its content asks, up to the usual bound: a plain
// one keeps the first size its content asked for, so a dialog opened before
// its rows arrived (or while they were hidden) kept the pending area at the
// height of the few rows it held then.
class SyncAlertScrollArea : public QScrollArea {
public:
    // Works from the content's present size hint at each call. With a line height of 16 the bound
    // is 576 by 384, so content that asks for 500 by 1000 gets 500 by 384 and scrolls. The 12 by 8
    // lines stand in until a widget is set.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        const int line = fontMetrics().height();
        QSize size(frame, frame);
        size += widget() ? widget()->sizeHint() : QSize(12 * line, 8 * line);
        return size.boundedTo(QSize(36 * line, 24 * line));
    }

protected:
    // The content's layout asks its parent, the viewport, to lay out again
    // when its size hint changed: the area's own hint changed with it.
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::viewportEvent(event);
    }
};

QScrollArea* syncAlertScroll(QWidget* content) {
    auto* scroll = new SyncAlertScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is resized with the viewport, so the rows stretch to the dialog's width and
    // scrolling is offered in the vertical direction alone.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

// The controller may be absent from the registry, so the builders called from here check common_
// before they use it and fall back to empty parts.
OfflineSyncAlert::OfflineSyncAlert(int page, QWidget* parent)
    : QWidget(parent), currentPage(page), common_(registered<CommonController>()) {
    sync_rows::ensureIcons();
    setObjectName(QStringLiteral("offlineSyncAlert"));
    // The content stands 300 less than the window, inside a frame 100 less.
    const int height = ViewMetrics::windowHeight() - 300;
    // A window 900 high gives a limit of 600. One of 300 or less gives zero or a negative number,
    // and then no limit is set, since a maximum height of zero would hide the content.
    if (height > 0) setMaximumHeight(height);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(topRow());
    column->addWidget(tabBar());
    auto* stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("syncTabs"));
    // The stack's order is the tab order, 0 for pending and 1 for history. The tab index is used
    // directly as the stack index, and other methods test for index 1 to detect the history, so
    // the two must change together.
    stack->addWidget(pendingTab());
    stack->addWidget(historyTab());
    TabController* tabs = common_ ? common_->tabController : nullptr;
    // Starts on the tab the controller already holds, because indexChanged is emitted for later
    // changes and not for the present value.
    stack->setCurrentIndex(tabs ? tabs->index() : 0);
    if (tabs) connect(tabs, &TabController::indexChanged, stack, &QStackedWidget::setCurrentIndex);
    column->addWidget(stack, 1);
}

// Puts the title above the view and returns a frame without a parent, which the caller has to
// place. The view becomes a child of the frame, so it is the frame that a dialog shows and that
// closeDialog has to find.
QWidget* OfflineSyncAlert::framed(OfflineSyncAlert* view) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("offlineSyncFrame"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new TitleText({.text = sync_rows::tr("sync_data_label"), .fontSize = 22}, frame);
    title->setObjectName(QStringLiteral("syncTitle"));
    auto* band = new QWidget(frame);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(24, 20, 24, 0);
    bandLayout->addWidget(title, 1);
    column->addWidget(band);
    column->addWidget(view);
    // Takes the spare height, so that the title and the view stay at the top of a taller frame.
    column->addStretch(1);
    return frame;
}

QWidget* OfflineSyncAlert::topRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("syncTopRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch(1);
    // The backup button and the sync controls stand in separate regions, so an update of one key
    // does not rebuild the other's widgets.
    layout->addWidget(new RebuildRegion(
        common_, {QStringLiteral("download-file")}, [this] { return backupButton(); }, row));
    layout->addWidget(new RebuildRegion(
        common_, {QStringLiteral("sync-data")}, [this] { return syncControls(); }, row));
    auto* close = new ImageIconButtonExpanded({.padding = Spacing::h(12),
                                               .text = sync_rows::tr("close_label"),
                                               .isIcon = true,
                                               .icon = QStringLiteral("remove_circle"),
                                               .color = AppColors::dangerRed(),
                                               .textColor = AppColors::white(),
                                               .iconColor = AppColors::white(),
                                               .onClick = [this] { closeDialog(); }},
                                              row);
    close->setObjectName(QStringLiteral("syncClose"));
    layout->addWidget(close);
    return row;
}

QWidget* OfflineSyncAlert::backupButton() {
    return sync_rows::backupButton(common_, true);
}

// On the history tab this gives the legend, with the turning mark beside it during a sync. On the
// pending tab it gives either the mark or the sync button, so no second sync can be started from
// here while one runs. The tab is read at build time: a change of tab shows here at the next
// "sync-data" update.
QWidget* OfflineSyncAlert::syncControls() {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    CommonController* common = common_;
    if (!common) return box;
    const bool history = common->tabController && common->tabController->index() == 1;
    if (history) layout->addWidget(sync_rows::legend(false, box));
    if (common->isSyncing) layout->addWidget(new TurningSyncMark(30, box));
    if (!common->isSyncing && !history)
        layout->addWidget(sync_rows::syncButton(common_, QStringLiteral("no_data_found_label"), box));
    return box;
}

QWidget* OfflineSyncAlert::tabBar() {
    // The tab labels are smaller on the mobile layout.
    const int size = common_ && common_->isMobile ? 12 : 14;
    QWidget* bar = sync_rows::tabBar(common_ ? common_->tabController : nullptr, size, this);
    bar->setObjectName(QStringLiteral("syncTabBar"));
    return bar;
}

QWidget* OfflineSyncAlert::pendingTab() {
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

QWidget* OfflineSyncAlert::pendingSections() {
    // Without a controller an empty widget takes the place of the sections, so the page keeps its
    // layout and its scroll area.
    QWidget* content = common_ ? sync_rows::pendingSections(common_, true, QStringLiteral("error_label"), openSections_, this)
                               : new QWidget();
    auto* scroll = syncAlertScroll(content);
    scroll->setObjectName(QStringLiteral("pendingScroll"));
    return scroll;
}

QWidget* OfflineSyncAlert::historyTab() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("historyPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QWidget* kinds = syncAlertKindsCell({syncAlertHeaderCell(sync_rows::tr("orders_label")),
                                         syncAlertHeaderCell(sync_rows::tr("payments_label")),
                                         syncAlertHeaderCell(sync_rows::tr("returns_label"))});
    // The weights 3, 2 and 4 must match those in batchRow, or the headings drift from their
    // columns. Of 900 pixels left beside the arrow and any gaps, the columns get 300, 200 and 400.
    QWidget* header = sync_rows::cellRow({{syncAlertHeaderCell(sync_rows::tr("sync_date_time_label")), 3},
                                          {syncAlertHeaderCell(sync_rows::tr("sync_id_label")), 2},
                                          {kinds, 4},
                                          {syncAlertArrowCell(), 0}},
                                         page);
    header->setObjectName(QStringLiteral("historyHeader"));
    column->addWidget(header);
    auto* body = new RebuildRegion(
        common_, {QStringLiteral("sync-list")}, [this] { return historyBody(); }, page);
    column->addWidget(body, 1);
    if (TabController* tabs = common_ ? common_->tabController : nullptr)
        connect(tabs, &TabController::indexChanged, body, [this, body](int index) {
            // Builds the rows that historyBody put off. TabController stores its index before it
            // emits, so historyBody already reads 1 here. The constructor connects the stack after
            // this handler, so the rows are in place before the stack turns to the page.
            if (index != 1 || !historyStale_) return;
            historyStale_ = false;
            body->rebuild();
        });
    column->addWidget(
        new RebuildRegion(
            common_, {QStringLiteral("pagination-view")}, [this] { return buildPaginationFooter(); }, page),
        0, Qt::AlignHCenter);
    return page;
}

// The order of the checks matters: a running load hides the rows of the previous page, and the
// empty view is cheap enough to build even for a hidden tab. Only then does the tab decide between
// real rows and a placeholder, which sets historyStale_ so that the tab handler knows a rebuild is
// due.
QWidget* OfflineSyncAlert::historyBody() {
    CommonController* common = common_;
    if (common && common->isSyncListLoading) {
        auto* loading = new LodingScreen(20);
        loading->setObjectName(QStringLiteral("historyLoading"));
        return loading;
    }
    // A failed load leaves an empty page: it shows the empty view too, never
    // an empty table that could pass for a history with nothing in it.
    if (!common || !common->syncHistoryPage || common->syncHistoryRows.isEmpty()) {
        auto* empty = new EmptyScreen({.height = 200});
        empty->setObjectName(QStringLiteral("historyEmpty"));
        return empty;
    }
    // Each load of the history (one after every upload) would build its
    // rows again: while the pending tab shows, they wait for the history tab.
    if (common->tabController && common->tabController->index() != 1) {
        historyStale_ = true;
        auto* waiting = new QWidget();
        waiting->setObjectName(QStringLiteral("historyNotShown"));
        return waiting;
    }
    historyStale_ = false;
    auto* scroll = syncAlertScroll(getExapndableTitles());
    scroll->setObjectName(QStringLiteral("historyScroll"));
    return scroll;
}

QWidget* OfflineSyncAlert::getExapndableTitles() {
    auto* rows = new QWidget();
    rows->setObjectName(QStringLiteral("historyRows"));
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    if (common_)
        for (int i = 0; i < common_->syncHistoryRows.size(); ++i)
            column->addWidget(batchRow(i));
    // Takes the spare height, so a few rows stay at the top instead of spreading over the page.
    column->addStretch(1);
    return rows;
}

QWidget* OfflineSyncAlert::batchRow(int index) {
    // This reference points into the controller's list and is good for the time of the build. A
    // later load replaces the rows, so no callback set up below may keep it.
    sync_history_model::Content& batch = common_->syncHistoryRows[index];
    // Written into the batch held by the controller, so that it lasts until
    // the rows are loaded again.
    sync_rows::applyPartialResults(batch);
    // Copied after applyPartialResults, so the marks show whatever it wrote into the batch. The
    // order of orders, payments and returns has to match the headings in historyTab.
    const QList<QPair<QString, OptText>> kinds = {{QStringLiteral("orders"), batch.orderStatus},
                                                  {QStringLiteral("payments"), batch.paymentStatus},
                                                  {QStringLiteral("returns"), batch.returnStatus}};
    QList<QWidget*> marks;
    for (const auto& [kind, status] : kinds)
        marks << sync_rows::kindMark(sync_rows::desktopKindLook(status), kind, 22);
    auto* date = sync_rows::text(sync_rows::syncDateCell(batch.syncDateTime), 13, 500);
    date->setObjectName(QStringLiteral("batchDate"));
    date->setAlignment(Qt::AlignCenter);
    auto* id = sync_rows::text(batch.syncId ? QString::number(*batch.syncId) : QString(), 13, 500);
    id->setObjectName(QStringLiteral("batchId"));
    id->setAlignment(Qt::AlignCenter);
    auto* title = sync_rows::cellRow({{date, 3}, {id, 2}, {syncAlertKindsCell(marks), 4}}, nullptr);
    title->layout()->setContentsMargins(0, 0, 0, 0);
    // The logs are laid out when the batch is first opened: a page of ten
    // batches of a thousand logs each would otherwise be built at every load.
    QPointer<OfflineSyncAlert> self(this);
    // Runs when the section asks for its content, perhaps long after this method. It therefore
    // holds the result of keptBatch instead of the reference into the list, and gives no content
    // if the dialog is gone by then.
    auto makeLogs = [self, logs = sync_rows::keptBatch(batch)] {
        return self ? self->generateExantionChildren(*logs) : nullptr;
    };
    auto* section = new sync_rows::ExpandableSection(title, std::function<QWidget*()>(makeLogs), false);
    section->setObjectName(QStringLiteral("batchRow"));
    // A missing id passes an invalid QVariant, which leaves the property unset, so a batch without
    // an id cannot be mistaken for one with id 0.
    section->setProperty("syncId", batch.syncId ? QVariant(qlonglong(*batch.syncId)) : QVariant());
    auto* header = qobject_cast<BoxView*>(section->titleBox());
    // Rows 0, 2, 4 take the primary colour and rows 1, 3, 5 the shade. The colours are read once
    // and copied into the handler below, so a change of theme reaches a row when it is built
    // again.
    const QColor collapsed = index % 2 == 0 ? AppTheme::instance().current().primary : kHistoryRowShade;
    const QColor expanded = AppTheme::instance().current().expansionTileBackground;
    if (header) {
        header->setFill(collapsed);
        // The header is the context object of the connection, so the handler goes away with it and
        // cannot run on a deleted box.
        connect(section, &sync_rows::ExpandableSection::expandedChanged, header,
                [header, collapsed, expanded](bool open) { header->setFill(open ? expanded : collapsed); });
    }
    return section;
}

// Returns null for a batch without logs, and makeLogs passes that on to the section. The texts are
// copied out of the batch, so the rows do not depend on it after the return.
QWidget* OfflineSyncAlert::generateExantionChildren(const sync_history_model::Content& batch) {
    if (!batch.syncLogs || batch.syncLogs->isEmpty()) return nullptr;
    auto* rows = new QWidget();
    rows->setObjectName(QStringLiteral("batchLogs"));
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);
    QWidget* header = sync_rows::cellRow({{sync_rows::text(sync_rows::tr("order_id_label"), 13, 700), 2},
                                          {sync_rows::text(sync_rows::tr("type_label"), 13, 700), 1},
                                          {sync_rows::text(sync_rows::tr("status_label"), 13, 700), 2}},
                                         rows);
    header->setObjectName(QStringLiteral("logHeader"));
    column->addWidget(header);
    // The logs drawn by one view, as the pending rows are: a batch of ten
    // thousand records has as many logs, and a row of widgets each held the
    // window for seconds as the batch opened.
    QList<std::array<QString, 3>> texts;
    // Each entry holds the order id, the type and the status, in the order of the headings above.
    // An absent value becomes an empty text, so the columns do not shift.
    texts.reserve(batch.syncLogs->size());
    for (const sync_history_model::SyncLogs& log : *batch.syncLogs)
        texts.append({log.displayOrderId.value_or(QString()), log.transactionType.value_or(QString()),
                      log.status.value_or(QString())});
    auto* logs = new sync_rows::PendingRowsView(QString(), rows);
    logs->setObjectName(QStringLiteral("logRows"));
    // The same weights as in the header above: of 500 pixels the columns get 200, 100 and 200.
    logs->setPlainRows(texts, {2, 1, 2});
    column->addWidget(logs);
    return rows;
}

QWidget* OfflineSyncAlert::buildPaginationFooter() {
    auto* pager = new QWidget();
    pager->setObjectName(QStringLiteral("syncPager"));
    auto* row = new QHBoxLayout(pager);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    CommonController* common = common_;
    // With no page loaded, or one without totalPages, the total is 0, and pagerItems decides what
    // to show for that.
    const int total =
        common && common->syncHistoryPage ? int(common->syncHistoryPage->totalPages.value_or(0)) : 0;
    for (const sync_rows::PagerItem& item : sync_rows::pagerItems(currentPage, total)) {
        using K = sync_rows::PagerItem::Kind;
        if (item.kind == K::Page) {
            row->addWidget(buildPageButton(item.page));
        } else if (item.kind == K::Gap) {
            auto* gap = sync_rows::text(QStringLiteral("..."), 14, 600);
            gap->setObjectName(QStringLiteral("pagerGap"));
            row->addWidget(gap);
        } else {
            const bool back = item.kind == K::Back;
            auto* arrow = new BoxView(pager);
            arrow->setObjectName(back ? QStringLiteral("pagerBack") : QStringLiteral("pagerForward"));
            arrow->setShadows({});
            arrow->setFill(QColor(Qt::transparent));
            arrow->setBoxSize(32, 32);
            const QColor colour = item.enabled ? AppTheme::instance().current().icon : AppColors::muted();
            arrow->bodyLayout()->addWidget(
                new IconView(back ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 24,
                             colour, arrow->body()),
                0, Qt::AlignCenter);
            arrow->setEnabled(item.enabled);
            // A disabled arrow gets the muted colour and no tap handler, so it keeps its place in
            // the row but cannot ask for a page beyond the ends.
            if (item.enabled) {
                // Copied because item refers to an element of the loop's list, which is gone by
                // the time the arrow is tapped.
                const int target = item.page;
                arrow->setOnTap([this, target] { onPageChanged(target); });
            }
            row->addWidget(arrow);
        }
    }
    return pager;
}

// Pages count from 0 in the code and from 1 on screen, so page 0 is labelled "1". The property and
// the tap handler keep the number that counts from 0.
QWidget* OfflineSyncAlert::buildPageButton(int page) {
    const bool current = page == currentPage;
    auto* button = new BoxView();
    button->setObjectName(QStringLiteral("pageButton"));
    button->setProperty("page", page);
    button->setProperty("current", current);
    button->setShadows({});
    button->setRadius(4);
    button->setFill(current ? AppColors::mainBlue() : AppColors::muted());
    button->setPadding(Spacing::hv(10, 4));
    auto* label = sync_rows::text(QString::number(page + 1), 13, 600, AppColors::white(), button->body());
    label->setObjectName(QStringLiteral("pageNumber"));
    label->setMaxLines(1);
    label->setElide(false);
    button->bodyLayout()->addWidget(label, 0, Qt::AlignCenter);
    // Set on the current page's button too, where a tap loads the same page again.
    button->setOnTap([this, page] { onPageChanged(page); });
    return button;
}

void OfflineSyncAlert::onPageChanged(int page) {
    CommonController* common = common_;
    if (!common || page < 0) return;
    // A load that runs already decides the rows: a second one now would mix
    // two pages.
    if (common->isSyncListLoading || common->isSyncPageLoading) return;
    // Stored before the update, because the footer is rebuilt from currentPage: the highlight
    // moves at the tap and does not wait for the rows. The load is then started without being
    // awaited, so this method returns while it runs.
    currentPage = page;
    common->update({QStringLiteral("pagination-view")});
    runDetached(common->fetchSyncedList(page), QStringLiteral("The sync history page"));
}

// The dialog host knows the widget it was given, which can be an outer frame instead of this view.
// The loop therefore climbs from the view through its parents and closes the first one the host is
// showing; if there is none, nothing happens.
void OfflineSyncAlert::closeDialog() {
    WidgetFeedback* feedback = WidgetFeedback::current();
    DialogHost* host = feedback ? feedback->dialogHost() : nullptr;
    if (!host) return;
    for (QWidget* w = this; w; w = w->parentWidget())
        if (host->isShowing(w)) {
            // The return follows at once, since closing may destroy this view together with its
            // frame, and w must not be used again.
            host->close(w);
            return;
        }
}

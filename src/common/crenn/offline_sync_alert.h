#pragma once

#include "common/crenn/crenn_models/sync_history_model.h"

#include <QPointer>
#include <QWidget>
#include <array>

class CommonController;

// The desktop window onto the offline sync: the records waiting for upload
// with Sync and Backup on the first tab, the backend's history of uploaded
// batches with its pager on the second. It only reads the sync state of the
// application controller and calls its operations; each region is drawn
// again when the controller announces its tag.
class OfflineSyncAlert : public QWidget {
    Q_OBJECT
public:
    explicit OfflineSyncAlert(int currentPage = 0, QWidget* parent = nullptr);
    // What the dialog frame shows: the dialog's name at its top, then the
    // view, which stands 300 less than the window inside a frame 100 less.
    static QWidget* framed(OfflineSyncAlert* view);

    // The zero-based index of the history page shown.
    int currentPage = 0;

    // The pager, drawn again on "pagination-view".
    QWidget* buildPaginationFooter();
    QWidget* buildPageButton(int page);
    // Shows page and starts its load; ignored while a history load runs, so
    // the rows shown are always one page's.
    void onPageChanged(int page);
    // One expandable row per batch of the history, in list order.
    QWidget* getExapndableTitles();
    // The log rows under an expanded batch; none for a batch without logs.
    QWidget* generateExantionChildren(const sync_history_model::Content& batch);

private:
    QWidget* topRow();
    QWidget* syncControls();
    QWidget* backupButton();
    QWidget* tabBar();
    QWidget* pendingTab();
    QWidget* pendingSections();
    QWidget* historyTab();
    QWidget* historyBody();
    QWidget* batchRow(int index);
    void closeDialog();

    QPointer<CommonController> common_;
    // The history's rows were not built while the pending tab showed: they
    // are built when the history tab is opened.
    bool historyStale_ = false;
    // Which pending sections are open; the orders open at first.
    std::array<bool, 3> openSections_{true, false, false};
};

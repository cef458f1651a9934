#pragma once

#include "common/crenn/crenn_models/sync_history_model.h"

#include <QPointer>
#include <QWidget>
#include <array>

class CommonController;
class QScrollArea;
class QVBoxLayout;

namespace sync_alert_mobile {

// The text sizes of the tab labels: the desktop's, and the phone's.
constexpr int tabStyle = 14;
constexpr int mobileStyle = 12;

// The history cards the phone page has shown so far, kept with the
// application controller so that a later visit finds them: a load of page 0
// replaces them, a later page is appended, a failed load leaves them.
struct CardMemory {
    QList<sync_history_model::Content> cards;
    // The page count of the last page read; none before one was read.
    OptInt totalPages;
    // Bumped whenever the cards are replaced rather than added to.
    int generation = 0;
};
// The memory of the controller, made on the first call.
CardMemory* cardMemory(CommonController* common);

} // namespace sync_alert_mobile

// The phone's view onto the offline sync: the legend and a row of Backup,
// the turning mark and Sync over the two tabs of the desktop dialog; the
// history as cards, loaded page after page as the list is scrolled to its
// end. It only reads the sync state of the application controller and calls
// its operations.
class OfflineSyncAlertMobile : public QWidget {
    Q_OBJECT
public:
    explicit OfflineSyncAlertMobile(QWidget* parent = nullptr);

    // One card per batch loaded so far, in list order.
    QWidget* getExapndableTitles();
    // The history list's scroll area; none while the list is not shown.
    QScrollArea* historyList() const;
    // The list reached its end: asks for the next page unless a history load
    // runs or the last page has been read.
    void onListEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* controlRow();
    QWidget* backupButton();
    QWidget* syncControls();
    QWidget* pendingTab();
    QWidget* pendingSections();
    QWidget* historyTab();
    void showHistory();
    void appendCards();
    QWidget* batchCard(const sync_history_model::Content& batch);
    void openLogs(const sync_history_model::Content& batch);

    QPointer<CommonController> common_;
    sync_alert_mobile::CardMemory* memory_ = nullptr;
    QVBoxLayout* historyColumn_ = nullptr;
    QWidget* historyLoading_ = nullptr;
    QWidget* historyEmpty_ = nullptr;
    QScrollArea* historyScroll_ = nullptr;
    QVBoxLayout* cardColumn_ = nullptr;
    QWidget* pageLoading_ = nullptr;
    int shownCards_ = 0;
    int shownGeneration_ = -1;
    std::array<bool, 3> openSections_{true, false, false};
};

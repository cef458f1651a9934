#pragma once

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_models/sync_history_model.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <algorithm>
#include <array>
#include <qcorotask.h>

class TabController;
class TextView;

// The pieces the desktop sync dialog and the phone sync page share: what a
// pending record's row says, how a batch's date and per-kind results read,
// the legend, the pager's buttons and the small views they are drawn with.
namespace sync_rows {

// What a pending row shows of one stored offline record.
struct PendingLine {
    QString displayOrderId;
    qint64 syncCount = 0;
    OptText status;
    qint64 statusCode = 0;
};

// The rows of one pending list: synced records (code 3) left out, in list
// order or reversed.
template <typename R>
QList<PendingLine> pendingLines(const QList<PendingSyncRecord<R>>& list, bool reversed) {
    QList<PendingLine> lines;
    for (const PendingSyncRecord<R>& entry : list) {
        const R& r = entry.record;
        const qint64 code = r.statusCode.value_or(0);
        if (code == 3) continue;
        lines << PendingLine{r.displayOrderId.value_or(QString()), r.syncCount.value_or(0), r.status, code};
    }
    if (reversed) std::reverse(lines.begin(), lines.end());
    return lines;
}
// The pending list of a kind ("orders", "payments", "return"; any other kind
// lists the orders).
QList<PendingLine> pendingLinesOf(const CommonController& common, const QString& kind, bool reversed);

// A pending row's status cell: for a sync error (code 2) the translated
// errorKey, ": " and the stored text, in red; else the stored text. The
// tooltip is the stored text alone.
struct StatusCell {
    QString text;
    QString tooltip;
    bool isError = false;
};
StatusCell statusCell(const PendingLine& line, const QString& errorKey);

// A batch's date cell: its date-time (a text without a zone taken in
// localZone) in UTC, in the RFC 1123 form without its " GMT"; empty for a
// batch without a date or with one that is not a date-time.
QString syncDateCell(const OptText& syncDateTime, const QTimeZone& localZone = QTimeZone::systemTimeZone());

// Whether a batch's status of a kind says the batch holds none of it:
// absent, or sent empty.
bool kindAbsent(const OptText& status);

// A kind whose batch status is present and not "ERROR" but one of whose
// records failed becomes "NOT_COMPLETE", written into the batch.
void applyPartialResults(sync_history_model::Content& batch);

// How a kind's result of a batch is drawn.
struct KindLook {
    QString icon;
    QColor colour;
    QString legendKey;
};
// The desktop set, one for every kind: absent (or empty), "SUCCESS",
// "NOT_COMPLETE", anything else.
KindLook desktopKindLook(const OptText& status);
// The phone set, per kind ("orders", "payments", "returns"); no partial state.
KindLook mobileKindLook(const QString& kind, const OptText& status);

// The looks of the legend's four chips, in order.
QList<KindLook> legendLooks();

// One place of the pager's row.
struct PagerItem {
    enum class Kind { Back, Page, Gap, Forward };
    Kind kind = Kind::Page;
    int page = 0;         // where a tap leads (arrows) or the page (buttons)
    bool enabled = true;  // arrows only
    bool current = false; // buttons only
};
// The pager for page p of total pages (0 when not known).
QList<PagerItem> pagerItems(int p, int total);

// --- views ---

// A text in a size, weight and colour (an invalid colour: the theme's).
TextView* text(const QString& value, int size, int weight, const QColor& colour = QColor(),
               QWidget* parent = nullptr);
QString tr(const char* key);
// A kind's result mark, named "kindMark" with the kind as its "kind".
QWidget* kindMark(const KindLook& look, const QString& kind, int size, QWidget* parent = nullptr);
// The four chips of the legend, named "syncLegend"; wrapping onto more lines
// when it does not fit.
QWidget* legend(bool wrap, QWidget* parent = nullptr);
// A row of cells sharing the width by their stretch factors.
QWidget* cellRow(const QList<QPair<QWidget*, int>>& cells, QWidget* parent = nullptr);
// One pending record's row, named "pendingRow", shaded by its index.
QWidget* pendingRow(const PendingLine& line, int index, const QString& errorKey, QWidget* parent = nullptr);
// The header over the pending rows: "order_id_label", "sync_count_label",
// "status_label", 0.5 : 0.3 : 1.
QWidget* pendingHeader(QWidget* parent = nullptr);

// A title that shows or hides its body when tapped.
class ExpandableSection : public QWidget {
    Q_OBJECT
public:
    ExpandableSection(QWidget* title, QWidget* body, bool expanded, QWidget* parent = nullptr);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!expanded_); }
    QWidget* titleBox() const { return title_; }
    QWidget* body() const { return body_; }

signals:
    void expandedChanged(bool expanded);

private:
    QWidget* title_;
    QWidget* body_;
    QWidget* arrow_;
    bool expanded_;
};

// The pending tab's three folding sections (orders, payments, returns), each
// with its records' rows (reversed as pendingLinesOf reads it). open holds
// which sections are unfolded and follows the cashier's taps while context
// lives.
QWidget* pendingSections(const CommonController& common, bool reversed, const QString& errorKey,
                         std::array<bool, 3>& open, QObject* context);

// The two tabs, "files_to_upload_label" and "sync_history_label", bound to
// the tab controller, their labels in the size given; named "pendingTab" and
// "historyTab".
QWidget* tabBar(TabController* tabs, int labelSize, QWidget* parent = nullptr);

// The Sync action: refused offline ("you_are_offline_label") and with
// nothing pending (nothingPendingKey), else the seen flags cleared and the
// upload made. A tap while an upload start of either sync view runs is
// ignored.
QCoro::Task<> syncTap(QPointer<CommonController> common, QString nothingPendingKey);
// The Backup action: copies the offered files; with sayDone, tells whether
// the copy was made. A tap while a copy runs is ignored.
QCoro::Task<> backupTap(QPointer<CommonController> common, bool sayDone);

// The Backup button, named "syncBackup", in a box of its own that stays empty
// while no copy is offered; sayDone as for backupTap.
QWidget* backupButton(QPointer<CommonController> common, bool sayDone);
// The Sync button, named "syncButton"; nothingPendingKey as for syncTap.
QWidget* syncButton(QPointer<CommonController> common, const QString& nothingPendingKey, QWidget* parent = nullptr);

// Makes the sync views' glyphs (slashed and crossed circles, up and down
// arrows, the minus in a circle) available to AppIcons.
void ensureIcons();

} // namespace sync_rows

#pragma once

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_models/sync_history_model.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QFont>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <qcorotask.h>

class QTimer;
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
    bool operator==(const PendingLine&) const = default;
};

// The rows of one pending list: synced records (code 3) left out, in list
// order or reversed.
template <typename R>
QList<PendingLine> pendingLines(const QList<PendingSyncRecord<R>>& list, bool reversed) {
    QList<PendingLine> lines;
    lines.reserve(list.size());
    const qsizetype count = list.size();
    for (qsizetype n = 0; n < count; ++n) {
        const R& r = list[reversed ? count - 1 - n : n].record();
        const qint64 code = r.statusCode.value_or(0);
        if (code == 3) continue;
        // Made in place: ten thousand lines are read as the dialog opens.
        lines.emplaceBack(r.displayOrderId.value_or(QString()), r.syncCount.value_or(0), r.status, code);
    }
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

// A batch as a view keeps it to draw its logs later, let go on a worker
// once the view is gone: the view is often the last holder of a large
// sync's ten thousand logs, and freeing them held the window as the history
// was drawn again.
std::shared_ptr<const sync_history_model::Content> keptBatch(const sync_history_model::Content& batch);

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
// The header over the pending rows: "order_id_label", "sync_count_label",
// "status_label", 0.5 : 0.3 : 1.
QWidget* pendingHeader(QWidget* parent = nullptr);

// A title that shows or hides its body when tapped.
class ExpandableSection : public QWidget {
    Q_OBJECT
public:
    ExpandableSection(QWidget* title, QWidget* body, bool expanded, QWidget* parent = nullptr);
    // The body made by makeBody when the section first opens (none when it
    // gives null): a history of a thousand logs per batch is only built for
    // the batch the cashier opens.
    ExpandableSection(QWidget* title, std::function<QWidget*()> makeBody, bool expanded, QWidget* parent = nullptr);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!expanded_); }
    QWidget* titleBox() const { return title_; }
    QWidget* body() const { return body_; }

signals:
    void expandedChanged(bool expanded);

private:
    void adoptBody();
    QWidget* title_;
    QWidget* body_;
    std::function<QWidget*()> makeBody_;
    QWidget* arrow_;
    bool expanded_;
};

// The rows of one pending list, drawn by one view: a sync of a thousand
// records announces its progress hundreds of times, and a row of its own
// widgets per record, built and laid out again at each announcement, held
// the window for seconds. The rows are kept by their place and texts: new
// lines are compared with the shown ones, only new or changed rows are
// measured, and only what is on screen is drawn. Measuring a row whose texts
// have to be shaped costs tens of microseconds (ten thousand records refused
// with reasons of their own held the opening for seconds): each measuring
// pass shapes a bounded number of texts, the rows it leaves count as tall as
// the rows measured so far, the rows drawn are always measured first, and
// the rest are measured in short turns of the event loop; a pass also
// measures a bounded number of rows besides the ones drawn (a layout asks the
// height at several widths as a dialog opens over ten thousand records). Each
// row shows the record's
// id, sync count and status cell (see statusCell) at 0.5 : 0.3 : 1 of the
// width on at most two lines each, shaded by its index, the status text's
// tooltip on the status cell. Named "pendingRows".
class PendingRowsView : public QWidget {
    Q_OBJECT
public:
    explicit PendingRowsView(const QString& errorKey, QWidget* parent = nullptr);
    void setLines(QList<PendingLine> lines);
    // Rows of three plain texts each (no error word, none in red, no shade),
    // their cells at stretch: a batch's ten thousand logs, a row of widgets
    // each, held the window for seconds as the batch opened.
    void setPlainRows(const QList<std::array<QString, 3>>& rows, const std::array<int, 3>& stretch);

    int rowCount() const { return int(rows_.size()); }
    // What row i shows: its id, count and status texts; whether the status
    // is drawn in red; its status tooltip; its shade.
    QStringList rowTexts(int i) const;
    bool isErrorAt(int i) const;
    QString tooltipAt(int i) const;
    QColor shadeAt(int i) const;
    // Where row i stands in the view, and its cell n (0 id, 1 count, 2
    // status) within it; the font its texts are drawn in.
    QRect rowRect(int i) const;
    QRect cellRect(int i, int n) const;
    QFont textFont() const { return font_; }
    // Rows measured since the view was made (what an update costs).
    qint64 rowsMeasured() const { return measured_; }
    // Rows whose height at the view's width is still an estimate.
    int rowsEstimated() const { return unknown_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Row {
        PendingLine line;
        QString status; // as statusCell's text
        QString count;
        int height = 0; // at measuredWidth_; 0: not measured
        mutable int otherHeight = 0; // at otherWidth_; 0: not measured
    };
    struct Columns {
        QRect cells[3];
    };
    Columns columns(int width, int top, int height) const;
    // A row's height at a width; 0 when a text would have to be shaped and
    // shapes (when given) has none left. Each text shaped takes one.
    int measure(const Row& row, int width, int* shapes = nullptr) const;
    // The lines a cell's text takes at a width (at most two); 0 as for
    // measure.
    int cellLines(const QString& text, int width, int* shapes) const;
    // Measures the rows not measured at width (within the pass's shaping
    // budget) and places them one under the other, the others at the
    // estimate; true when the total height changed.
    bool place(int width);
    // Lays the rows out again from their heights (the estimate where none).
    void restack();
    // Measures the rows that meet the band from top to bottom; true when a
    // height differed from its estimate.
    bool measureBand(int top, int bottom);
    // One turn of measuring the rows left to estimates, at both widths.
    void fillTurn();
    void scheduleFill() const;
    // The height a row not measured yet counts for: the mean of the rows
    // measured at the view's width, else one line's.
    int estimate() const;
    int oneLineHeight() const;
    // The rows a measuring pass measures at most (besides the ones drawn).
    int rowsPerPass() const;
    // Row i's height as laid out (measured, else the estimate).
    int rowHeight(int i) const;
    int rowAt(int y) const;
    void restyle();

    QString errorKey_;
    // The cells' shares of the width; rows shaded by their index.
    std::array<int, 3> stretch_;
    bool shaded_ = true;
    // The error word and its ": " the rows were made with.
    QString errorPrefix_;
    QFont font_;
    QColor plain_;
    int lineHeight_ = 0;
    std::vector<Row> rows_;
    std::vector<int> tops_;
    int total_ = 0;
    int measuredWidth_ = -1;
    // Rows not measured at measuredWidth_, and the sum and count of those
    // measured (their mean is the others' estimate).
    int unknown_ = 0;
    qint64 knownSum_ = 0;
    int knownCount_ = 0;
    // Some row is not measured at otherWidth_.
    mutable bool otherUnknown_ = false;
    // Rows are left to measure once the view is drawn; a height measured
    // since the layout last asked; the turns taken.
    mutable bool fillWanted_ = false;
    bool geometryDue_ = false;
    int fillTurns_ = 0;
    QTimer* fill_ = nullptr;
    // The last width other than the view's own that a height was asked for
    // (a layout asks at its own widths); each row keeps its height there too,
    // so that an update measures only its new rows at both.
    mutable int otherWidth_ = -1;
    mutable qint64 measured_ = 0;
    // The advances of the printable Latin letters in font_, and the lines
    // of the texts that had to be shaped, by width and text.
    std::array<qreal, 128> asciiAdvance_{};
    mutable QHash<QPair<int, QString>, int> shapedLines_;
};

// The pending tab's three folding sections (orders, payments, returns), each
// with its records' rows (reversed as pendingLinesOf reads it). open holds
// which sections are unfolded and follows the cashier's taps while context
// lives. The sections stay; on "sync-data" each one's rows are brought up to
// date in place.
QWidget* pendingSections(CommonController* common, bool reversed, const QString& errorKey,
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

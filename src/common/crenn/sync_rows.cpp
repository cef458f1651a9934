#include "common/crenn/sync_rows.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/flow_layout.h"
#include "common/components/text_view.h"
#include "common/controllers/tab_controller.h"
#include "common/crenn/offline_upload.h"
#include "common/services/feedback_routines.h"
#include "platform/translator.h"
#include "utils/background_pool.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>
#include <QHelpEvent>
#include <QMultiHash>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

static void initSyncScreenResources() {
    Q_INIT_RESOURCE(sync_screens);
}

namespace sync_rows {

namespace {

const QColor kSyncRed = AppColors::argb(0xFFD84040);
const QColor kSyncGreen = AppColors::argb(0xFF01A87C);
const QColor kSyncOrange = AppColors::argb(0xFFED8710);
const QColor kSyncAmber = AppColors::argb(0xFFFFC107);
// The two shades pending rows alternate between.
const QColor kPendingShadeA = AppColors::argb(0x14869EB5);
const QColor kPendingShadeB = AppColors::argb(0x00000000);

// A tap whose own call still runs is ignored: one upload start and one
// backup copy at a time, whichever sync view asked for it. The marks stand
// on the controller the call runs for, so they go with it.
constexpr const char* kSyncRowsSyncRunning = "syncViewsUploadRunning";
constexpr const char* kSyncRowsBackupRunning = "syncViewsBackupRunning";

struct SyncRowsTapRelease {
    QPointer<CommonController> common;
    const char* mark;
    bool released = false;
    // Once: a later tap may have taken the mark meanwhile.
    void now() {
        if (!released && common) common->setProperty(mark, false);
        released = true;
    }
    ~SyncRowsTapRelease() { now(); }
};

bool syncRowsTake(CommonController& common, const char* mark) {
    if (common.property(mark).toBool()) return false;
    common.setProperty(mark, true);
    return true;
}

// The ISO form of a date-time as the backend may send it: the date, then
// optionally a time after "T" or a blank, with seconds, a fraction and a zone.
const QRegularExpression& syncDatePattern() {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*([Zz]|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    return pattern;
}

} // namespace

QList<PendingLine> pendingLinesOf(const CommonController& common, const QString& kind, bool reversed) {
    if (kind == QLatin1String("payments")) return pendingLines(common.pendingSyncPayments, reversed);
    if (kind == QLatin1String("return")) return pendingLines(common.pendingSyncReturns, reversed);
    return pendingLines(common.pendingSyncOrders, reversed);
}

StatusCell statusCell(const PendingLine& line, const QString& errorKey) {
    const QString stored = line.status.value_or(QString());
    if (line.statusCode == 2) return {trKey(errorKey) + QStringLiteral(": ") + stored, stored, true};
    return {stored, stored, false};
}

QString syncDateCell(const OptText& syncDateTime, const QTimeZone& localZone) {
    if (!syncDateTime) return {};
    const QRegularExpressionMatch m = syncDatePattern().match(*syncDateTime);
    if (!m.hasMatch()) return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    if (!m.captured(7).isEmpty()) ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid()) return {};
    const QString zone = m.captured(8);
    QTimeZone tz = localZone;
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0) {
        tz = QTimeZone::utc();
    } else if (!zone.isEmpty()) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int hours = digits.mid(1, 2).toInt();
        const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        if (hours > 23 || minutes > 59) return {};
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        tz = QTimeZone(sign * (hours * 3600 + minutes * 60));
    }
    if (!tz.isValid()) return {};
    const QDateTime at(date, time, tz);
    if (!at.isValid()) return {};
    const QString full = QLocale::c().toString(at.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) +
                         QStringLiteral(" GMT");
    return full.left(25);
}

bool kindAbsent(const OptText& status) {
    // A batch that holds no record of a kind may send its status empty.
    return !status || status->isEmpty();
}

void applyPartialResults(sync_history_model::Content& batch) {
    if (!batch.syncLogs) return;
    struct KindSlot {
        QLatin1StringView type;
        OptText* status;
    };
    const KindSlot kinds[] = {{QLatin1StringView("ORDER"), &batch.orderStatus},
                              {QLatin1StringView("PAYMENT"), &batch.paymentStatus},
                              {QLatin1StringView("RETURN"), &batch.returnStatus}};
    // Read through a const view: the logs are shared with the page the
    // controller keeps, and a walk that could write made a copy of all of
    // them (ten thousand per batch of a large sync) each time the rows were
    // drawn.
    const QList<sync_history_model::SyncLogs>& logs = std::as_const(*batch.syncLogs);
    for (const sync_history_model::SyncLogs& log : logs) {
        if (!log.status || *log.status != QLatin1StringView("ERROR") || !log.transactionType) continue;
        for (const KindSlot& kind : kinds) {
            if (kindAbsent(*kind.status) || *kind.status == QLatin1StringView("ERROR")) continue;
            if (*log.transactionType != kind.type) continue;
            *kind.status = QStringLiteral("NOT_COMPLETE");
        }
    }
}

std::shared_ptr<const sync_history_model::Content> keptBatch(const sync_history_model::Content& batch) {
    return std::shared_ptr<const sync_history_model::Content>(
        new sync_history_model::Content(batch), [](const sync_history_model::Content* kept) {
            // As the program ends the workers are no longer taken.
            if (QCoreApplication::closingDown()) {
                delete kept;
                return;
            }
            backgroundPool()->start([kept] { delete kept; });
        });
}

KindLook desktopKindLook(const OptText& status) {
    if (kindAbsent(status)) return {QStringLiteral("block"), kSyncOrange, QStringLiteral("not_applicable_label")};
    if (*status == QLatin1String("SUCCESS"))
        return {QStringLiteral("check_mark"), kSyncGreen, QStringLiteral("success_label")};
    if (*status == QLatin1String("NOT_COMPLETE"))
        return {QStringLiteral("check_mark"), kSyncAmber, QStringLiteral("partially_completed_label")};
    return {QStringLiteral("cancel_circle"), kSyncRed, QStringLiteral("error_label")};
}

KindLook mobileKindLook(const QString& kind, const OptText& status) {
    const bool orders = kind != QLatin1String("payments") && kind != QLatin1String("returns");
    if (kindAbsent(status))
        return {kind == QLatin1String("payments") ? QStringLiteral("block_outlined")
                                                  : QStringLiteral("block"),
                kSyncOrange, QStringLiteral("not_applicable_label")};
    if (*status == QLatin1String("SUCCESS"))
        return {QStringLiteral("check_mark"), kSyncGreen, QStringLiteral("success_label")};
    return {orders ? QStringLiteral("cancel_circle") : QStringLiteral("warning_triangle"), kSyncRed,
            QStringLiteral("error_label")};
}

QList<KindLook> legendLooks() {
    return {desktopKindLook(QStringLiteral("SUCCESS")), desktopKindLook(QStringLiteral("ERROR")),
            desktopKindLook(std::nullopt), desktopKindLook(QStringLiteral("NOT_COMPLETE"))};
}

QList<PagerItem> pagerItems(int p, int total) {
    using K = PagerItem::Kind;
    const int t = std::max(total, 0);
    QList<PagerItem> items;
    auto page = [&](int n) { items << PagerItem{K::Page, n, true, n == p}; };
    items << PagerItem{K::Back, p - 1, p > 0, false};
    if (p > 2) {
        page(0);
        page(1);
    }
    if (p > 3) items << PagerItem{K::Gap, 0, false, false};
    if (p > 2) page(p - 1);
    page(p);
    if (p < t - 2) page(p + 1);
    if (p < t - 3) items << PagerItem{K::Gap, 0, false, false};
    if (p < t - 1) page(t - 1);
    items << PagerItem{K::Forward, p + 1, p < t - 1, false};
    return items;
}

// --- views ---

TextView* text(const QString& value, int size, int weight, const QColor& colour, QWidget* parent) {
    auto* view = new TextView(value, parent);
    view->setStyleSource([=](const ThemeData& theme) {
        ThemeTextStyle style{size, weight, colour};
        if (!colour.isValid()) style.color = theme.bodyMedium.color;
        return style;
    });
    view->setMaxLines(2);
    view->setElide(true);
    view->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return view;
}

QString tr(const char* key) {
    return trKey(QString::fromLatin1(key));
}

QWidget* kindMark(const KindLook& look, const QString& kind, int size, QWidget* parent) {
    ensureIcons();
    auto* mark = new IconView(look.icon, size, look.colour, parent);
    mark->setObjectName(QStringLiteral("kindMark"));
    mark->setProperty("kind", kind);
    mark->setToolTip(trKey(look.legendKey));
    return mark;
}

QWidget* legend(bool wrap, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("syncLegend"));
    QLayout* layout = nullptr;
    if (wrap) {
        layout = new FlowLayout(box, 12);
    } else {
        auto* row = new QHBoxLayout(box);
        row->setSpacing(12);
        layout = row;
    }
    layout->setContentsMargins(0, 0, 0, 0);
    for (const KindLook& look : legendLooks()) {
        auto* chip = new QWidget(box);
        chip->setObjectName(QStringLiteral("legendChip"));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(kindMark(look, look.legendKey, 18, chip));
        auto* label = text(trKey(look.legendKey), 12, 500, QColor(), chip);
        label->setStyleSource([](const ThemeData& theme) {
            return ThemeTextStyle{12, 500, theme.primaryDark};
        });
        label->setMaxLines(1);
        label->setElide(false);
        row->addWidget(label);
        layout->addWidget(chip);
    }
    return box;
}

QWidget* cellRow(const QList<QPair<QWidget*, int>>& cells, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(6);
    for (const auto& [cell, stretch] : cells) {
        cell->setParent(row);
        if (stretch > 0) cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(cell, stretch);
    }
    return row;
}

namespace {

// The room around a pending row's texts: the row's own band and its cells'
// margins, as the header's cells stand.
constexpr int kRowBand = 2;
constexpr int kCellMarginX = 8;
constexpr int kCellMarginY = 4;
constexpr int kCellSpacing = 6;
constexpr std::array<int, 3> kCellStretch = {5, 3, 10};
constexpr int kRowMaxLines = 2;
// The texts one measuring pass shapes at most (a few milliseconds), and how
// long one turn of measuring the rest holds the event loop.
constexpr int kShapesPerPass = 64;
constexpr qint64 kFillTurnNs = 4'000'000;
// The rows one measuring pass measures at most, shown ones apart: telling a
// row's lines from its letters' advances is cheap, but a dialog opening over
// ten thousand records measured them all a dozen times before its first
// frame (the layouts ask the height at several widths, the view takes its
// font and direction, then its width). A view of more rows than a pass
// measures, not shown yet, measures only enough of them for the estimate of
// the rest.
constexpr int kRowsPerPass = 2500;
constexpr int kRowsPerHiddenPass = 64;

// Calls back when the watched view is shown.
class PendingShownWatch : public QObject {
public:
    PendingShownWatch(QWidget* view, std::function<void()> shown) : QObject(view), shown_(std::move(shown)) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) shown_();
        return false;
    }

private:
    std::function<void()> shown_;
};

// A cell's text as drawn: wrapped at words (or anywhere) to the width, on at
// most kRowMaxLines lines, the last one cut with an ellipsis.
QStringList pendingCellLines(const QString& text, const QFont& font, qreal width, Qt::LayoutDirection direction) {
    return wrapText(text, font, width, direction, kRowMaxLines).lines;
}

} // namespace

PendingRowsView::PendingRowsView(const QString& errorKey, QWidget* parent)
    : QWidget(parent), errorKey_(errorKey), stretch_(kCellStretch) {
    setObjectName(QStringLiteral("pendingRows"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    fill_ = new QTimer(this);
    fill_->setSingleShot(true);
    fill_->setInterval(0);
    connect(fill_, &QTimer::timeout, this, &PendingRowsView::fillTurn);
    restyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &PendingRowsView::restyle);
}

void PendingRowsView::restyle() {
    const ThemeTextStyle style{13, 500, AppTheme::instance().current().bodyMedium.color};
    font_ = fontForStyle(style);
    plain_ = style.color;
    // The line height of the texts with the fallback fonts the Arabic ones
    // take, which reach lower than the Latin ones.
    qreal line = QFontMetricsF(font_).lineSpacing();
    for (const QString& sample : {QStringLiteral("Ag"), QString::fromUtf8("\u0645\u062B\u0627\u0644")}) {
        QTextLayout layout(sample, font_);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        layout.endLayout();
        if (first.isValid()) line = std::max(line, first.height());
    }
    lineHeight_ = int(std::ceil(line));
    const QFontMetricsF metrics(font_);
    for (char16_t u = 0x20; u <= 0x7E; ++u) asciiAdvance_[size_t(u)] = metrics.horizontalAdvance(QChar(u));
    shapedLines_.clear();
    measuredWidth_ = -1;
    otherWidth_ = -1;
    otherUnknown_ = false;
    if (place(width())) updateGeometry();
    update();
}

void PendingRowsView::setLines(QList<PendingLine> lines) {
    // Ten thousand rows are made here as a dialog opens: their texts share
    // what they can (the stored status, the error word, the usual counts).
    const QString errorPrefix = trKey(errorKey_) + QStringLiteral(": ");
    // Rows made in another language's error word are all made anew.
    const bool sameWord = errorPrefix == errorPrefix_;
    errorPrefix_ = errorPrefix;
    // The shown rows by id, to find a row that moved (records before it were
    // synced): its measure stays.
    QMultiHash<QString, int> shownAt;
    if (sameWord) {
        shownAt.reserve(qsizetype(rows_.size()));
        for (int i = 0; i < int(rows_.size()); ++i) shownAt.insert(rows_[size_t(i)].line.displayOrderId, i);
    }
    static const std::array<QString, 16> smallCounts = [] {
        std::array<QString, 16> texts;
        for (size_t i = 0; i < texts.size(); ++i) texts[i] = QString::number(i);
        return texts;
    }();
    std::vector<Row> next;
    next.reserve(size_t(lines.size()));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        PendingLine& line = lines[n];
        const Row* same = nullptr;
        if (sameWord && n < qsizetype(rows_.size()) && rows_[size_t(n)].line == line) same = &rows_[size_t(n)];
        for (auto it = shownAt.constFind(line.displayOrderId); !same && it != shownAt.constEnd() && it.key() == line.displayOrderId; ++it)
            if (rows_[size_t(*it)].line == line) same = &rows_[size_t(*it)];
        if (same) {
            next.push_back(*same);
            continue;
        }
        Row row;
        row.status = line.statusCode == 2 ? errorPrefix + line.status.value_or(QString()) : line.status.value_or(QString());
        row.count = line.syncCount >= 0 && line.syncCount < qint64(smallCounts.size()) ? smallCounts[size_t(line.syncCount)]
                                                                                       : QString::number(line.syncCount);
        row.line = std::move(line);
        next.push_back(std::move(row));
    }
    rows_ = std::move(next);
    if (place(width())) updateGeometry();
    // Only what is on screen is drawn again.
    update();
}

PendingRowsView::Columns PendingRowsView::columns(int width, int top, int height) const {
    Columns c;
    const int inner = std::max(0, width - 2 * kCellMarginX - 2 * kCellSpacing);
    const int total = stretch_[0] + stretch_[1] + stretch_[2];
    int x = kCellMarginX;
    const int y = top + kRowBand + kCellMarginY;
    const int h = std::max(0, height - 2 * (kRowBand + kCellMarginY));
    for (int i = 0; i < 3; ++i) {
        const int w = i == 2 ? std::max(0, width - kCellMarginX - x) : inner * stretch_[size_t(i)] / total;
        QRect cell(x, y, w, h);
        // Right to left the first cell stands at the right.
        if (layoutDirection() == Qt::RightToLeft) cell.moveLeft(width - cell.left() - cell.width());
        c.cells[i] = cell;
        x += w + kCellSpacing;
    }
    return c;
}

int PendingRowsView::cellLines(const QString& text, int width, int* shapes) const {
    if (text.isEmpty()) return 1;
    // Shaping a text costs tens of microseconds, and a dialog opened over ten
    // thousand records asks it of every row at two widths: a text of plain
    // Latin letters, digits and signs (the ids, the counts, most statuses) is
    // told from the sum of its letters' advances when that sum is clearly
    // inside or clearly beyond the cell. The margin covers what the shaped
    // text differs by (kerning, rounding); near the edge it is shaped.
    qreal sum = 0;
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E) {
            plain = false;
            break;
        }
        sum += asciiAdvance_[size_t(u)];
    }
    const qreal room = std::max(width, 1);
    if (plain) {
        // Kerning mostly draws letters together: the margin is wider on the
        // side where the shaped text is narrower than the sum.
        if (sum + 1 + sum * 0.02 <= room) return 1;
        // Wider than the cell, two letters or more and no space to hang at
        // its end: it wraps, onto the most lines a cell takes.
        if (sum - 2 - sum * 0.06 > room && text.size() >= 2 && !text.front().isSpace() && !text.back().isSpace())
            return kRowMaxLines;
    }
    // The rest (Arabic texts, texts near the edge) shaped once per text and
    // width: the statuses repeat from row to row.
    const QPair<int, QString> key(width, text);
    const auto kept = shapedLines_.constFind(key);
    if (kept != shapedLines_.constEnd()) return *kept;
    if (shapes) {
        if (*shapes <= 0) return 0;
        --*shapes;
    }
    if (shapedLines_.size() > 4096) shapedLines_.clear();
    const int lines = std::max(1, int(pendingCellLines(text, font_, width, layoutDirection()).size()));
    shapedLines_.insert(key, lines);
    return lines;
}

int PendingRowsView::measure(const Row& row, int width, int* shapes) const {
    const Columns c = columns(width, 0, 0);
    const QString* texts[3] = {&row.line.displayOrderId, &row.count, &row.status};
    int lines = 1;
    for (int i = 0; i < 3 && lines < kRowMaxLines; ++i) {
        const int cell = cellLines(*texts[i], c.cells[i].width(), shapes);
        if (cell == 0) return 0;
        lines = std::max(lines, cell);
    }
    return lines * lineHeight_ + 2 * (kRowBand + kCellMarginY);
}

int PendingRowsView::rowsPerPass() const {
    return isVisible() || rows_.size() <= size_t(kRowsPerPass) ? kRowsPerPass : kRowsPerHiddenPass;
}

int PendingRowsView::oneLineHeight() const { return lineHeight_ + 2 * (kRowBand + kCellMarginY); }

int PendingRowsView::estimate() const {
    return knownCount_ > 0 ? int((knownSum_ + knownCount_ / 2) / knownCount_) : oneLineHeight();
}

int PendingRowsView::rowHeight(int i) const {
    if (i < 0 || size_t(i) >= tops_.size()) return 0;
    return (size_t(i) + 1 < tops_.size() ? tops_[size_t(i) + 1] : total_) - tops_[size_t(i)];
}

void PendingRowsView::restack() {
    knownSum_ = 0;
    knownCount_ = 0;
    for (const Row& row : rows_)
        if (row.height != 0) {
            knownSum_ += row.height;
            ++knownCount_;
        }
    unknown_ = int(rows_.size()) - knownCount_;
    const int guess = estimate();
    tops_.resize(rows_.size());
    int y = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        tops_[i] = y;
        y += rows_[i].height != 0 ? rows_[i].height : guess;
    }
    total_ = y;
}

bool PendingRowsView::place(int width) {
    const int before = total_;
    if (width != measuredWidth_) {
        for (Row& row : rows_) row.height = 0;
        measuredWidth_ = width;
    }
    // Most texts are told from their letters' advances; those that have to
    // be shaped are shaped up to the pass's budget, the rows drawn first.
    int shapes = kShapesPerPass;
    const QRect seen = visibleRegion().boundingRect();
    if (!seen.isEmpty() && tops_.size() == rows_.size()) {
        for (int i = std::max(0, rowAt(seen.top())); i >= 0 && i < rowCount() && tops_[size_t(i)] <= seen.bottom(); ++i) {
            Row& row = rows_[size_t(i)];
            if (row.height == 0 && (row.height = measure(row, width, &shapes)) != 0) ++measured_;
        }
    }
    int rows = rowsPerPass();
    for (Row& row : rows_) {
        if (row.height != 0) continue;
        if (rows-- <= 0) break;
        if ((row.height = measure(row, width, &shapes)) != 0) ++measured_;
    }
    restack();
    if (unknown_ > 0) scheduleFill();
    return total_ != before;
}

bool PendingRowsView::measureBand(int top, int bottom) {
    bool changed = false;
    // A row measured taller moves the rows under it: the band is looked at
    // again until every row in it is measured.
    for (int pass = 0; pass < 4 && unknown_ > 0; ++pass) {
        const int guess = estimate();
        bool measuredAny = false;
        const int first = total_ > 0 ? rowAt(std::clamp(top, 0, total_ - 1)) : -1;
        for (int i = std::max(0, first); first >= 0 && i < rowCount() && tops_[size_t(i)] <= bottom; ++i) {
            Row& row = rows_[size_t(i)];
            if (row.height != 0) continue;
            row.height = measure(row, measuredWidth_);
            ++measured_;
            measuredAny = true;
            changed = changed || row.height != guess;
        }
        if (!measuredAny) break;
        restack();
    }
    return changed;
}

void PendingRowsView::scheduleFill() const {
    // The turns start once the rows were drawn (see paintEvent): the first
    // frame comes first.
    fillWanted_ = true;
}

void PendingRowsView::fillTurn() {
    // Rows of a view not shown would be measured at a width it may never
    // have: they wait for it to show.
    if (!isVisible() || (unknown_ == 0 && !otherUnknown_)) return;
    QElapsedTimer clock;
    clock.start();
    bool changed = false;
    const QRect seen = visibleRegion().boundingRect();
    if (!seen.isEmpty() && measuredWidth_ == width()) changed = measureBand(seen.top(), seen.bottom());
    const int guess = estimate();
    bool left = false;
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (row.height != 0) continue;
        if (clock.nsecsElapsed() >= kFillTurnNs) {
            left = true;
            break;
        }
        row.height = measure(row, measuredWidth_);
        ++measured_;
        // A row above the rows shown, or among them, moves what is shown.
        if (row.height != guess && (seen.isEmpty() || (i < tops_.size() && tops_[i] <= seen.bottom()))) changed = true;
        if (row.height != guess) geometryDue_ = true;
    }
    if (!left && otherUnknown_ && otherWidth_ > 0) {
        otherUnknown_ = false;
        for (Row& row : rows_) {
            if (row.otherHeight != 0) continue;
            if (clock.nsecsElapsed() >= kFillTurnNs) {
                otherUnknown_ = left = true;
                break;
            }
            row.otherHeight = measure(row, otherWidth_);
            ++measured_;
            geometryDue_ = true;
        }
    }
    restack();
    // Each new height asks the dialog to lay out again: asked every few
    // turns, and at the end.
    const bool more = left || unknown_ > 0 || otherUnknown_;
    if (geometryDue_ && (!more || ++fillTurns_ % 8 == 0)) {
        geometryDue_ = false;
        updateGeometry();
    }
    if (changed) update();
    if (more && fill_) fill_->start();
}

int PendingRowsView::heightForWidth(int width) const {
    if (width == measuredWidth_) return total_;
    if (width != otherWidth_) {
        for (const Row& row : rows_) row.otherHeight = 0;
        otherWidth_ = width;
    }
    int shapes = kShapesPerPass;
    int rows = rowsPerPass();
    qint64 known = 0;
    int count = 0;
    for (const Row& row : rows_) {
        if (row.otherHeight == 0 && rows-- > 0 && (row.otherHeight = measure(row, width, &shapes)) != 0) ++measured_;
        if (row.otherHeight != 0) {
            known += row.otherHeight;
            ++count;
        }
    }
    otherUnknown_ = count < int(rows_.size());
    if (!otherUnknown_) return int(known);
    scheduleFill();
    const qint64 guess = count > 0 ? (known + count / 2) / count : oneLineHeight();
    return int(known + guess * (qint64(rows_.size()) - count));
}

QSize PendingRowsView::sizeHint() const { return {200, heightForWidth(std::max(width(), 200))}; }
QSize PendingRowsView::minimumSizeHint() const { return {0, 0}; }

void PendingRowsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (place(width())) updateGeometry();
}

void PendingRowsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Drawn again, it measures what it left.
    if (unknown_ > 0 || otherUnknown_) scheduleFill();
}

void PendingRowsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange) {
        shapedLines_.clear();
        measuredWidth_ = -1;
        otherWidth_ = -1;
        otherUnknown_ = false;
        if (place(width())) updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

int PendingRowsView::rowAt(int y) const {
    if (rows_.empty() || tops_.size() != rows_.size() || y < 0 || y >= total_) return -1;
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    return int(it - tops_.begin()) - 1;
}

QRect PendingRowsView::rowRect(int i) const {
    if (i < 0 || i >= rowCount() || size_t(i) >= tops_.size()) return {};
    return {0, tops_[size_t(i)], width(), rowHeight(i)};
}

QRect PendingRowsView::cellRect(int i, int n) const {
    const QRect row = rowRect(i);
    if (row.isNull() || n < 0 || n > 2) return {};
    return columns(width(), row.top(), row.height()).cells[n];
}

QStringList PendingRowsView::rowTexts(int i) const {
    if (i < 0 || i >= rowCount()) return {};
    const Row& row = rows_[size_t(i)];
    return {row.line.displayOrderId, row.count, row.status};
}
bool PendingRowsView::isErrorAt(int i) const { return i >= 0 && i < rowCount() && rows_[size_t(i)].line.statusCode == 2; }
QString PendingRowsView::tooltipAt(int i) const {
    return i >= 0 && i < rowCount() ? rows_[size_t(i)].line.status.value_or(QString()) : QString();
}
QColor PendingRowsView::shadeAt(int i) const {
    if (!shaded_) return kPendingShadeB;
    return i % 2 == 0 ? kPendingShadeA : kPendingShadeB;
}

void PendingRowsView::setPlainRows(const QList<std::array<QString, 3>>& rows, const std::array<int, 3>& stretch) {
    stretch_ = stretch;
    shaded_ = false;
    std::vector<Row> next;
    next.reserve(size_t(rows.size()));
    for (const std::array<QString, 3>& texts : rows) {
        Row row;
        row.line.displayOrderId = texts[0];
        row.line.status = texts[2];
        row.count = texts[1];
        row.status = texts[2];
        next.push_back(std::move(row));
    }
    rows_ = std::move(next);
    // Measured anew at the new stretches.
    measuredWidth_ = -1;
    otherWidth_ = -1;
    otherUnknown_ = false;
    if (place(width())) updateGeometry();
    update();
}

void PendingRowsView::paintEvent(QPaintEvent* event) {
    if (rows_.empty() || tops_.size() != rows_.size()) return;
    const QRect area = event->rect();
    // The rows drawn are measured, whatever the estimate said: the layout
    // takes the new height in its next pass.
    if (measuredWidth_ != width() && place(width())) updateGeometry();
    if (unknown_ > 0 && measureBand(area.top(), area.bottom())) updateGeometry();
    if (std::exchange(fillWanted_, false) || unknown_ > 0 || otherUnknown_) {
        if (!fill_->isActive()) fill_->start();
    }
    QPainter p(this);
    p.setFont(font_);
    const int first = std::max(0, rowAt(area.top()));
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter);
    QTextOption option((align & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    for (int i = first; i < rowCount() && tops_[size_t(i)] <= area.bottom(); ++i) {
        const Row& row = rows_[size_t(i)];
        const QRect band(0, tops_[size_t(i)], width(), rowHeight(i));
        const QColor shade = shadeAt(i);
        if (shade.alpha() > 0) p.fillRect(band, shade);
        const Columns c = columns(width(), band.top(), band.height());
        const QString* texts[3] = {&row.line.displayOrderId, &row.count, &row.status};
        for (int n = 0; n < 3; ++n) {
            p.setPen(n == 2 && row.line.statusCode == 2 ? kSyncRed : plain_);
            const QRect cell = c.cells[n];
            const QStringList lines = pendingCellLines(*texts[n], font_, cell.width(), layoutDirection());
            qreal y = cell.top() + (cell.height() - qreal(lineHeight_) * lines.size()) / 2;
            for (const QString& line : lines) {
                p.drawText(QRectF(cell.left(), y, cell.width(), lineHeight_), line.trimmed(), option);
                y += lineHeight_;
            }
        }
    }
}

bool PendingRowsView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = rowAt(help->pos().y());
        const QRect status = i >= 0 ? columns(width(), tops_[size_t(i)], rowHeight(i)).cells[2] : QRect();
        if (i >= 0 && status.contains(help->pos()) && !tooltipAt(i).isEmpty()) {
            QToolTip::showText(help->globalPos(), tooltipAt(i), this, status);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

QWidget* pendingSections(CommonController* common, bool reversed, const QString& errorKey, std::array<bool, 3>& open,
                         QObject* context) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const char* titles[] = {"orders_to_sync_label", "payments_to_sync_label", "returns_to_sync_label"};
    const char* kinds[] = {"orders", "payments", "return"};
    std::array<QPointer<PendingRowsView>, 3> views;
    for (int i = 0; i < 3; ++i) {
        auto* rows = new PendingRowsView(errorKey);
        views[size_t(i)] = rows;
        auto* section = new ExpandableSection(text(tr(titles[i]), 14, 700), rows, open[size_t(i)], content);
        section->setObjectName(QStringLiteral("pendingSection"));
        section->setProperty("kind", QString::fromLatin1(kinds[i]));
        QObject::connect(section, &ExpandableSection::expandedChanged, context,
                         [&open, i](bool expanded) { open[size_t(i)] = expanded; });
        column->addWidget(section);
    }
    column->addStretch(1);
    QPointer<CommonController> from(common);
    // The lists the rows were last made from, held (a list changed in place
    // is copied first, so a list still shared is the one shown) with the
    // error word they were made in: a sync announces itself many times
    // without a new list, and ten thousand rows made again at each
    // announcement held the window each time.
    struct PendingShown {
        QList<PendingSyncRecord<OrderInitRequestModel>> orders;
        QList<PendingSyncRecord<PaymentRequestModel>> payments;
        QList<PendingSyncRecord<ReturnRequestModel>> returns;
        QString errorWord;
        bool made = false;
    };
    auto shown = std::make_shared<PendingShown>();
    auto bringUp = [from, views, reversed, shown, errorKey] {
        if (!from) return;
        const QString errorWord = trKey(errorKey);
        const bool again = !shown->made || shown->errorWord != errorWord;
        const bool same[] = {!again && shown->orders.isSharedWith(from->pendingSyncOrders),
                             !again && shown->payments.isSharedWith(from->pendingSyncPayments),
                             !again && shown->returns.isSharedWith(from->pendingSyncReturns)};
        // The lists let go may be the last holders of their records: freed
        // on a worker, as the controller frees the lists it replaces.
        auto previous = std::make_shared<PendingShown>(std::move(*shown));
        backgroundPool()->start([previous = std::move(previous)]() mutable { previous.reset(); });
        *shown = PendingShown{from->pendingSyncOrders, from->pendingSyncPayments, from->pendingSyncReturns,
                              errorWord, true};
        const char* names[] = {"orders", "payments", "return"};
        for (int i = 0; i < 3; ++i)
            if (views[size_t(i)] && !same[i])
                views[size_t(i)]->setLines(pendingLinesOf(*from, QString::fromLatin1(names[i]), reversed));
    };
    bringUp();
    // A sync announces itself hundreds of times: rows nobody sees (the
    // history tab shown, the dialog closed but not yet gone) are brought up
    // to date when they show again.
    auto stale = std::make_shared<bool>(false);
    QPointer<QWidget> shownIn(content);
    auto refresh = [bringUp, stale, shownIn] {
        if (shownIn && !shownIn->isVisible()) {
            *stale = true;
            return;
        }
        *stale = false;
        bringUp();
    };
    new PendingShownWatch(content, [bringUp, stale] {
        if (!std::exchange(*stale, false)) return;
        bringUp();
    });
    if (common) onUpdate(common, {QStringLiteral("sync-data")}, content, refresh);
    return content;
}

QWidget* pendingHeader(QWidget* parent) {
    auto* id = text(tr("order_id_label"), 13, 700);
    auto* count = text(tr("sync_count_label"), 13, 700);
    auto* status = text(tr("status_label"), 13, 700);
    QWidget* row = cellRow({{id, 5}, {count, 3}, {status, 10}}, parent);
    row->setObjectName(QStringLiteral("pendingHeader"));
    return row;
}

ExpandableSection::ExpandableSection(QWidget* title, QWidget* body, bool expanded, QWidget* parent)
    : QWidget(parent), body_(body), expanded_(expanded) {
    ensureIcons();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new BoxView(this);
    header->setObjectName(QStringLiteral("sectionTitle"));
    header->setShadows({});
    header->setFill(QColor(Qt::transparent));
    header->setPadding(Spacing::hv(8, 6));
    QBoxLayout* row = header->bodyLayout();
    row->setDirection(QBoxLayout::LeftToRight);
    title->setParent(header->body());
    row->addWidget(title, 1);
    arrow_ = new IconView(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                          AppTheme::instance().current().icon, header->body());
    arrow_->setObjectName(QStringLiteral("sectionArrow"));
    row->addWidget(arrow_);
    header->setOnTap([this] { toggle(); });
    title_ = header;
    column->addWidget(header);
    adoptBody();
}

ExpandableSection::ExpandableSection(QWidget* title, std::function<QWidget*()> makeBody, bool expanded,
                                     QWidget* parent)
    : ExpandableSection(title, static_cast<QWidget*>(nullptr), false, parent) {
    makeBody_ = std::move(makeBody);
    setExpanded(expanded);
}

void ExpandableSection::adoptBody() {
    if (!body_) return;
    body_->setParent(this);
    layout()->addWidget(body_);
    body_->setVisible(expanded_);
}

void ExpandableSection::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    if (expanded_ && makeBody_) {
        body_ = std::exchange(makeBody_, nullptr)();
        adoptBody();
    }
    if (body_) body_->setVisible(expanded_);
    // The arrow points the way the next tap moves the body.
    if (auto* arrow = qobject_cast<IconView*>(arrow_)) {
        auto* fresh = new IconView(expanded_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                   22, arrow->iconColor(), arrow->parentWidget());
        fresh->setObjectName(arrow->objectName());
        arrow->parentWidget()->layout()->replaceWidget(arrow, fresh);
        arrow->deleteLater();
        arrow_ = fresh;
    }
    emit expandedChanged(expanded_);
}

QWidget* tabBar(TabController* tabs, int labelSize, QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const char* keys[] = {"files_to_upload_label", "sync_history_label"};
    const char* names[] = {"pendingTab", "historyTab"};
    QList<QPushButton*> buttons;
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(tr(keys[i]), bar);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setCheckable(true);
        button->setFlat(true);
        button->setFixedHeight(40);
        QFont font = button->font();
        font.setPixelSize(labelSize);
        font.setWeight(QFont::DemiBold);
        button->setFont(font);
        button->setProperty("fontSize", labelSize);
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;border-bottom:2px solid transparent;}"
                                             "QPushButton:checked{border-bottom:2px solid %1;}")
                                  .arg(AppColors::mainBlue().name()));
        layout->addWidget(button, 1);
        buttons << button;
        QObject::connect(button, &QPushButton::clicked, bar, [tabs, i] {
            if (tabs) tabs->setIndex(i);
        });
    }
    auto select = [buttons](int index) {
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setChecked(i == index);
    };
    select(tabs ? tabs->index() : 0);
    if (tabs) QObject::connect(tabs, &TabController::indexChanged, bar, select);
    return bar;
}

QCoro::Task<> syncTap(QPointer<CommonController> common, QString nothingPendingKey) {
    if (!common || !syncRowsTake(*common, kSyncRowsSyncRunning)) co_return;
    SyncRowsTapRelease release{common, kSyncRowsSyncRunning};
    if (!common->isOnline) {
        runDetached(showAlertToast(tr("you_are_offline_label")), QStringLiteral("The sync refusal"));
        co_return;
    }
    if (common->pendingSyncOrders.isEmpty() && common->pendingSyncPayments.isEmpty() &&
        common->pendingSyncReturns.isEmpty()) {
        runDetached(showAlertToast(trKey(nothingPendingKey)), QStringLiteral("The sync refusal"));
        co_return;
    }
    common->orderSyncResultSeen = false;
    common->paymentSyncResultSeen = false;
    common->returnSyncResultSeen = false;
    // The tap is over once the upload is answered: the wait for its results
    // that follows must not leave the next Sync without effect.
    co_await generateSyncJson(*common, [&release] { release.now(); });
}

QCoro::Task<> backupTap(QPointer<CommonController> common, bool sayDone) {
    if (!common || !syncRowsTake(*common, kSyncRowsBackupRunning)) co_return;
    SyncRowsTapRelease release{common, kSyncRowsBackupRunning};
    const std::optional<QString> folder = co_await downloadFile(*common);
    if (!sayDone) co_return;
    // No folder to copy into means no copy was made: that is not a download.
    if (folder)
        showOKtoast(tr("successful_download"));
    else
        showOKtoast(tr("failed_label"), {.toastType = ToastType::FAILED});
}

QWidget* backupButton(QPointer<CommonController> common, bool sayDone) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool offered = common && (!common->backupOrdersPath.isEmpty() || !common->backupPaymentsPath.isEmpty() ||
                                    !common->backupReturnsPath.isEmpty());
    if (!offered) return box;
    auto* button = new ImageIconButtonExpanded(
        {.padding = Spacing::h(12),
         .text = tr("backup_sync_label"),
         .isIcon = true,
         .icon = QStringLiteral("download"),
         .color = AppColors::secondaryOrange(),
         .textColor = AppColors::white(),
         .iconColor = AppColors::white(),
         .onClick = [common, sayDone] { runDetached(backupTap(common, sayDone), QStringLiteral("The sync backup")); }},
        box);
    button->setObjectName(QStringLiteral("syncBackup"));
    layout->addWidget(button);
    return box;
}

QWidget* syncButton(QPointer<CommonController> common, const QString& nothingPendingKey, QWidget* parent) {
    auto* sync = new ImageIconButtonExpanded(
        {.padding = Spacing::h(12),
         .text = tr("sync_label"),
         .isIcon = true,
         .icon = QStringLiteral("upload"),
         .color = AppColors::confirmGreen(),
         .textColor = AppColors::white(),
         .iconColor = AppColors::white(),
         .onClick = [common, nothingPendingKey] {
             runDetached(syncTap(common, nothingPendingKey), QStringLiteral("The sync button"));
         }},
        parent);
    sync->setObjectName(QStringLiteral("syncButton"));
    return sync;
}

void ensureIcons() {
    static const bool done = [] {
        initSyncScreenResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace sync_rows

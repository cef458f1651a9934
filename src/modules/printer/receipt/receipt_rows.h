#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

// A receipt strip as rows of cells, kept apart from its widget so the rules
// that fill it are checked without pixels. The strip is laid out exactly its
// paper width wide, black on white, in its own direction.

// One text style: pixel size, weight and family (the default family or the
// Arabic receipt family).
struct ReceiptStyle {
    int size = 15;
    int weight = 400; // 400 regular, 600 semi-bold, 700 bold
    bool arFont = false;
    // The monospaced receipt family with Latin and Arabic letters (over arFont).
    bool mono = false;
    bool operator==(const ReceiptStyle&) const = default;
};

// A text of a cell. direction: the paragraph direction the text is written
// in; Auto follows the strip.
struct ReceiptText {
    QString text;
    ReceiptStyle style;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    // The side this text stands on when it differs from its cell's; empty
    // follows the cell.
    Qt::Alignment align = {};
};

// A cell: its texts stacked top to bottom, a share of the row's width (or a
// fixed width, or its natural width when share is 0) and the side its texts
// stand on as printed (left, right or centre, whatever the strip's direction).
struct ReceiptCell {
    QList<ReceiptText> lines;
    int share = 1;
    int fixedWidth = -1;
    Qt::Alignment align = Qt::AlignLeft;
    // The side of a text that wraps onto more lines; empty keeps align.
    Qt::Alignment wrappedAlign = {};
    // Room kept free on every side of the texts.
    int padding = 0;
    // The texts stand in the middle of the row's height rather than at its top.
    bool middle = false;

    QString text() const; // the lines joined with "\n"
};

struct ReceiptRow {
    // Dashes: a dashed rule one unit high (dashes of 10 every 15 from the left).
    enum class Kind { Cells, Rule, Gap, Dashes };
    Kind kind = Kind::Cells;
    // Cells in reading order: the first is the leftmost in a left-to-right
    // strip and the rightmost in a right-to-left one.
    QList<ReceiptCell> cells;
    int size = 0;         // thickness of a rule, height of a gap
    bool centred = false; // cells of natural width, centred as a group
    bool boxed = false;   // a black frame of width 1 around the row

    static ReceiptRow rule(int thickness) { return {Kind::Rule, {}, thickness}; }
    static ReceiptRow gap(int height) { return {Kind::Gap, {}, height}; }
    static ReceiptRow dashes() { return {Kind::Dashes, {}, 1}; }
    static ReceiptRow of(QList<ReceiptCell> cells) { return {Kind::Cells, std::move(cells)}; }
    // The texts of the cells, in reading order, joined with " | ".
    QString text() const;
};

struct ReceiptStrip {
    QString view; // the class name of the view that lays it out
    Qt::LayoutDirection direction = Qt::LeftToRight;
    double width = 370;
    QList<ReceiptRow> rows;

    // The rows that hold cells, as their texts (gaps and rules left out).
    QStringList texts() const;
    // The first text of any cell equal to text; nullptr when none.
    const ReceiptText* find(const QString& text) const;
};

// Where the dashes of a dashed rule width wide start: 0, 15, 30 ... below width
// (a rule is at most 400 wide).
QList<int> dashStarts(int width);

// The small builders every strip's rules use.
namespace receipt_cells {

inline QString orEmpty(const std::optional<QString>& text) {
    return text.value_or(QString());
}

inline ReceiptText txt(const QString& text, ReceiptStyle style,
                       Qt::LayoutDirection direction = Qt::LayoutDirectionAuto) {
    return ReceiptText{text, style, direction};
}

inline ReceiptCell cell(QList<ReceiptText> lines, int share = 1, Qt::Alignment align = Qt::AlignLeft) {
    ReceiptCell c;
    c.lines = std::move(lines);
    c.share = share;
    c.align = align;
    return c;
}

// A cell of a fixed width (at least 1).
inline ReceiptCell fixedCell(QList<ReceiptText> lines, int width, Qt::Alignment align) {
    ReceiptCell c = cell(std::move(lines), 0, align);
    c.fixedWidth = qMax(width, 1);
    return c;
}

// A cell as wide as its texts.
inline ReceiptCell naturalCell(QList<ReceiptText> lines, Qt::Alignment align = Qt::AlignHCenter) {
    return cell(std::move(lines), 0, align);
}

// One text centred over the whole width.
inline ReceiptRow centredLine(const QString& text, ReceiptStyle style) {
    return ReceiptRow::of({cell({txt(text, style)}, 1, Qt::AlignHCenter)});
}

// Cells of natural width, centred as a group.
inline ReceiptRow centredGroup(QList<ReceiptCell> cells) {
    ReceiptRow row = ReceiptRow::of(std::move(cells));
    row.centred = true;
    return row;
}

inline ReceiptStrip strip(const char* view, Qt::LayoutDirection direction, double width) {
    ReceiptStrip s;
    s.view = QString::fromLatin1(view);
    s.direction = direction;
    s.width = width;
    return s;
}

} // namespace receipt_cells

// Lays a strip out as a widget: white, the strip's width wide (when width > 0;
// else the width its host gives it) and as high as its rows, in the strip's
// direction. The rows are measured and painted by the view itself: a receipt
// of a few hundred texts takes no child widget per text.
class ReceiptStripView : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptStripView(QWidget* parent = nullptr);
    const ReceiptStrip& strip() const { return strip_; }
    // Replaces the rows with those of strip.
    void setStrip(const ReceiptStrip& strip);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One text placed in the strip.
    struct Placed {
        QRect rect;
        int text = 0;  // index into texts_
        int flags = 0; // how it wraps
        Qt::Alignment align;
    };
    struct Layout {
        int width = -1;
        int height = 0;
        QList<Placed> texts;
        QList<QRect> rules;
        QList<QRect> dashRules;
        QList<QRect> boxes;
    };
    Layout layoutFor(int width) const;
    int layoutWidth() const;

    ReceiptStrip strip_;
    // The texts of the strip in row order, with their cell's alignment.
    struct Text {
        ReceiptText text;
        Qt::Alignment align;
        // How far its ink rises above the line it is set on.
        int rise = 0;
    };
    QList<Text> texts_;
    mutable Layout layout_;
};

// The view rendered into an image at one pixel per layout unit, whatever the
// screen's pixel ratio: a view of width 370 gives 370 pixels. Null for a view
// of no size.
QImage captureReceiptStrip(QWidget* view);

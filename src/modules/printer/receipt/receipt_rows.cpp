/*
 * Turns a ReceiptStrip, a list of rows made of cells and texts, into a widget that measures,
 * places and paints it, and renders a widget to an image. setStrip flattens the texts into texts_
 * in row, cell, line order, and layoutFor walks the strip in that same order to pair each text
 * with its rectangle. Size hints, resizing and painting all go through layoutFor, so the height a
 * strip reports is the height it is drawn with. layoutFor remembers the layout of the last width
 * asked for; setStrip has to clear it.
 */
#include "modules/printer/receipt/receipt_rows.h"

#include "common/components/app_fonts.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QLayout>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

QString ReceiptCell::text() const {
    QStringList parts;
    for (const ReceiptText& line : lines)
        parts << line.text;
    return parts.join(QLatin1Char('\n'));
}

QString ReceiptRow::text() const {
    QStringList parts;
    for (const ReceiptCell& cell : cells)
        parts << cell.text();
    return parts.join(QStringLiteral(" | "));
}

// Gaps, rules and dashes carry no text and leave no entry, so an index here is not an index into
// rows.
QStringList ReceiptStrip::texts() const {
    QStringList out;
    for (const ReceiptRow& row : rows)
        if (row.kind == ReceiptRow::Kind::Cells) out << row.text();
    return out;
}

// Matches the whole text exactly and returns the first hit in print order. The pointer leads into
// this strip's own lists and is lost once they change; nullptr means no match.
const ReceiptText* ReceiptStrip::find(const QString& text) const {
    for (const ReceiptRow& row : rows)
        for (const ReceiptCell& cell : row.cells)
            for (const ReceiptText& line : cell.lines)
                if (line.text == text) return &line;
    return nullptr;
}

// Each start begins a 10-wide dash followed by a gap of 5: width 40 gives 0, 15 and 30. A width of
// 0 or less gives none.
QList<int> dashStarts(int width) {
    QList<int> starts;
    for (int x = 0; x < width; x += 15)
        starts << x;
    return starts;
}

namespace {

QFont fontOf(const ReceiptStyle& style) {
    // The monospaced family wins when a style asks for both mono and arFont.
    QFont font(style.mono ? AppFonts::kKawkabMono : style.arFont ? AppFonts::kArFont : AppFonts::kDefault);
    // Pixels, not points, so the text size does not vary with the screen's resolution.
    font.setPixelSize(style.size);
    font.setWeight(QFont::Weight(style.weight));
    return font;
}

// Texts wrap at word boundaries; a word wider than its box is broken where
// it must, so nothing runs past the paper's edge.
int wrapFlags(const QFontMetrics& metrics, const QString& text, int width) {
    // One word that is too wide switches the whole text to breaking anywhere, not just that word.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > width) return Qt::TextWrapAnywhere;
    return Qt::TextWordWrap;
}

// The size a text takes in a box width wide (natural: as wide as it is), and
// the wrap flags it is drawn with.
QSize textSize(const ReceiptText& text, int width, bool natural, int* flags = nullptr) {
    const QFontMetrics metrics(fontOf(text.style));
    if (flags) *flags = 0;
    // An empty text keeps the height of its line, so a blank line still takes its place in the
    // cell.
    if (text.text.isEmpty()) return {0, metrics.height()};
    if (natural) {
        // Measured as laid out: a text drawn partly in a fallback font (Arabic
        // in a Latin family) can stand taller than the family's own line.
        const QRect r = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, text.text);
        return {qMax(r.width(), metrics.horizontalAdvance(text.text)), qMax(r.height(), metrics.height())};
    }
    // At least 1, so a cell left without room still gets a valid box to measure in.
    const int wrap = wrapFlags(metrics, text.text, qMax(width, 1));
    if (flags) *flags = wrap;
    const QRect r = metrics.boundingRect(QRect(0, 0, qMax(width, 1), 1 << 20), wrap, text.text);
    return {r.width(), qMax(r.height(), metrics.height())};
}

// How far a text's ink rises above the top of the line it is set on. A
// mark over an Arabic letter drawn from a fallback font (the tanween of
// "نقداً" in a Latin or monospaced family) stands higher than the family's
// own line: set at the top of a strip it is cut off, under a rule it runs
// into it. Laid out on one line, as it is drawn.
int inkRise(const ReceiptText& text, Qt::LayoutDirection direction) {
    if (text.text.isEmpty()) return 0;
    QTextLayout layout(text.text, fontOf(text.style));
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than any strip, so the text stays on the single line being measured.
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    // Starts at the line's top, so ink that stays below it gives no rise. A highest point of -2.3
    // is rounded up to 3, as rounding down would still clip the mark.
    qreal top = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        top = qMin(top, run.boundingRect().top());
    return int(std::ceil(-top));
}

// A cell with neither a share nor a fixed width is as wide as its widest text plus padding.
bool isNatural(const ReceiptCell& cell) {
    return cell.share <= 0 && cell.fixedWidth <= 0;
}

} // namespace

ReceiptStripView::ReceiptStripView(QWidget* parent) : QWidget(parent) {
    // Tells Qt not to clear the background first, which obliges paintEvent to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ReceiptStripView::setStrip(const ReceiptStrip& strip) {
    strip_ = strip;
    setObjectName(strip.view);
    setLayoutDirection(strip.direction);
    // The order of this list is a contract with layoutFor, which counts through the same loops.
    // Leaving a text out here, even an empty one, would shift the later texts into the wrong
    // rectangles.
    texts_.clear();
    for (const ReceiptRow& row : strip.rows)
        for (const ReceiptCell& cell : row.cells)
            for (const ReceiptText& line : cell.lines)
                texts_ << Text{line, line.align ? line.align : cell.align,
                               inkRise(line, line.direction == Qt::LayoutDirectionAuto ? strip.direction
                                                                                       : line.direction)};
    // The cache is matched by width alone; kept, it would give a new strip of equal width the
    // previous strip's rectangles. It must be cleared before the height is asked for below.
    layout_ = Layout();
    if (strip.width > 0) {
        setFixedWidth(qRound(strip.width));
        setFixedHeight(layoutFor(qRound(strip.width)).height);
    } else {
        // Lifts the fixed size an earlier strip may have set, so the parent can choose the width
        // again.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // With no width yet the height is left open; resizeEvent sets it when a width arrives.
        if (width() > 0) setFixedHeight(layoutFor(width()).height);
    }
    updateGeometry();
    update();
}

int ReceiptStripView::layoutWidth() const {
    return strip_.width > 0 ? qRound(strip_.width) : width();
}

QSize ReceiptStripView::sizeHint() const {
    const int w = layoutWidth();
    return {w, layoutFor(w).height};
}

int ReceiptStripView::heightForWidth(int width) const {
    return layoutFor(width).height;
}

// Places rows from top to bottom. Within a row it settles the cell widths, then sets the texts,
// then centres the cells marked middle, as that needs the finished row height. Asking for another
// width replaces the remembered layout.
ReceiptStripView::Layout ReceiptStripView::layoutFor(int width) const {
    if (layout_.width == width) return layout_;
    Layout out;
    out.width = width;
    const bool rtl = strip_.direction == Qt::RightToLeft;
    int y = 0;
    // Runs on across cells and rows, in step with texts_; it must advance once for each text.
    int textIndex = 0;
    for (const ReceiptRow& row : strip_.rows) {
        if (row.kind == ReceiptRow::Kind::Gap) {
            y += row.size;
            continue;
        }
        if (row.kind == ReceiptRow::Kind::Rule) {
            out.rules << QRect(0, y, width, row.size);
            y += row.size;
            continue;
        }
        if (row.kind == ReceiptRow::Kind::Dashes) {
            out.dashRules << QRect(0, y, width, row.size);
            y += row.size;
            continue;
        }
        // A framed row keeps its cells inside the frame.
        const int frame = row.boxed ? 1 : 0;
        const int inner = qMax(0, width - 2 * frame);
        const int top = y;
        y += frame;
        // Widths: fixed and natural cells first, the rest shared.
        QList<int> widths;
        int taken = 0;
        int shares = 0;
        for (const ReceiptCell& cell : row.cells) {
            int w = 0;
            if (cell.fixedWidth > 0) {
                w = cell.fixedWidth;
            } else if (isNatural(cell)) {
                for (const ReceiptText& line : cell.lines)
                    w = qMax(w, textSize(line, 0, true).width());
                w += 2 * cell.padding;
            } else {
                shares += cell.share;
            }
            widths << w;
            taken += w;
        }
        // When fixed and natural cells already fill the row, nothing is left and the shared cells
        // get width 0.
        const int free = qMax(0, inner - taken);
        int handed = 0;
        int sharesSeen = 0;
        for (int i = 0; i < row.cells.size(); ++i) {
            const ReceiptCell& cell = row.cells[i];
            if (cell.share > 0 && cell.fixedWidth <= 0) {
                // Rounded by running sums so the shares fill the width exactly.
                sharesSeen += cell.share;
                // With 100 free and three cells of share 1, the running sums are 33, 66 and 100,
                // so the widths are 33, 33 and 34. Dividing for each cell alone would lose a
                // pixel.
                const int upTo = shares ? free * sharesSeen / shares : 0;
                widths[i] = upTo - handed;
                handed = upTo;
            }
        }
        int used = 0;
        for (int w : widths)
            used += w;
        // 300 used of 380 starts 40 in. A row with shared cells normally fills its width, so
        // centring leaves it where it is.
        int x = frame + (row.centred ? qMax(0, (inner - used) / 2) : 0);
        int rowHeight = 0;
        // The placed texts of each cell and the height they take, for the
        // cells whose texts stand in the middle of the row.
        QList<std::pair<qsizetype, int>> cellSpans;
        for (int i = 0; i < row.cells.size(); ++i) {
            const ReceiptCell& cell = row.cells[i];
            const int w = widths[i];
            // Limited to half the cell, so the text width below cannot become negative.
            const int pad = qMin(cell.padding, w / 2);
            // Cells are laid from the right in a right-to-left strip: at width 380, the first cell
            // of width 100 starts at 280. x itself counts up in both directions.
            const int left = (rtl ? width - x - w : x) + pad;
            const int textWidth = w - 2 * pad;
            const qsizetype first = out.texts.size();
            int lineY = y + pad;
            for (const ReceiptText& line : cell.lines) {
                int flags = 0;
                const QSize size = textSize(line, textWidth, isNatural(cell), &flags);
                const Text& text = texts_[textIndex];
                // Room above for ink that rises over the line.
                lineY += text.rise;
                const bool wrapped = size.height() > QFontMetrics(fontOf(line.style)).height();
                // A text taller than one line of its font takes the cell's wrappedAlign if it has
                // one, otherwise its own alignment.
                const Qt::Alignment align = wrapped && cell.wrappedAlign ? cell.wrappedAlign : text.align;
                out.texts << Placed{QRect(left, lineY, textWidth, size.height()), textIndex++, flags, align};
                lineY += size.height();
            }
            const int cellHeight = lineY + pad - y;
            cellSpans << std::pair{first, cellHeight};
            rowHeight = qMax(rowHeight, cellHeight);
            x += w;
        }
        for (int i = 0; i < row.cells.size(); ++i) {
            if (!row.cells[i].middle) continue;
            const int shift = (rowHeight - cellSpans[i].second) / 2;
            // A cell's texts end where the next cell's begin, or at the end of the list for the
            // last cell, because this row's texts are the latest ones added.
            const qsizetype end = i + 1 < cellSpans.size() ? cellSpans[i + 1].first : out.texts.size();
            for (qsizetype t = cellSpans[i].first; t < end; ++t)
                out.texts[t].rect.translate(0, shift);
        }
        y += rowHeight + frame;
        // The rectangle spans both frame lines: y has already moved past the bottom one.
        if (row.boxed) out.boxes << QRect(0, top, width, y - top);
    }
    out.height = y;
    layout_ = out;
    return out;
}

void ReceiptStripView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A strip with its own width got its height in setStrip. Otherwise the new width may wrap
    // texts differently, so the height follows; the comparison stops the resize this causes from
    // setting it again.
    if (strip_.width <= 0) {
        const int h = layoutFor(width()).height;
        if (h != height()) setFixedHeight(h);
    }
}

void ReceiptStripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // layoutFor returns a copy, and binding it to a const reference keeps that copy alive for the
    // whole paint.
    const Layout& l = layoutFor(layoutWidth());
    for (const QRect& rule : l.rules)
        painter.fillRect(rule, Qt::black);
    if (!l.dashRules.isEmpty() || !l.boxes.isEmpty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen dash(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(dash);
        // Dashes are drawn up to 400 at most, the last starting at 390. The half pixel puts the
        // one-wide line in the middle of a pixel row.
        for (const QRect& rule : l.dashRules)
            for (int start : dashStarts(qMin(rule.width(), 400)))
                painter.drawLine(QLineF(rule.left() + start, rule.top() + 0.5, rule.left() + start + 10,
                                        rule.top() + 0.5));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // Drawn half a pixel inwards, so the one-wide frame lies inside its rectangle; on the bare
        // edge, the right and bottom lines would fall outside it.
        for (const QRect& box : l.boxes)
            painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
    }
    painter.setPen(Qt::black);
    for (const Placed& placed : l.texts) {
        const Text& t = texts_[placed.text];
        if (t.text.text.isEmpty()) continue;
        painter.setFont(fontOf(t.text.style));
        painter.setLayoutDirection(t.text.direction == Qt::LayoutDirectionAuto ? strip_.direction
                                                                               : t.text.direction);
        // AlignAbsolute makes left and right mean the paper's sides; without it Qt swaps them for
        // right-to-left text. The flags are those the text was measured with, so lines break where
        // the height assumed.
        painter.drawText(placed.rect, int(placed.align | Qt::AlignAbsolute | Qt::AlignTop) | placed.flags,
                         t.text.text);
    }
}

QImage captureReceiptStrip(QWidget* view) {
    if (!view) return {};
    view->ensurePolished();
    // Applies a pending child layout now, as a view that has not been shown may not have been
    // arranged yet.
    if (QLayout* layout = view->layout()) layout->activate();
    const int width = view->width() > 0 ? view->width() : view->sizeHint().width();
    const int height = view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
    // A view without a size gives a null image, as a null view does, so callers need to test for
    // that.
    if (width <= 0 || height <= 0) return {};
    // The view itself is resized and stays so after the capture.
    view->resize(width, height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // One image pixel for one widget unit, whatever the scaling of the screen.
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so the white fill shows wherever the
    // widgets paint nothing.
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

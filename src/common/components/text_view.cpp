/*
 * Wraps, measures and paints a text in one theme style. wrapText does the line breaking; layOut
 * keeps its results for two widths, and heightForWidth, shownLines, isCut and paintEvent all read
 * them, so measuring and painting agree on the lines. A change of text, font, line limit or
 * eliding must call forgetLayout, as the kept results are keyed by width and direction only.
 * applyStyle is where the theme's style becomes the widget's font.
 */
#include "common/components/text_view.h"

#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

QFont fontForStyle(const ThemeTextStyle& style, const QString& family) {
    QFont f = QApplication::font();
    if (!family.isEmpty()) f.setFamily(family);
    // QFont refuses a pixel size of 0 or less, so such a size becomes 1.
    f.setPixelSize(std::max(1, style.size));
    f.setWeight(QFont::Weight(std::clamp(style.weight, 100, 900)));
    return f;
}

TextView::TextView(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    source_ = [](const ThemeData& t) { return t.displayLarge; };
    applyStyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &TextView::applyStyle);
}

void TextView::forgetLayout() {
    laidOut_ = {};
    lineHeight_ = -1;
}

void TextView::setText(const QString& text) {
    text_ = text;
    forgetLayout();
    updateGeometry();
    update();
}
void TextView::setStyleSource(StyleSource source) {
    source_ = std::move(source);
    applyStyle();
}
void TextView::setFamily(const QString& family) {
    family_ = family;
    applyStyle();
}
void TextView::setMaxLines(int lines) {
    maxLines_ = std::max(0, lines);
    forgetLayout();
    updateGeometry();
    update();
}
// The number of lines is the same with or without the ellipsis, so the geometry stands and a
// repaint is enough.
void TextView::setElide(bool elide) {
    elide_ = elide;
    forgetLayout();
    update();
}
void TextView::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}
void TextView::setSpacing(const Spacing& spacing) {
    spacing_ = spacing;
    // The margins change the width passed to layOut, so the kept layouts need no forgetting.
    setContentsMargins(spacing.margins());
    updateGeometry();
}

void TextView::applyStyle() {
    style_ = source_ ? source_(AppTheme::instance().current()) : ThemeTextStyle{};
    setFont(fontForStyle(style_, family_));
    forgetLayout();
    updateGeometry();
    update();
}

void TextView::changeEvent(QEvent* event) {
    // Kept layouts carry their direction, so a change of it needs only a repaint.
    if (event->type() == QEvent::LayoutDirectionChange) update();
    if (event->type() == QEvent::FontChange) forgetLayout();
    QWidget::changeEvent(event);
}

WrappedText wrapText(const QString& text, const QFont& font, qreal width, Qt::LayoutDirection direction,
                     int maxLines, bool elide) {
    WrappedText out;
    width = std::max<qreal>(width, 1);
    const QFontMetricsF fm(font);
    // A text of one paragraph that fits (nearly every label) needs no layout.
    if (!text.contains(QLatin1Char('\n'))) {
        const qreal advance = fm.horizontalAdvance(text);
        if (advance <= width) {
            out.lines << text;
            // widths leaves out surrounding spaces; the second measure is made only when there are
            // some.
            out.widths << (text.trimmed().size() == text.size() ? advance : fm.horizontalAdvance(text.trimmed()));
            return out;
        }
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (int pi = 0; pi < paragraphs.size(); ++pi) {
        const QString& para = paragraphs[pi];
        QTextLayout layout(para, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QPair<int, int>> ranges;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            ranges.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        if (ranges.isEmpty()) ranges.append({0, 0});
        for (int i = 0; i < ranges.size(); ++i) {
            // out.lines counts across paragraphs. With maxLines 2 and the paragraphs one, two and
            // three, each short, the second paragraph finds one line stored, so last and more both
            // hold and the line becomes "two three", cut if it is wider than the width.
            const bool last = maxLines > 0 && out.lines.size() == maxLines - 1;
            const bool more = i + 1 < ranges.size() || pi + 1 < paragraphs.size();
            if (last && more) {
                // The last allowed line: what is left, cut to the width.
                QString rest = para.mid(ranges[i].first);
                for (int pj = pi + 1; pj < paragraphs.size(); ++pj) rest += QLatin1Char(' ') + paragraphs[pj];
                const QString shown =
                    elide ? fm.elidedText(rest, Qt::ElideRight, width) : para.mid(ranges[i].first, ranges[i].second);
                out.lines << shown;
                out.widths << fm.horizontalAdvance(shown);
                out.cut = elide;
                return out;
            }
            const QString piece = para.mid(ranges[i].first, ranges[i].second);
            out.lines << piece;
            out.widths << fm.horizontalAdvance(piece.trimmed());
            if (maxLines > 0 && out.lines.size() >= maxLines) return out;
        }
    }
    return out;
}

WrappedText TextView::layOut(qreal width) const {
    const Qt::LayoutDirection direction = layoutDirection();
    for (const LaidOut& kept : laidOut_)
        if (kept.width == width && kept.direction == direction) return kept.text;
    // A miss overwrites the slots in turn: asking for widths 100, 200 and then 300 leaves 200 and
    // 300 kept.
    LaidOut& slot = laidOut_[size_t(nextLaidOut_)];
    nextLaidOut_ = (nextLaidOut_ + 1) % int(laidOut_.size());
    slot.text = wrapText(text_, font(), width, direction, maxLines_, elide_);
    slot.width = width;
    slot.direction = direction;
    return slot.text;
}

qreal TextView::lineHeight() const {
    if (lineHeight_ < 0) lineHeight_ = measureLineHeight();
    return lineHeight_;
}

qreal TextView::measureLineHeight() const {
    qreal h = QFontMetricsF(font()).lineSpacing();
    if (text_.isEmpty()) return h;
    QTextLayout layout(text_.section(QLatin1Char('\n'), 0, 0), font());
    // No width is set, so the first paragraph is measured as one unbroken line. Its height takes
    // in the fallback fonts, and the larger of it and the font's own spacing is used.
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) h = std::max(h, line.height());
    return std::ceil(h);
}

int TextView::shownLines() const { return layOut(contentsRect().width()).lines.size(); }
bool TextView::isCut() const { return layOut(contentsRect().width()).cut; }

QSize TextView::sizeHint() const {
    // Measured as laid out, with the fallback fonts the script takes.
    qreal widest = 0;
    for (const QString& para : text_.split(QLatin1Char('\n'))) {
        QTextLayout layout(para, font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid()) widest = std::max(widest, line.naturalTextWidth());
    }
    const QMargins m = contentsMargins();
    // The extra pixel keeps rounding from wrapping the last word when the widget gets just this
    // width.
    const int w = int(std::ceil(widest)) + 1;
    // Counts paragraphs, not wrapped lines: three paragraphs with maxLines 2 ask for two line
    // heights. Wrapping is left to heightForWidth.
    const int lines = maxLines_ > 0 ? std::min<int>(maxLines_, text_.count(QLatin1Char('\n')) + 1) : text_.count(QLatin1Char('\n')) + 1;
    return {w + m.left() + m.right(), int(std::ceil(lineHeight() * lines)) + m.top() + m.bottom()};
}

QSize TextView::minimumSizeHint() const {
    const QFontMetricsF fm(font());
    const QMargins m = contentsMargins();
    // Room for an ellipsis on one line, so a layout may squeeze the text far below its sizeHint.
    return {m.left() + m.right() + int(fm.horizontalAdvance(QStringLiteral("…"))) + 1,
            int(std::ceil(lineHeight())) + m.top() + m.bottom()};
}

int TextView::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // The margins come off first, so this is the contents width paintEvent will ask for, and both
    // can share one kept layout.
    const WrappedText laid = layOut(width - m.left() - m.right());
    return int(std::ceil(lineHeight() * laid.lines.size())) + m.top() + m.bottom();
}

void TextView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(style_.color);
    p.setFont(font());
    const QRectF area = contentsRect();
    const WrappedText laid = layOut(area.width());
    const QFontMetricsF fm(font());
    const qreal lineH = lineHeight();
    const qreal total = lineH * laid.lines.size();
    // Leading becomes left or right here; AlignAbsolute below then keeps QTextOption from
    // mirroring it a second time in a right-to-left layout.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment_);
    qreal y = area.top();
    // Two lines of 18 in an area 40 high start (40 - 36) / 2 = 2 below its top.
    if (align & Qt::AlignVCenter) y = area.top() + (area.height() - total) / 2;
    else if (align & Qt::AlignBottom) y = area.bottom() - total;
    for (const QString& line : laid.lines) {
        const QRectF lineRect(area.left(), y, area.width(), lineH);
        QTextOption opt((align & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
        opt.setTextDirection(layoutDirection());
        // The lines are broken already; wrapping again could split one that rounding makes a hair
        // too wide.
        opt.setWrapMode(QTextOption::NoWrap);
        p.drawText(lineRect, line.trimmed(), opt);
        y += lineH;
    }
}

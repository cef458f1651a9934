#include "support/printed_raster.h"

#include "support/escpos_reader.h"

#include "common/components/app_fonts.h"
#include "modules/printer/capture/captured_image.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <vector>

namespace printed_raster {

namespace {

// A black-and-white picture, one byte a dot.
struct Dots {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    int count = 0;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && px[size_t(y) * w + x]; }
};

bool blackAt(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// The dots of an area of the picture, cut to the black they hold.
Dots cut(const QImage& image, QRect area) {
    area &= image.rect();
    int left = area.right() + 1, right = area.left() - 1, top = area.bottom() + 1, bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (blackAt(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Dots d;
    if (right < left) return d;
    d.w = right - left + 1;
    d.h = bottom - top + 1;
    d.px.assign(size_t(d.w) * d.h, 0);
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x)
            if (blackAt(image, left + x, top + y)) {
                d.px[size_t(y) * d.w + x] = 1;
                ++d.count;
            }
    return d;
}

// How far two cut pictures are apart: the dots they do not share over the
// dots they hold, at the best shift of a dot either way; 1 or more when their
// sizes differ by more than two dots.
double distance(const Dots& a, const Dots& b, int slack = 2) {
    if (a.count == 0 || b.count == 0) return 1.0;
    if (std::abs(a.w - b.w) > slack || std::abs(a.h - b.h) > slack) return 1.0;
    double best = std::numeric_limits<double>::max();
    const int w = std::max(a.w, b.w) + 2, h = std::max(a.h, b.h) + 2;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int differ = 0;
            for (int y = -1; y < h; ++y)
                for (int x = -1; x < w; ++x)
                    if (a.at(x, y) != b.at(x + dx, y + dy)) ++differ;
            best = std::min(best, double(differ) / double(a.count + b.count));
        }
    return best;
}

struct Style {
    QString family;
    int size;
    int weight;
};

// The sizes a receipt prints in.
QList<Style> styles(const QStringList& families) {
    QList<Style> out;
    for (const QString& family : families)
        for (int size : {11, 12, 13, 14, 15, 16, 18, 22, 25})
            for (int weight : {400, 700}) out << Style{family, size, weight};
    return out;
}

// The font a style names, at its pixel size and weight.
QFont fontOf(const Style& style) {
    QFont font(style.family);
    font.setPixelSize(style.size);
    font.setWeight(QFont::Weight(style.weight));
    return font;
}

// A text drawn black on white in a style, as a receipt strip draws it, cut;
// lossy: after the JPEG the till keeps a captured strip as, shifted by that
// many dots against its blocks.
Dots drawn(const QString& text, const Style& style, int lossyShift = -1, int lossyDrop = 0) {
    const QFont font = fontOf(style);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 20;
    const int height = metrics.height() + 28;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setFont(font);
        const bool arabic = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x600 && c.unicode() < 0x700; });
        painter.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        const int left = 10 + std::max(0, lossyShift);
        painter.drawText(QRect(left, 10 + lossyDrop, width - 20, height - 20), int(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop), text);
    }
    if (lossyShift >= 0) image = QImage::fromData(captured_image::jpeg(image, 30), "JPEG");
    return cut(image, image.rect());
}

struct Glyph {
    QChar c;
    Dots dots;
};

// The digits of one style.
struct DigitSet {
    Style style;
    QList<Glyph> glyphs;
};

// The digits of every style a receipt prints amounts in, by the height of
// their "0".
const QHash<int, QList<DigitSet>>& digitSets() {
    static const QHash<int, QList<DigitSet>> sets = [] {
        AppFonts::install();
        QHash<int, QList<DigitSet>> out;
        for (const Style& s : styles({AppFonts::kDefault, AppFonts::kKawkabMono})) {
            QList<Glyph> set;
            for (QChar c : QStringLiteral("0123456789")) {
                set << Glyph{c, drawn(QString(c), s)};
                for (int shift : {0, 3, 5})
                    for (int drop : {0, 3, 5}) set << Glyph{c, drawn(QString(c), s, shift, drop)};
            }
            out[set.first().dots.h] << DigitSet{s, set};
        }
        return out;
    }();
    return sets;
}

// A stretch of a band: its columns.
struct Span {
    int left = 0, right = 0;
};

// The blobs of a band (runs of columns holding black) and the words they
// make (blobs closer than a gap of gap columns).
QList<QList<Span>> wordsOf(const QImage& paper, int top, int bottom, int gap) {
    QList<Span> blobs;
    int start = -1;
    for (int x = 0; x <= paper.width(); ++x) {
        bool black = false;
        if (x < paper.width())
            for (int y = top; y <= bottom && !black; ++y) black = blackAt(paper, x, y);
        if (black && start < 0) start = x;
        if (!black && start >= 0) {
            blobs << Span{start, x - 1};
            start = -1;
        }
    }
    QList<QList<Span>> words;
    for (const Span& b : blobs) {
        if (!words.isEmpty() && b.left - words.last().last().right - 1 < gap) words.last() << b;
        else words << QList<Span>{b};
    }
    return words;
}

// The amount a word of a band reads as, or an empty text.
// The rows of a span that hold black: first and last.
std::pair<int, int> inkRows(const QImage& paper, int top, int bottom, const Span& s) {
    int first = bottom, last = top;
    for (int y = top; y <= bottom; ++y)
        for (int x = s.left; x <= s.right; ++x)
            if (blackAt(paper, x, y)) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return {first, last};
}

// Glyphs that touch (bold ones do: two digits, or a point and a digit) are
// cut apart: a point where only the bottom rows hold ink at a side, two
// digits where the fewest dots join them.
QList<Span> splitTouching(const QImage& paper, int top, int bottom, const QList<Span>& blobs) {
    QList<Span> out;
    QList<Span> todo = blobs;
    while (!todo.isEmpty()) {
        const Span s = todo.takeFirst();
        const int width = s.right - s.left + 1;
        const auto [first, last] = inkRows(paper, top, bottom, s);
        const int height = last - first + 1;
        if (width * 10 < height * 11 || width < 4) {
            out << s;
            continue;
        }
        // A column inks only the lowest fifth: a point stands there.
        const auto lowOnly = [&](int x) {
            bool any = false;
            for (int y = first; y <= last; ++y)
                if (blackAt(paper, x, y)) {
                    if ((y - first) * 5 < height * 4) return false;
                    any = true;
                }
            return any;
        };
        if (lowOnly(s.left)) {
            int x = s.left;
            while (x < s.right && lowOnly(x + 1)) ++x;
            out << Span{s.left, x};
            todo.prepend(Span{x + 1, s.right});
            continue;
        }
        if (lowOnly(s.right)) {
            int x = s.right;
            while (x > s.left && lowOnly(x - 1)) --x;
            todo.prepend(Span{x, s.right});
            todo.prepend(Span{s.left, x - 1});
            continue;
        }
        int cutAt = -1, fewest = std::numeric_limits<int>::max();
        for (int x = s.left + width * 3 / 10; x <= s.left + width * 7 / 10; ++x) {
            int ink = 0;
            for (int y = top; y <= bottom; ++y) ink += blackAt(paper, x, y);
            if (ink < fewest) {
                fewest = ink;
                cutAt = x;
            }
        }
        todo.prepend(Span{cutAt + 1, s.right});
        todo.prepend(Span{s.left, cutAt - 1});
    }
    return out;
}

// A text drawn as the till's capture leaves it, its ink standing at the
// given phase of the JPEG's 8 by 8 blocks, cut.
Dots drawnAtPhaseUncached(const QString& text, const Style& style, int xPhase, int yPhase);

// The same words come back on every layout and reprint: each is drawn once.
Dots drawnAtPhase(const QString& text, const Style& style, int xPhase, int yPhase) {
    static QHash<QString, Dots> drawnWords;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(text, style.family)
                            .arg(style.size)
                            .arg(style.weight)
                            .arg(xPhase)
                            .arg(yPhase);
    auto it = drawnWords.constFind(key);
    if (it == drawnWords.constEnd()) it = drawnWords.insert(key, drawnAtPhaseUncached(text, style, xPhase, yPhase));
    return *it;
}

Dots drawnAtPhaseUncached(const QString& text, const Style& style, int xPhase, int yPhase) {
    const QFont font = fontOf(style);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 40;
    const int height = metrics.height() + 40;
    const auto paint = [&](int left, int top) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(QRect(left, top, width - left, height - top), int(Qt::AlignLeft | Qt::AlignTop), text);
        return image;
    };
    // Where the ink stands when drawn at (16, 16), then drawn again so that
    // it stands at the phase asked.
    const QImage plain = paint(16, 16);
    int inkLeft = width, inkTop = height;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (blackAt(plain, x, y)) {
                inkLeft = std::min(inkLeft, x);
                inkTop = std::min(inkTop, y);
            }
    if (inkLeft == width) return {};
    const int dx = ((xPhase - inkLeft) % 8 + 8) % 8;
    const int dy = ((yPhase - inkTop) % 8 + 8) % 8;
    const QImage image = QImage::fromData(captured_image::jpeg(paint(16 + dx, 16 + dy), 30), "JPEG");
    return cut(image, image.rect());
}

// Bold digits of the monospaced family lose the dot inside their 0 and
// their counters to the JPEG, so a digit read alone may pass for another
// (0 for 6, 8 or 9; 6 for 8). Read as a whole word instead: one digit at a
// time, the digit that makes the word, drawn at its place in the JPEG's
// blocks, closest to the print, until no digit changes. The reading of the
// glyphs holds unless another text is plainly closer.
QString wholeWordReading(const QImage& paper, const QRect& word, const QString& read, const Style& style) {
    const Dots printed = cut(paper, word);
    const auto nearest = [&](const QString& text) {
        // The strip's top is not known here: every row phase is tried, and
        // the sizes beside the one the glyphs read in.
        double d = std::numeric_limits<double>::max();
        for (int size = style.size - 1; size <= style.size + 1; ++size)
            for (int yPhase = 0; yPhase < 8; ++yPhase)
                d = std::min(d, distance(printed, drawnAtPhase(text, Style{style.family, size, style.weight},
                                                               word.left() % 8, yPhase)));
        return d;
    };
    QString best = read;
    double closest = nearest(read);
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        for (qsizetype i = 0; i < best.size(); ++i) {
            if (!best.at(i).isDigit()) continue;
            for (QChar c : QStringLiteral("0123456789")) {
                if (c == best.at(i)) continue;
                QString candidate = best;
                candidate[i] = c;
                if (const double d = nearest(candidate); d < closest - 0.01) {
                    closest = d;
                    best = candidate;
                    changed = true;
                }
            }
        }
        if (!changed) break;
    }
    return best;
}

QString amountOf(const QImage& paper, int top, int bottom, const QList<Span>& word, const QString& family) {
    const QList<Span> blobs = splitTouching(paper, top, bottom, word);
    QList<Dots> parts;
    QList<QRect> boxes;
    int digitHeight = 0, wordBottom = 0;
    for (const Span& s : blobs) {
        const QRect area(s.left, top, s.right - s.left + 1, bottom - top + 1);
        parts << cut(paper, area);
        // Where the blob stands in the band.
        int t = bottom, b = top;
        for (int y = top; y <= bottom; ++y)
            for (int x = s.left; x <= s.right; ++x)
                if (blackAt(paper, x, y)) {
                    t = std::min(t, y);
                    b = std::max(b, y);
                }
        boxes << QRect(s.left, t, s.right - s.left + 1, b - t + 1);
        digitHeight = std::max(digitHeight, b - t + 1);
        wordBottom = std::max(wordBottom, b);
    }
    if (digitHeight < 6) return {};
    QList<const DigitSet*> sets;
    for (int h = digitHeight - 1; h <= digitHeight + 1; ++h) {
        const auto found = digitSets().constFind(h);
        if (found == digitSets().constEnd()) continue;
        for (const DigitSet& set : *found)
            if (family.isEmpty() || set.style.family == family) sets << &set;
    }
    if (sets.isEmpty()) return {};
    // The digits of a word are of one style: the style that fits them best
    // reads them.
    QString best;
    const Style* bestStyle = nullptr;
    double bestTotal = std::numeric_limits<double>::max();
    for (const DigitSet* digits : sets) {
        const QList<Glyph>& set = digits->glyphs;
        QString text;
        double total = 0.0;
        bool readable = true;
        for (qsizetype i = 0; i < parts.size() && readable; ++i) {
            const QRect& box = boxes[i];
            if (box.height() * 3 <= digitHeight) {
                // A point sits on the line, a minus sign above it; a point
                // cut from a digit beside it may come in two pieces.
                const bool point = wordBottom - box.bottom() <= 2;
                // A minus sign is a bar wider than high; anything else off
                // the line is a speck.
                if (!point && !(box.width() >= 3 && box.width() >= 2 * box.height())) continue;
                const QChar mark = point ? QLatin1Char('.') : QLatin1Char('-');
                if (!(point && text.endsWith(mark))) text += mark;
                continue;
            }
            double closest = 0.4;
            QChar read;
            for (const Glyph& g : set)
                if (const double d = distance(parts[i], g.dots); d < closest) {
                    closest = d;
                    read = g.c;
                }
            if (read.isNull()) readable = false;
            text += read;
            total += closest;
        }
        if (readable && total < bestTotal) {
            bestTotal = total;
            best = text;
            bestStyle = &digits->style;
        }
    }
    // A speck of the JPEG beside the number is no point of it.
    QString text = best;
    while (text.startsWith(QLatin1Char('.'))) text.remove(0, 1);
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    if (!amount.match(text).hasMatch()) return QString();
    if (bestStyle && bestStyle->family == AppFonts::kKawkabMono && bestStyle->weight > 400) {
        QRect word;
        for (const QRect& box : boxes) word |= box;
        text = wholeWordReading(paper, word, text, *bestStyle);
    }
    return text;
}

// One label text drawn in each style a receipt prints labels in.
const QList<Dots>& drawnLabel(const QString& text) {
    static QHash<QString, QList<Dots>> cache;
    auto it = cache.find(text);
    if (it == cache.end()) {
        AppFonts::install();
        QList<Dots> all;
        for (const Style& s : styles({AppFonts::kDefault, AppFonts::kArFont, AppFonts::kKawkabMono}))
            all << drawn(text.trimmed(), s);
        it = cache.insert(text, all);
    }
    return *it;
}

struct Band {
    int top, bottom;
};

// The lines of text of the paper: runs of dot rows holding black, rules and
// dashes left out.
QList<Band> bandsOf(const QImage& paper) {
    QList<Band> bands;
    int start = -1, widest = 0;
    for (int y = 0; y <= paper.height(); ++y) {
        int black = 0;
        if (y < paper.height())
            for (int x = 0; x < paper.width(); ++x) black += blackAt(paper, x, y);
        if (black > 0) {
            if (start < 0) start = y;
            widest = std::max(widest, black);
        } else if (start >= 0) {
            const bool rule = y - start <= 2 || widest * 2 > paper.width();
            if (!rule) bands << Band{start, y - 1};
            start = -1;
            widest = 0;
        }
    }
    return bands;
}

// The least gap between two words of a band: more than a narrow digit's
// sides leave ("1" beside "3"), less than a label stands from its amount.
int wordGap(const Band& band) {
    return std::max(6, (band.bottom - band.top + 1) / 2);
}

} // namespace

QImage paperOf(const QByteArray& escPosBytes) {
    QList<QImage> images;
    int width = 0, height = 0;
    for (const EscPosCommand& c : EscPosReader::read(escPosBytes))
        if (c.name == QLatin1String("GS v 0") && !c.image.isNull()) {
            images << c.image;
            width = std::max(width, c.image.width());
            height += c.image.height();
        }
    QImage paper(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    int y = 0;
    for (const QImage& image : images) {
        painter.drawImage(0, y, image);
        y += image.height();
    }
    return paper;
}

QList<Row> readRows(const QImage& paper, const QList<Label>& labels, const QString& family) {
    QList<Row> rows;
    for (const Band& band : bandsOf(paper)) {
        const QList<QList<Span>> words = wordsOf(paper, band.top, band.bottom, wordGap(band));
        qsizetype at = -1;
        QString amount;
        for (qsizetype i = words.size(); i-- > 0;) {
            amount = amountOf(paper, band.top, band.bottom, words[i], family);
            if (!amount.isEmpty()) {
                at = i;
                break;
            }
        }
        if (at < 0) continue;
        // The label stands on one side of the amount: the words before it,
        // or those after it.
        QString key;
        for (const auto& [from, to] : {std::pair{qsizetype(0), at}, std::pair{at + 1, words.size()}}) {
            if (from >= to || !key.isEmpty()) continue;
            const QRect area(words[from].first().left, band.top, words[to - 1].last().right - words[from].first().left + 1,
                             band.bottom - band.top + 1);
            const Dots printed = cut(paper, area);
            // A label drawn in its own style is within a few dots of the
            // print; another label, or another style, is far from it.
            double best = 0.2;
            for (const Label& label : labels)
                for (const QString& text : label.texts)
                    for (const Dots& d : drawnLabel(text))
                        if (const double dist = distance(printed, d, 3); dist < best) {
                            best = dist;
                            key = label.key;
                        }
        }
        if (!key.isEmpty()) rows << Row{key, amount, band.top};
    }
    return rows;
}

QStringList readAmounts(const QImage& paper, const QString& family) {
    QStringList out;
    for (const Band& band : bandsOf(paper))
        for (const QList<Span>& word : wordsOf(paper, band.top, band.bottom, wordGap(band)))
            if (const QString amount = amountOf(paper, band.top, band.bottom, word, family); !amount.isEmpty())
                out << amount;
    return out;
}

} // namespace printed_raster

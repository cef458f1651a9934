#include "support/printed_raster.h"

#include "support/escpos_reader.h"

#include "common/components/app_fonts.h"
#include "modules/printer/capture/captured_image.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace printed_raster {

namespace {

// A black-and-white picture, one byte a dot.
struct Dots {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    int count = 0;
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
// sizes differ by more than two dots. The dots not shared are all the dots
// of both less twice those they share, so only where the two overlap is
// read: a receipt's every word is held against every style's glyphs and
// labels, and reading the whole frame around them at each shift made the
// read-back most of a payment test's processor time.
double distance(const Dots& a, const Dots& b, int slack = 2) {
    if (a.count == 0 || b.count == 0) return 1.0;
    if (std::abs(a.w - b.w) > slack || std::abs(a.h - b.h) > slack) return 1.0;
    int mostShared = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // a's dot (x, y) against b's (x + dx, y + dy), where both are.
            const int x0 = std::max(0, -dx), x1 = std::min(a.w, b.w - dx);
            const int y0 = std::max(0, -dy), y1 = std::min(a.h, b.h - dy);
            int shared = 0;
            for (int y = y0; y < y1; ++y) {
                const unsigned char* rowA = a.px.data() + size_t(y) * a.w;
                const unsigned char* rowB = b.px.data() + size_t(y + dy) * b.w + dx;
                for (int x = x0; x < x1; ++x) shared += rowA[x] & rowB[x];
            }
            mostShared = std::max(mostShared, shared);
        }
    return double(a.count + b.count - 2 * mostShared) / double(a.count + b.count);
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
        // Narrow enough for one glyph, or a mark (a minus sign, a point)
        // no higher than a third of the line: whole.
        if (width * 10 < height * 11 || width < 4 || height * 3 <= bottom - top + 1) {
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

// Where a word is drawn on the paper: the pen's point (its left to a
// fraction of a dot, as the text engine places glyphs, and the baseline) and
// the row of the JPEG's 8 by 8 blocks the captured strip's top stands at
// (its left is the paper's).
struct Placement {
    double x = 0;
    int baseline = 0;
    int stripPhase = 0;
};

int floorTo8(int v) {
    return v >= 0 ? v / 8 * 8 : -((-v + 7) / 8 * 8);
}

// The dots an area of the paper would hold had the text been drawn there in
// the font and captured as the till captures a strip: painted on white, kept
// as JPEG at quality 30 and read back. The canvas's blocks cover the dots the
// strip's blocks cover, and a block is coded on its own, so the JPEG loses
// what it lost on the paper, dot for dot, wherever nothing else of the strip
// shares the word's blocks.
std::vector<unsigned char> capturedDots(const QString& text, const QFont& font, const Placement& p, const QRect& area) {
    const int x0 = floorTo8(area.left() - 8);
    const int y0 = p.stripPhase + floorTo8(area.top() - 8 - p.stripPhase);
    const int width = (area.right() + 9 - x0 + 7) / 8 * 8;
    const int height = (area.bottom() + 9 - y0 + 7) / 8 * 8;
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.drawText(QPointF(p.x - x0, p.baseline - y0), text);
    }
    const QImage read = QImage::fromData(captured_image::jpeg(canvas, 30), "JPEG");
    std::vector<unsigned char> dots(size_t(area.width()) * size_t(area.height()), 0);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            dots[size_t(y) * area.width() + x] = blackAt(read, area.left() + x - x0, area.top() + y - y0);
    return dots;
}

// How far the text, so drawn, is from the print of the area: the dots
// that differ, all of them and those left when the character whose place
// holds the most is set aside (a character misread counts there alone, so
// the place of the rest is found all the same).
struct Fit {
    int all = 0;
    int trimmed = 0;
};

Fit fitOf(const std::vector<unsigned char>& printed, const QString& text, const QFont& font, const Placement& p,
          const QRect& area) {
    const std::vector<unsigned char> drawn = capturedDots(text, font, p, area);
    // The receipts' amounts are set in a monospaced family: one advance a character.
    const double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    std::vector<int> perCharacter(size_t(std::max<qsizetype>(text.size(), 1)), 0);
    Fit fit;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (drawn[size_t(y) * area.width() + x] != printed[size_t(y) * area.width() + x]) {
                const int at = int(std::floor((area.left() + x + 0.5 - p.x) / advance));
                ++perCharacter[size_t(std::clamp(at, 0, int(perCharacter.size()) - 1))];
                ++fit.all;
            }
    fit.trimmed = fit.all - *std::max_element(perCharacter.begin(), perCharacter.end());
    return fit;
}

// Where the text, drawn in the font, comes closest to the print of the
// area, closest first, with how far it is there: the pen's left in quarters
// of a dot, the baseline and the strip's phase tried around where the
// plainly drawn text puts its ink, then the pen's left to the sixty-fourth
// the text engine counts in around the closest few.
QList<std::pair<Placement, Fit>> closestPlacements(const std::vector<unsigned char>& printed, const QString& text,
                                                   const QFont& font, const QRect& area, const QRect& ink) {
    // Where the ink stands against the pen, drawn without the JPEG.
    const QFontMetrics metrics(font);
    QImage plain(metrics.horizontalAdvance(text) + 32, metrics.height() + 32, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    const int penX = 16, penY = 16 + metrics.ascent();
    {
        QPainter painter(&plain);
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.drawText(QPoint(penX, penY), text);
    }
    int inkLeft = plain.width(), inkTop = plain.height();
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (blackAt(plain, x, y)) {
                inkLeft = std::min(inkLeft, x);
                inkTop = std::min(inkTop, y);
            }
    if (inkLeft == plain.width()) return {};
    const int x = ink.left() - (inkLeft - penX);
    const int baseline = ink.top() - (inkTop - penY);
    QList<std::pair<Placement, Fit>> tried;
    const auto closestFirst = [&] {
        std::stable_sort(tried.begin(), tried.end(), [](const auto& a, const auto& b) {
            return std::pair{a.second.trimmed, a.second.all} < std::pair{b.second.trimmed, b.second.all};
        });
    };
    for (int dx = -2; dx <= 1; ++dx)
        for (int quarter = 0; quarter < 4; ++quarter)
            for (int dy = -1; dy <= 1; ++dy)
                for (int phase = 0; phase < 8; ++phase) {
                    const Placement p{x + dx + quarter / 4.0, baseline + dy, phase};
                    tried << std::pair{p, fitOf(printed, text, font, p, area)};
                }
    closestFirst();
    const QList<std::pair<Placement, Fit>> coarse = tried.mid(0, 3);
    for (const auto& [p, fit] : coarse)
        for (int step = -7; step <= 8; ++step)
            if (step != 0) {
                const Placement fine{p.x + step / 64.0, p.baseline, p.stripPhase};
                tried << std::pair{fine, fitOf(printed, text, font, fine, area)};
            }
    closestFirst();
    return tried.mid(0, 8);
}

// Bold digits of the monospaced family lose much of their shape to the
// JPEG (a 0 its dot, a 6 the gap that tells it from an 8), so a digit read
// alone may pass for another. Read as a whole word instead: the word drawn
// where it was printed, captured as the strip was, gives the print back dot
// for dot; each digit in turn is the one that makes the word closest to the
// print where the word read so far fits best, until no digit changes. The
// reading of the glyphs holds unless another text is plainly closer.
QString wholeWordReading(const QImage& paper, const QRect& word, const QString& read, const Style& style) {
    const QRect area = word.adjusted(-2, -2, 2, 2) & paper.rect();
    std::vector<unsigned char> printed(size_t(area.width()) * size_t(area.height()));
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            printed[size_t(y) * area.width() + x] = blackAt(paper, area.left() + x, area.top() + y);
    // A receipt and its reprints print the same words at the same places:
    // each print is read once.
    static QHash<QByteArray, QString> readings;
    const QByteArray key = QByteArray(reinterpret_cast<const char*>(printed.data()), qsizetype(printed.size())) +
                           QStringLiteral("|%1|%2|%3|%4|%5|%6|%7")
                               .arg(area.left())
                               .arg(area.top())
                               .arg(area.width())
                               .arg(read, style.family)
                               .arg(style.size)
                               .arg(style.weight)
                               .toUtf8();
    if (const auto known = readings.constFind(key); known != readings.constEnd()) return *known;
    // The glyphs may be read a size off: the word is drawn in the size that
    // gives the print back best.
    QFont font;
    QList<std::pair<Placement, Fit>> placements;
    const auto fitsBetter = [](const QList<std::pair<Placement, Fit>>& a, const QList<std::pair<Placement, Fit>>& b) {
        return b.isEmpty() || a.first().second.trimmed < b.first().second.trimmed;
    };
    for (const int size : {style.size, style.size - 1, style.size + 1}) {
        const QFont sized = fontOf(Style{style.family, size, style.weight});
        const QList<std::pair<Placement, Fit>> tried = closestPlacements(printed, read, sized, area, word);
        if (!tried.isEmpty() && fitsBetter(tried, placements)) {
            placements = tried;
            font = sized;
        }
    }
    QString best = read;
    int closest = std::numeric_limits<int>::max();
    for (qsizetype pass = 0; pass < read.size(); ++pass) {
        if (pass > 0) placements = closestPlacements(printed, best, font, area, word);
        if (placements.isEmpty()) break;
        // The word read so far and each word a digit away from it, at the
        // places where the word read fits best.
        const auto closestAt = [&](const QString& text) {
            int fewest = std::numeric_limits<int>::max();
            for (const auto& [p, fit] : placements) fewest = std::min(fewest, fitOf(printed, text, font, p, area).all);
            return fewest;
        };
        closest = closestAt(best);
        QString next = best;
        int nextDiffers = closest;
        for (qsizetype i = 0; i < best.size(); ++i) {
            if (!best.at(i).isDigit()) continue;
            for (QChar c : QStringLiteral("0123456789")) {
                if (c == best.at(i)) continue;
                QString candidate = best;
                candidate[i] = c;
                if (const int d = closestAt(candidate); d < nextDiffers) {
                    nextDiffers = d;
                    next = candidate;
                }
            }
        }
        if (nextDiffers + 3 > closest) break;
        best = next;
        closest = nextDiffers;
    }
    // A word drawn that still does not give the print back (another sign,
    // another style) tells nothing against the glyphs.
    const auto ink = std::count(printed.begin(), printed.end(), 1);
    if (best != read && qsizetype(closest) * 20 > ink) best = read;
    readings.insert(key, best);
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

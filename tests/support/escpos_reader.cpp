/*
 * Reads a raw ESC/POS byte stream back into a list of commands with their numbers, payload and,
 * for graphics, the dots they print, so printer output can be checked by name or by picture. The
 * reader walks the bytes once, and each branch must step over exactly the length of its command,
 * or the next one is read from the wrong place. What it does not know ends the walk. The image
 * helpers then pick one kind of graphic from the list and join its bands.
 */
#include "support/escpos_reader.h"

#include <QPainter>

namespace {

// Past the end the answer is -1, which matches no opcode, so a command cut short needs no bounds
// checks of its own. The uchar cast keeps bytes from 0x80 up positive.
int at(const QByteArray& b, qsizetype i) {
    return i < b.size() ? uchar(b[i]) : -1;
}

// Sizes are raised to at least 1 because Qt makes a null image of an empty one, which cannot be
// painted on. A size field missing from the stream comes out as -1 + 256 * -1 = -257.
QImage blank(int w, int h) {
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Parts are set left-aligned below one another on the widest width: 384x24 over 200x24 gives
// 384x48, white to the right of the second. No parts give a single white dot.
QImage stack(const QList<QImage>& parts) {
    int w = 0, h = 0;
    for (const auto& p : parts) {
        w = std::max(w, p.width());
        h += p.height();
    }
    QImage out = blank(w, h);
    QPainter painter(&out);
    int y = 0;
    for (const auto& p : parts) {
        painter.drawImage(0, y, p);
        y += p.height();
    }
    return out;
}

} // namespace

QList<EscPosCommand> EscPosReader::read(const QByteArray& b) {
    QList<EscPosCommand> out;
    qsizetype i = 0;
    // The length of an unknown command cannot be told, so the whole rest goes into one entry and
    // the walk stops.
    auto unknown = [&] {
        out.append({QStringLiteral("UNKNOWN"), {at(b, i)}, b.mid(i), {}});
        i = b.size();
    };
    while (i < b.size()) {
        const int c = at(b, i);
        if (c == 0x1b) {
            const int op = at(b, i + 1);
            if (op == '@') {
                out.append({QStringLiteral("ESC @"), {}, {}, {}});
                i += 2;
            } else if (op == '2') {
                out.append({QStringLiteral("ESC 2"), {}, {}, {}});
                i += 2;
            } else if (op == 'a' || op == '3' || op == 'd') {
                out.append({QStringLiteral("ESC ") + QChar(op), {at(b, i + 2)}, {}, {}});
                i += 3;
            } else if (op == '*') {
                const int m = at(b, i + 2);
                // Low byte first: 0x80 0x01 is 128 + 256 = 384 columns.
                const int n = at(b, i + 3) + 256 * at(b, i + 4);
                const int rowsPerColumn = m >= 32 ? 3 : 1;
                QImage img = blank(n, rowsPerColumn * 8);
                // Data runs column by column, top byte first, high bit uppermost: 0x80 in the
                // second byte of a column blackens row 8. With 384 columns of 3 bytes, p ends 5 +
                // 1152 bytes on.
                qsizetype p = i + 5;
                for (int x = 0; x < n; ++x)
                    for (int k = 0; k < rowsPerColumn; ++k, ++p)
                        for (int bit = 0; bit < 8; ++bit)
                            if (at(b, p) & (0x80 >> bit)) img.setPixel(x, k * 8 + bit, qRgb(0, 0, 0));
                out.append({QStringLiteral("ESC *"), {m, n}, {}, img});
                i = p;
            } else {
                unknown();
            }
        } else if (c == 0x1c && at(b, i + 1) == '.') {
            out.append({QStringLiteral("FS ."), {}, {}, {}});
            i += 2;
        } else if (c == 0x1d) {
            const int op = at(b, i + 1);
            if (op == 'v' && at(b, i + 2) == '0') {
                const int m = at(b, i + 3);
                // Width counts bytes, not dots: 48 means 384 dots. Unlike the column form, the
                // data runs row by row, with the high bit leftmost.
                const int xb = at(b, i + 4) + 256 * at(b, i + 5);
                const int rows = at(b, i + 6) + 256 * at(b, i + 7);
                QImage img = blank(xb * 8, rows);
                qsizetype p = i + 8;
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < xb; ++x, ++p)
                        for (int bit = 0; bit < 8; ++bit)
                            if (at(b, p) & (0x80 >> bit)) img.setPixel(x * 8 + bit, y, qRgb(0, 0, 0));
                out.append({QStringLiteral("GS v 0"), {m, xb, rows}, {}, img});
                i = p;
            } else if (op == 'H' || op == 'h' || op == 'w') {
                out.append({QStringLiteral("GS ") + QChar(op), {at(b, i + 2)}, {}, {}});
                i += 3;
            } else if (op == 'V') {
                const int m = at(b, i + 2);
                // These two cut modes carry a feed byte after the mode; stepping 3 here would read
                // it as the next command.
                if (m == 65 || m == 66) {
                    out.append({QStringLiteral("GS V"), {m, at(b, i + 3)}, {}, {}});
                    i += 4;
                } else {
                    out.append({QStringLiteral("GS V"), {m}, {}, {}});
                    i += 3;
                }
            } else if (op == 'k') {
                const int m = at(b, i + 2);
                // Below 65 the barcode has no length byte, so its end is not looked for.
                if (m < 65) {
                    unknown();
                    continue;
                }
                const int n = at(b, i + 3);
                out.append({QStringLiteral("GS k"), {m, n}, b.mid(i + 4, n), {}});
                i += 4 + n;
            } else if (op == '(' && at(b, i + 2) == 'k') {
                // The length counts from cn onward, hence 5 + len in all. Storing 7 characters has
                // len 10: cn, fn and m take 3, the data starts at i + 8, and the step is 15.
                const int len = at(b, i + 3) + 256 * at(b, i + 4);
                const int cn = at(b, i + 5);
                const int fn = at(b, i + 6);
                EscPosCommand cmd{QStringLiteral("GS ( k"), {cn, fn}, {}, {}};
                if (fn == 80)
                    cmd.data = b.mid(i + 8, len - 3); // store: cn fn m data
                else
                    cmd.params += at(b, i + 7);
                // This function has a second parameter byte, so its entry holds four numbers
                // instead of three.
                if (fn == 65) cmd.params += at(b, i + 8);
                out.append(cmd);
                i += 5 + len;
            } else {
                unknown();
            }
        } else if (c == 0x0a) {
            out.append({QStringLiteral("LF"), {}, {}, {}});
            ++i;
        } else if (c >= 0x20) {
            // Bytes from 0x80 up belong to the run too, so encoded non-Latin text stays in one
            // entry, undecoded.
            qsizetype j = i;
            while (j < b.size() && uchar(b[j]) >= 0x20)
                ++j;
            out.append({QStringLiteral("TEXT"), {}, b.mid(i, j - i), {}});
            i = j;
        } else {
            unknown();
        }
    }
    return out;
}

QStringList EscPosReader::names(const QList<EscPosCommand>& commands) {
    QStringList out;
    for (const auto& c : commands)
        out << c.name;
    return out;
}

QImage EscPosReader::rasterImage(const QList<EscPosCommand>& commands) {
    QList<QImage> parts;
    for (const auto& c : commands)
        if (c.name == QLatin1String("GS v 0")) parts << c.image;
    return stack(parts);
}

// Line feeds between the bands add no rows, so bands of 24 dots touch in the joined picture.
QImage EscPosReader::columnImage(const QList<EscPosCommand>& commands) {
    QList<QImage> parts;
    for (const auto& c : commands)
        if (c.name == QLatin1String("ESC *")) parts << c.image;
    return stack(parts);
}

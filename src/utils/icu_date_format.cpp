/*
 * Writes and reads dates by letter patterns. Both directions first cut the pattern into tokens
 * with the same tokenizer, so quoting and field widths mean the same to each. The formatter then
 * appends one piece of text per token, while the parser moves a cursor through the input token by
 * token and gives up at the first mismatch. The name tables are shared too, though the parser
 * looks only at the English ones.
 */
#include "utils/icu_date_format.h"

#include <QStringList>

namespace {

// Indexed by month() - 1, so January must stay first; the Arabic table keeps the same order.
const QStringList kEnMonths = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const QStringList kArMonths = {"يناير", "فبراير", "مارس",    "أبريل",  "مايو",   "يونيو",
                               "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
// Monday comes first because QDate::dayOfWeek() runs from 1 for Monday to 7 for Sunday, and the
// tables are indexed by that less one.
const QStringList kEnDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const QStringList kArDays = {"الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت", "الأحد"};

// One piece of a pattern: either a run of one field letter, with its length in count, or literal
// text with a null letter.
struct Token {
    QChar letter; // null for literal text
    int count = 0;
    QString literal;
};

// Splits "h 'o''clock'" into the field h with count 1, the literal " " and the literal "o'clock".
// A quote left open takes the rest of the pattern as literal text.
QList<Token> tokenize(const QString& pattern) {
    QList<Token> out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            // Tested before a quoted section is opened, since a doubled quote would otherwise read
            // as an empty section and write nothing.
            if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
                out.append({QChar(), 0, QStringLiteral("'")});
                i += 2;
                continue;
            }
            QString lit;
            ++i;
            while (i < pattern.size()) {
                if (pattern[i] == QLatin1Char('\'')) {
                    if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
                        lit += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lit += pattern[i++];
            }
            out.append({QChar(), 0, lit});
            continue;
        }
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
            int n = 0;
            while (i < pattern.size() && pattern[i] == c) {
                ++n;
                ++i;
            }
            out.append({c, n, QString()});
            continue;
        }
        out.append({QChar(), 0, QString(c)});
        ++i;
    }
    return out;
}

QString pad(qint64 v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); }

} // namespace

// Any language code starting with "ar", such as "ar_EG", selects the Arabic names; every other
// code gets English.
QString formatIcuDate(const QDateTime& moment, const QString& pattern, const QString& language) {
    const bool ar = language.startsWith(QLatin1String("ar"));
    const QDate d = moment.date();
    const QTime t = moment.time();
    QString out;
    for (const Token& tok : tokenize(pattern)) {
        if (tok.letter.isNull()) {
            out += tok.literal;
            continue;
        }
        const int n = tok.count;
        switch (tok.letter.unicode()) {
        case 'y':
            // For 2025, "yy" gives "25" and "yyyy" gives "2025"; a single "y" also gives "2025",
            // as padding never shortens.
            out += n == 2 ? pad(d.year() % 100, 2) : pad(d.year(), n);
            break;
        case 'M':
        case 'L':
            // Three letters cut English names to "Sep" or "Mar", but Arabic names are written
            // whole at either length.
            if (n >= 4)
                out += (ar ? kArMonths : kEnMonths)[d.month() - 1];
            else if (n == 3)
                out += ar ? kArMonths[d.month() - 1] : kEnMonths[d.month() - 1].left(3);
            else
                out += pad(d.month(), n);
            break;
        case 'd':
            out += pad(d.day(), n);
            break;
        case 'D':
            out += pad(d.dayOfYear(), n);
            break;
        case 'E':
            if (n >= 4)
                out += (ar ? kArDays : kEnDays)[d.dayOfWeek() - 1];
            else
                out += ar ? kArDays[d.dayOfWeek() - 1] : kEnDays[d.dayOfWeek() - 1].left(3);
            break;
        case 'h': {
            // Hours 0 and 12 both leave 0 here and are written as 12; 13 becomes 1.
            int h = t.hour() % 12;
            out += pad(h == 0 ? 12 : h, n);
            break;
        }
        case 'H':
            out += pad(t.hour(), n);
            break;
        case 'k':
            out += pad(t.hour() == 0 ? 24 : t.hour(), n);
            break;
        case 'K':
            out += pad(t.hour() % 12, n);
            break;
        case 'm':
            out += pad(t.minute(), n);
            break;
        case 's':
            out += pad(t.second(), n);
            break;
        case 'S':
            // The digits are a decimal fraction, so they are cut or filled on the right: 7 ms is
            // "007", giving "0" for S, "007" for SSS and "0070" for SSSS.
            out += pad(t.msec(), 3).left(n).leftJustified(n, QLatin1Char('0'));
            break;
        case 'a':
            if (ar)
                out += t.hour() < 12 ? QStringLiteral("ص") : QStringLiteral("م");
            else
                out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        default:
            out += QString(n, tok.letter);
        }
    }
    return out;
}

// Fields missing from the pattern keep their starting values, so "09:30" read with "HH:mm" is
// 09:30 on 1 January 1970.
std::optional<QDateTime> parseIcuDate(const QString& text, const QString& pattern) {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
    // Stays -1 until an AM/PM marker is read.
    int pm = -1;
    bool twelveHour = false;
    int pos = 0;
    const auto tokens = tokenize(pattern);
    // Reads up to maxDigits ASCII digits at pos and moves pos past them; signs and spaces are not
    // skipped. False means fewer than minDigits were found.
    auto readNumber = [&](int minDigits, int maxDigits, int& into) {
        int start = pos;
        while (pos < text.size() && pos - start < maxDigits && text[pos].isDigit() && text[pos].unicode() < 128) ++pos;
        if (pos - start < minDigits) return false;
        into = text.mid(start, pos - start).toInt();
        return true;
    };
    for (int ti = 0; ti < tokens.size(); ++ti) {
        const Token& tok = tokens[ti];
        if (tok.letter.isNull()) {
            if (!text.mid(pos).startsWith(tok.literal)) return std::nullopt;
            pos += tok.literal.size();
            continue;
        }
        // A field followed directly by another field takes exactly its width.
        const bool adjacent = ti + 1 < tokens.size() && !tokens[ti + 1].letter.isNull();
        const int n = tok.count;
        // Nine digits at most still fit an int.
        const int maxW = adjacent ? qMax(n, 1) : 9;
        bool ok = true;
        switch (tok.letter.unicode()) {
        case 'y':
            // The width limit is what splits unseparated dates: with "yyyyMMdd", "20250314" gives
            // the year 4 digits and leaves "0314" for month and day.
            ok = readNumber(n == 2 ? 2 : 1, adjacent ? n : 9, year);
            if (ok && n == 2) year += 2000;
            break;
        case 'M':
        case 'L':
            if (n >= 3) {
                ok = false;
                for (int m = 0; m < 12 && !ok; ++m) {
                    const QString name = n >= 4 ? kEnMonths[m] : kEnMonths[m].left(3);
                    // Near the end of the text mid() returns fewer characters than the name has,
                    // which simply fails to match.
                    if (text.mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                        month = m + 1;
                        pos += name.size();
                        ok = true;
                    }
                }
            } else {
                ok = readNumber(1, adjacent ? 2 : 2, month);
            }
            break;
        case 'd':
            ok = readNumber(1, 2, day);
            break;
        case 'E': {
            // The weekday must be a known name but only moves pos on; the date itself comes from
            // year, month and day.
            ok = false;
            for (int w = 0; w < 7 && !ok; ++w) {
                const QString name = n >= 4 ? kEnDays[w] : kEnDays[w].left(3);
                if (text.mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                    pos += name.size();
                    ok = true;
                }
            }
            break;
        }
        case 'h':
        case 'K':
            twelveHour = true;
            ok = readNumber(1, 2, hour);
            // Makes 12 the zero hour, so that adding 12 for PM gives noon and AM stays at
            // midnight.
            if (ok && tok.letter == QLatin1Char('h') && hour == 12) hour = 0;
            break;
        case 'H':
            ok = readNumber(1, 2, hour);
            break;
        case 'k':
            ok = readNumber(1, 2, hour);
            if (ok && hour == 24) hour = 0;
            break;
        case 'm':
            ok = readNumber(1, 2, minute);
            break;
        case 's':
            ok = readNumber(1, 2, second);
            break;
        case 'S': {
            int start = pos;
            int frac = 0;
            ok = readNumber(1, maxW, frac);
            if (ok) {
                // Taken from the text again because the number has lost its leading zeros: "05"
                // must become "050", 50 ms, and "5" becomes 500 ms. Digits past the third are
                // dropped.
                QString digits = text.mid(start, pos - start).left(3).leftJustified(3, QLatin1Char('0'));
                msec = digits.toInt();
            }
            break;
        }
        case 'a':
            if (text.mid(pos, 2).compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0)
                pm = 0;
            else if (text.mid(pos, 2).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0)
                pm = 1;
            else
                ok = false;
            pos += 2;
            break;
        default:
            // Letters without a case here, such as D, fail the parse, although the formatter can
            // write them.
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    // Text left over after the last token is a mismatch too.
    if (pos != text.size()) return std::nullopt;
    // Applied after the loop because the marker may stand before the hour in the pattern: 3 PM
    // becomes 15.
    if (twelveHour && pm == 1) hour += 12;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    // Catches numbers that read well but do not exist, such as 30 February, or 13 PM, which has
    // become hour 25.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // Without a time zone argument, the result is in local time.
    return QDateTime(date, time);
}

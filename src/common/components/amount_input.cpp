#include "common/components/amount_input.h"

#include "common/components/common_input_field.h"

namespace amount_input {

namespace {
constexpr char16_t kArabicDecimalSeparator = u'\u066B';

// The digit's value for Latin, Arabic-Indic and Eastern Arabic-Indic digits;
// -1 for any other character.
int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'\u0660' && u <= u'\u0669') return u - u'\u0660';
    if (u >= u'\u06F0' && u <= u'\u06F9') return u - u'\u06F0';
    return -1;
}

bool isSeparator(QChar c) { return c == QLatin1Char('.') || c.unicode() == kArabicDecimalSeparator; }

// Counts the digits before and after the separator; false when the text is
// not digits with at most one separator and two decimals.
bool scan(const QString& text, int* whole, int* decimals) {
    *whole = 0;
    *decimals = 0;
    bool separated = false;
    for (QChar c : text) {
        if (digitValue(c) >= 0) {
            ++(separated ? *decimals : *whole);
            if (*decimals > 2) return false;
        } else if (isSeparator(c) && !separated) {
            separated = true;
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

QString toLatin(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const int d = digitValue(c);
        if (d >= 0) c = QChar(u'0' + d);
        else if (c.unicode() == kArabicDecimalSeparator) c = QLatin1Char('.');
    }
    return out;
}

bool isAmountInProgress(const QString& text) {
    int whole = 0;
    int decimals = 0;
    return scan(text, &whole, &decimals);
}

std::optional<double> parseAmount(const QString& text) {
    int whole = 0;
    int decimals = 0;
    if (!scan(text, &whole, &decimals) || whole + decimals == 0) return std::nullopt;
    // "250." and ".5" are whole amounts too.
    QString latin = toLatin(text);
    if (latin.startsWith(QLatin1Char('.'))) latin.prepend(QLatin1Char('0'));
    if (latin.endsWith(QLatin1Char('.'))) latin.append(QLatin1Char('0'));
    bool ok = false;
    const double value = latin.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

InputFormatter formatter() {
    return [](const QString& oldValue, const QString& newValue) {
        return isAmountInProgress(newValue) ? newValue : oldValue;
    };
}

} // namespace amount_input

/*
 * Turns doubles into texts in two ways: with a fixed number of decimals, rounded on the written
 * digits, or as the shortest text that reads back to the same value. fmt2 and round2 are built on
 * the first way, so a rounded number and its text agree.
 */
#include "utils/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

// Needs decimals from 0 to 1099, since the digit after the last kept one is read from the 1100
// written.
QString fmtFixed(double x, int decimals) {
    if (std::isnan(x)) return QStringLiteral("NaN");
    if (std::isinf(x)) return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // glibc prints the exact decimal expansion of the binary value; 1100
    // places hold every digit a double can have after the point.
    static thread_local char buf[1500];
    // The largest double has 309 digits before the point, so with the point and 1100 places the
    // text fits the buffer.
    const int n = std::snprintf(buf, sizeof buf, "%.1100f", std::fabs(x));
    std::string s(buf, buf + n);
    const auto dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = s.substr(dot + 1);
    std::string kept = frac.substr(0, decimals);
    const bool roundUp = frac[decimals] >= '5';
    std::string digits = intPart + kept;
    if (roundUp) {
        // Carries through trailing nines. For 9.999 with two decimals, digits is "999", turns into
        // "000" and gets a leading 1: "1000", cut below into "10" and "00".
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    std::string outInt = digits.substr(0, digits.size() - decimals);
    std::string outFrac = digits.substr(digits.size() - decimals);
    bool zero = true;
    // A value that rounds to zero loses its minus: -0.001 with two decimals gives "0.00".
    for (char c : digits) zero = zero && c == '0';
    std::string out = (x < 0 && !zero ? "-" : "") + outInt + (decimals > 0 ? "." + outFrac : "");
    return QString::fromStdString(out);
}

QString fmt2(double x) { return fmtFixed(x, 2); }

double round2(double x) { return fmt2(x).toDouble(); }

QString plainNum(double x) {
    if (std::isnan(x)) return QStringLiteral("NaN");
    if (std::isinf(x)) return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (x == 0) return std::signbit(x) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    char buf[64];
    const double a = std::fabs(x);
    // Plain digits from 0.000001 up to just below 1e21, an exponent outside that range.
    const auto format = (a >= 1e-6 && a < 1e21) ? std::chars_format::fixed : std::chars_format::scientific;
    auto res = std::to_chars(buf, buf + sizeof buf, x, format);
    std::string s(buf, res.ptr);
    if (format == std::chars_format::fixed) {
        if (s.find('.') == std::string::npos) s += ".0";
    } else {
        // 1e+21 style, as the backend's own number texts write it.
        auto e = s.find('e');
        // Rebuilds the exponent with a sign and no leading zeros: "1e-07" splits into "1" and
        // "-07" and becomes "1e-7".
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        std::string sign = exp[0] == '-' ? "-" : "+";
        if (exp[0] == '-' || exp[0] == '+') exp = exp.substr(1);
        while (exp.size() > 1 && exp[0] == '0') exp = exp.substr(1);
        s = mant + "e" + sign + exp;
    }
    return QString::fromStdString(s);
}

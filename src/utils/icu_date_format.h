#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Date patterns in the ICU form the backend and the receipts use: "yyyy",
// "yy", "M", "MM", "MMM", "MMMM", "d", "dd", "E"/"EEE" (short day), "EEEE",
// "h"/"hh" (1-12), "H"/"HH" (0-23), "k"/"kk" (1-24), "K"/"KK" (0-11), "m",
// "mm", "s", "ss", "S..." (fraction), "a" (AM/PM), quoted text between '...'
// ("''" is a quote) and any other character as it stands. Names follow the
// language ("ar" or "en"); digits are Latin.
QString formatIcuDate(const QDateTime& moment, const QString& pattern, const QString& language = QStringLiteral("en"));

// Reads text written with pattern (English names); nullopt when it does not match.
std::optional<QDateTime> parseIcuDate(const QString& text, const QString& pattern);

#pragma once

#include <QString>
#include <functional>
#include <optional>

// How every field that takes a sum of money behaves. A cashier types digits
// (Latin, or Arabic-Indic as an Arabic keyboard gives them), at most one
// decimal separator ("." or the Arabic "٫") and at most two decimals. The
// field keeps the text as typed; parseAmount reads its value.
namespace amount_input {

// The text with Arabic-Indic digits made Latin and the Arabic decimal
// separator made "."; every other character is left as it is.
QString toLatin(const QString& text);

// Whether text may stand in an amount field while it is being typed: empty,
// digits, one separator, at most two digits after it.
bool isAmountInProgress(const QString& text);

// The value of a typed amount; none for an empty text, a lone separator or
// anything that is not of the amount form (a sign, a second separator, a
// third decimal, another character).
std::optional<double> parseAmount(const QString& text);

// The input filter of an amount field (an InputFormatter): a change that
// leaves the field out of the amount form is refused (the text stays as it was).
std::function<QString(const QString& oldValue, const QString& newValue)> formatter();

} // namespace amount_input

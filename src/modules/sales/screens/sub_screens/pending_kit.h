#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
class BoxView;
class TextView;
class SalesController;

// Small pieces the pending panel, the table views and the invoice filter
// share: their glyphs, a tappable text, the merchant's type and date
// patterns, and the names of order types.
namespace pending_kit {

// Makes the panel's own glyphs (copy, filter, calendar, menu) available.
void ensureIcons();

// A text that runs onTap when tapped; no box around it.
BoxView* tapText(const QString& text, int size, const QColor& color, std::function<void()> onTap,
                 QWidget* parent = nullptr);

// The signed-in merchant's type ("" when nobody is signed in).
QString merchantType();
// The merchant's "userDateFormat" or "userDateTimeFormat"; "dd-MM-yyyy" when missing.
QString merchantDatePattern(bool withTime);

// The date part ("yyyy-MM-dd") of a backend date, written with pattern; ""
// when it does not read.
QString listDate(const std::optional<QString>& addDate, const QString& pattern);
// A backend moment ("yyyy-MM-dd HH:mm:ss", a "T" also accepted) written with
// pattern; "" when it does not read.
QString momentText(const std::optional<QString>& moment, const QString& pattern);
// The same, but a moment that cannot be read shows as it came: a time is
// never left out only because its form is unexpected.
QString momentTextOrRaw(const std::optional<QString>& moment, const QString& pattern);

// The order-type key of a code for the merchant's business; nullopt for a
// code the business does not know.
std::optional<QString> orderTypeKey(const std::optional<QString>& code, const QString& merchantType);

// An amount with two decimals; "0.00" when missing.
QString amountText(const std::optional<double>& amount);

} // namespace pending_kit

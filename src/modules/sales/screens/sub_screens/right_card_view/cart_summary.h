#pragma once

#include <QList>
#include <QString>

class SalesController;

// One row of the summary of an order: label " : " value.
struct SummaryRow {
    enum class Revoke { None, Discount, Promo, Coupon };
    QString label;
    QString value;
    Revoke revoke = Revoke::None;
};

// The rows of the open order's summary in the current language, or of a new
// order's picked sundries (SalesController::pickedSundriesOrder). portrait:
// the summary under the lines of a window at least as tall as wide.
QList<SummaryRow> summaryRows(const SalesController& sales, bool portrait);
// Whether the desktop summary card needs to scroll.
bool summaryScrolls(const SalesController& sales);
// A revoke glyph's tap.
void revokeSummaryRow(SalesController& sales, SummaryRow::Revoke kind);

#pragma once

// Helpers of the template-2 receipt tests: strips read as printed, left to
// right, and a merchant, order and interface of either language.
#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_rows.h"
#include "receipt/receipt_fixture.h"

#include <algorithm>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace t2_support {

// The texts of a row's cells as they stand on the paper, left to right (a
// cell's lines joined with "\n").
inline QStringList printed(const ReceiptStrip& strip, const ReceiptRow& row) {
    QStringList out;
    for (const ReceiptCell& cell : row.cells)
        out << cell.text();
    if (strip.direction == Qt::RightToLeft) std::reverse(out.begin(), out.end());
    return out;
}

// Every row of cells as printed, its cells joined with " | ".
inline QStringList printedRows(const ReceiptStrip& strip) {
    QStringList out;
    for (const ReceiptRow& row : strip.rows)
        if (row.kind == ReceiptRow::Kind::Cells) out << printed(strip, row).join(QStringLiteral(" | "));
    return out;
}

inline int dashRules(const ReceiptStrip& strip) {
    return int(std::count_if(strip.rows.begin(), strip.rows.end(),
                             [](const ReceiptRow& r) { return r.kind == ReceiptRow::Kind::Dashes; }));
}

// Receipt data of a template-2 merchant printing lang, shown in an English
// (englishUi) or an Arabic interface.
inline ReceiptData t2Data(const QString& lang, bool englishUi = false) {
    ReceiptData d = receipt_fixture::data(lang);
    d.merchant.setting->posPrintTemplate = 2;
    const auto base = d.translate;
    d.translate = [base, englishUi](const QString& key) {
        if (key == QLatin1String("01_rtl"))
            return englishUi ? QStringLiteral("left") : QStringLiteral("right");
        return base(key);
    };
    return d;
}

} // namespace t2_support

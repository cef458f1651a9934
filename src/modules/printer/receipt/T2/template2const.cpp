#include "modules/printer/receipt/T2/template2const.h"

#include "modules/printer/receipt/receipt_data.h"
#include "utils/number_text.h"

#include <algorithm>
#include <cmath>

namespace template2const {

ReceiptStyle normalTextfn(std::optional<qint64> posPrintTemplate) {
    const bool regular = posPrintTemplate && (*posPrintTemplate == 1 || *posPrintTemplate == 2);
    return ReceiptStyle{14, regular ? 400 : 700, false, true};
}

ReceiptStyle bodyStyle(const ReceiptData& data) {
    return normalTextfn(data.setting().posPrintTemplate);
}

ReceiptCell buildTableCell(const QString& text, Qt::Alignment align, Qt::LayoutDirection direction,
                           ReceiptStyle style, int share) {
    ReceiptCell c;
    c.lines = {ReceiptText{text, style, direction}};
    c.share = share;
    c.align = align;
    c.padding = 3;
    c.middle = true;
    return c;
}

ReceiptCell buildTableCellENAR(Qt::Alignment align, const QString& printLanguage, const QString& quantity,
                               bool showQuantity, ReceiptStyle style, const QString& arabic,
                               const QString& english, int share) {
    QString ar = arabic;
    QString en = english;
    if (showQuantity) {
        if (printLanguage == QLatin1String("BT")) {
            en = en + QStringLiteral("x") + quantity;
        } else {
            en = quantity + QStringLiteral("x") + en;
            ar = QStringLiteral("X") + quantity + ar;
        }
    }
    ReceiptCell c;
    if (printsArabic(printLanguage)) c.lines << ReceiptText{ar, style, Qt::RightToLeft};
    if (printsEnglish(printLanguage)) c.lines << ReceiptText{en, style, Qt::RightToLeft};
    c.share = share;
    c.align = align;
    c.padding = 3;
    c.middle = true;
    return c;
}

Qt::LayoutDirection interfaceDirection(const ReceiptData& data) {
    const QString rtl = data.translate ? data.translate(QStringLiteral("01_rtl")) : QString();
    return rtl == QLatin1String("left") ? Qt::LeftToRight : Qt::RightToLeft;
}

QList<int> amountShares(const QString& printLanguage, bool wideValue) {
    if (printLanguage == QLatin1String("BT")) return {50, 30, 70};
    if (printLanguage == QLatin1String("EN")) return {70, wideValue ? 50 : 30, 1};
    if (printLanguage == QLatin1String("AR")) return {1, 20, 80};
    return {10, 10, 10};
}

ReceiptRow tableRow(QList<ReceiptCell> cells, Qt::LayoutDirection rowDirection,
                    Qt::LayoutDirection stripDirection) {
    if (rowDirection != stripDirection) std::reverse(cells.begin(), cells.end());
    return ReceiptRow::of(std::move(cells));
}

QList<ReceiptCell> withShares(QList<ReceiptCell> cells, const QList<int>& shares) {
    for (qsizetype i = 0; i < cells.size() && i < shares.size(); ++i)
        cells[i].share = shares[i];
    return cells;
}

QString amountText(const std::optional<QString>& text) {
    bool ok = false;
    const double v = text ? text->trimmed().toDouble(&ok) : 0.0;
    return fmt2(ok && std::isfinite(v) ? v : 0.0);
}

QString amountOrEmpty(const std::optional<double>& value) {
    return value ? fmt2(*value) : QString();
}

} // namespace template2const

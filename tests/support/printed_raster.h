#pragma once

// Reading a printed receipt back from the dots a printer received: the rows
// that name a known label beside an amount of two decimals, as a cashier
// reads the paper. The amounts are read glyph by glyph against the digits
// drawn in the receipt's fonts; a label is known by comparing its dots with
// the label's text drawn in those fonts. Nothing of the till's own rows is
// used: only the bytes.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace printed_raster {

// Every raster image of an ESC/POS job ("GS v 0"), stacked top to bottom as
// the paper comes out of the printer; black dots on white.
QImage paperOf(const QByteArray& escPosBytes);

// A label to look for: its key and the texts it is printed as (English,
// Arabic).
struct Label {
    QString key;
    QStringList texts;
};

// One printed row: the key of the label it names and its amount as printed
// ("-2.00", "40.32"), top to bottom.
struct Row {
    QString key;
    QString amount;
    int top = 0;
};

// The rows of the paper that hold one of the labels and an amount; family:
// the font family its amounts are printed in (empty: any the receipts use).
QList<Row> readRows(const QImage& paper, const QList<Label>& labels, const QString& family = QString());

// The amounts of two decimals printed on the paper, top to bottom, with or
// without a label.
QStringList readAmounts(const QImage& paper, const QString& family = QString());

} // namespace printed_raster

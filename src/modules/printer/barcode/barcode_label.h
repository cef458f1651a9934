#pragma once

#include "modules/printer/receipt/receipt_rows.h"

#include <QDateTime>
#include <QList>
#include <QString>

class CatalogueEntries;
struct StoreItemsModel;

// The rules of the item label for goods sold by weight, apart from the
// screen and the printers so they are checked without either.

// The entries the label screen lists for a search text: every store entry for
// a text of blanks; in English the store entries whose item name starts with
// the text, in Arabic the catalogue entries whose master name does (an entry
// without one never matches). Case is ignored.
QList<StoreItemsModel> barcodeSearch(const QString& text, bool english, const QList<StoreItemsModel>& storeEntries,
                                     const CatalogueEntries& catalogueEntries);

// What a label prints: the entry's names, its unit's names and price, and the
// date and time it was laid out.
struct BarcodeLabel {
    QString language; // "EN", "AR" or "BT"
    QString itemName;
    QString masterName;
    QString unitName;
    QString masterUnitName;
    std::optional<double> salesPrice;
    QString date; // "yyyy-MM-dd"
    QString time; // " HH:mm:ss", with its leading space

    static BarcodeLabel of(const StoreItemsModel& entry, const QString& language, const QDateTime& now);
    bool english() const { return language == QLatin1String("EN") || language == QLatin1String("BT"); }
    bool arabic() const { return language == QLatin1String("AR") || language == QLatin1String("BT"); }
};

// The label as rows, 320 wide: right to left for "AR" and "BT".
ReceiptStrip barcodeLabelRows(const BarcodeLabel& label);

// The text lines a device label printer is sent, with their sizes.
struct BarcodeLabelLine {
    QString text;
    int size = 0;
    bool operator==(const BarcodeLabelLine&) const = default;
};
QList<BarcodeLabelLine> barcodeLabelLines(const BarcodeLabel& label);

// The signed-in merchant's print language ("EN", "AR", "BT"; empty when unset).
QString labelPrintLanguage();


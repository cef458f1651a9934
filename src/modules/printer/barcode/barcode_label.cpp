/*
 * Finds the entries for a search text and turns a chosen entry into a printable label.
 * BarcodeLabel::of copies the names, price and timestamp into a plain value, so the two layouts
 * after it need neither the entry nor the clock. One layout gives rows for the picture that is
 * captured, the other gives text lines with sizes for a device printer. Both ask english() and
 * arabic() separately, so "BT" takes both branches.
 */
#include "modules/printer/barcode/barcode_label.h"

#include "modules/sales/models/catalogue_entries.h"
#include "modules/sales/models/store_items_model.h"
#include "utils/number_text.h"

namespace {

const ReceiptStyle kName{18, 400, false};
const ReceiptStyle kDetail{16, 400, false};
const QString kSeparator = QString(15, QLatin1Char(' '));

QString text(const OptText& value) {
    return value.value_or(QString());
}

} // namespace

QList<StoreItemsModel> barcodeSearch(const QString& text, bool english, const QList<StoreItemsModel>& storeEntries,
                                     const CatalogueEntries& catalogueEntries) {
    // The text is lowered but not trimmed, so a leading space counts: " ab" does not match "Abc".
    const QString wanted = text.toLower();
    if (text.trimmed().isEmpty()) return storeEntries;
    QList<StoreItemsModel> found;
    if (english) {
        for (const StoreItemsModel& entry : storeEntries)
            if (entry.itemName.value_or(QString()).toLower().startsWith(wanted)) found.append(entry);
        return found;
    }
    // Only the matches are made whole.
    for (qsizetype i = 0; i < catalogueEntries.size(); ++i) {
        const StoreItemsModel& item = catalogueEntries.item(i);
        const OptText master = item.globalInventoryItemMaster ? item.globalInventoryItemMaster->itemName : OptText();
        if (master && master->toLower().startsWith(wanted)) found.append(catalogueEntries.at(i));
    }
    return found;
}

BarcodeLabel BarcodeLabel::of(const StoreItemsModel& entry, const QString& language, const QDateTime& now) {
    BarcodeLabel label;
    label.language = language;
    label.itemName = text(entry.itemName);
    if (entry.globalInventoryItemMaster) label.masterName = text(entry.globalInventoryItemMaster->itemName);
    // A missing unit leaves the price unset and the unit names empty, which the layouts print as
    // blanks.
    if (entry.selectedUnit) {
        label.salesPrice = entry.selectedUnit->salesPrice;
        if (const auto& details = entry.selectedUnit->selectedUnitDetails) {
            label.unitName = text(details->unitName);
            if (details->globalinventoryUnits) label.masterUnitName = text(details->globalinventoryUnits->unitName);
        }
    }
    // Cutting at 10 splits "2024-05-01 09:30:00" into "2024-05-01" and " 09:30:00", so the date
    // part of the format must stay ten characters long.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    label.date = stamp.left(10);
    label.time = stamp.mid(10);
    return label;
}

ReceiptStrip barcodeLabelRows(const BarcodeLabel& label) {
    ReceiptStrip strip;
    strip.view = QStringLiteral("BarcodePrintPreview");
    strip.direction = label.arabic() ? Qt::RightToLeft : Qt::LeftToRight;
    strip.width = 320;
    const Qt::Alignment start = label.arabic() ? Qt::AlignRight : Qt::AlignLeft;
    auto line = [&](const QString& value) {
        ReceiptCell cell;
        cell.lines.append(ReceiptText{value, kName});
        cell.align = start;
        strip.rows.append(ReceiptRow::of({cell}));
    };
    if (label.arabic()) line(label.masterName);
    if (label.english()) line(label.itemName);

    // Two columns of natural width with the space shared around them.
    ReceiptCell first;
    first.share = 0;
    first.align = start;
    // Time and date are fixed left to right, so a right-to-left label does not reorder their
    // parts.
    first.lines.append(ReceiptText{label.time, kDetail, Qt::LeftToRight});
    if (label.arabic()) first.lines.append(ReceiptText{label.masterUnitName, kDetail});
    if (label.english()) first.lines.append(ReceiptText{label.unitName, kDetail});
    ReceiptCell second;
    second.share = 0;
    second.align = start;
    second.lines.append(ReceiptText{label.date, kDetail, Qt::LeftToRight});
    if (label.english()) {
        second.lines.append(ReceiptText{QString(), ReceiptStyle{10, 400, false}});
        second.lines.append(ReceiptText{label.salesPrice ? fmt2(*label.salesPrice) : QString(), kDetail});
    }
    ReceiptCell space;
    space.share = 1;
    // With both columns at share 0 the three spacers split the rest evenly: columns of 80 and 90
    // leave 150 of the 320, 50 for each spacer.
    ReceiptRow row = ReceiptRow::of({space, first, space, second, space});
    strip.rows.append(row);
    return strip;
}

QList<BarcodeLabelLine> barcodeLabelLines(const BarcodeLabel& label) {
    const QString price = label.salesPrice ? plainNum(*label.salesPrice) : QString();
    // "BT" gives five lines, "EN" or "AR" three, and an unset language the date line alone.
    QList<BarcodeLabelLine> lines;
    if (label.english()) lines.append({label.itemName, 28});
    if (label.arabic()) lines.append({label.masterName, 28});
    // The time brings its own leading space, so 16 blanks stand between date and time but 15
    // between unit and price.
    lines.append({label.date + kSeparator + label.time, 22});
    if (label.english()) lines.append({label.unitName + kSeparator + price, 24});
    if (label.arabic()) lines.append({label.masterUnitName + kSeparator + price, 24});
    return lines;
}


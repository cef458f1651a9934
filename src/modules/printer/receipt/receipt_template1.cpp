/*
 * Turns the data of one receipt into rows of styled text, in a left-to-right English form and a
 * right-to-left Arabic form that can also carry English, for the title, order details, item lines,
 * amounts and payment. A strip function opens a strip for the paper width, appends its rows in
 * printing order and returns it by value, so no state is kept between calls. File-local helpers
 * read optional fields and put empty text, a zero or a placeholder where a value is missing.
 * amountLines and paymentFigures collect the figures first, and both language forms then lay out
 * the same result.
 */
#include "modules/printer/receipt/receipt_template1.h"

#include "common/models/delivery_type.h"
#include "common/models/payment_mode/payment_mode.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/order_money_rows.h"
#include "utils/number_text.h"

#include <cmath>

namespace RS = ReceiptStyles;

namespace rc = receipt_cells;

namespace {

// Sides on the printed paper, not reading sides: kT1Left stays the left edge in a right-to-left
// strip. The order of cells follows the strip's direction, the side of a text inside its cell does
// not.
constexpr Qt::Alignment kT1Left = Qt::AlignLeft;
constexpr Qt::Alignment kT1Right = Qt::AlignRight;
constexpr Qt::Alignment kT1Centre = Qt::AlignHCenter;

// Points into data, so the result must not outlive it. A missing list and an empty one both give
// nullptr, which spares the two callers a separate check before first().
const MerchantAddressList* t1FirstAddress(const ReceiptData& data) {
    const auto& list = data.merchant.merchantAddressList;
    return list && !list->isEmpty() ? &list->first() : nullptr;
}

// The address line for the English title, also added to the Arabic title when both languages
// print. With no address at all it gives empty text, and the row that holds it is still laid out.
QString address1(const ReceiptData& data) {
    const MerchantAddressList* a = t1FirstAddress(data);
    return a ? rc::orEmpty(a->address1) : QString();
}

// The address line for the Arabic title. It comes from the same first address as address1, so the
// two lines of a bilingual title belong to one place.
QString address2(const ReceiptData& data) {
    const MerchantAddressList* a = t1FirstAddress(data);
    return a ? rc::orEmpty(a->address2) : QString();
}

// A price held as text: two decimals when it reads as a number, else as it
// stands.
QString t1PriceText(const std::optional<QString>& text) {
    // A missing price prints as zero, while a text that is no number is kept untouched, spaces
    // included, because the trimming serves the parse alone. So "12.5" prints as 12.50 and "free"
    // stays "free".
    if (!text) return fmt2(0);
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    return ok ? fmt2(v) : *text;
}

// Picks between two styles by paper width. The limit lives in isWidePaper, so the strips that use
// this switch their styles at the same width.
ReceiptStyle by(double width, ReceiptStyle wide, ReceiptStyle narrow) {
    return isWidePaper(width) ? wide : narrow;
}

// A missing number prints "#", which keeps the cell visibly unfilled rather than blank. A stored
// zero counts as a number and prints "0".
QString mobileText(const std::optional<qint64>& mobile) {
    return mobile ? QString::number(*mobile) : QStringLiteral("#");
}

} // namespace

// ------------------------------------------------------------ title strips

ReceiptStrip receiptLogoSectionEnglishRows(const ReceiptData& data, double width) {
    // The rows are fixed in number: a missing name, address or tax number leaves its text empty
    // but does not drop the row, so the title keeps its structure whatever the merchant has filled
    // in.
    ReceiptStrip s = rc::strip("ReceiptLogoSectionEnglish", Qt::LeftToRight, width);
    s.rows << rc::centredLine(rc::orEmpty(data.merchant.displayName), RS::normalTextStyle18) << ReceiptRow::gap(4);
    s.rows << rc::centredLine(address1(data), RS::normalTextStyle12) << ReceiptRow::gap(4);
    // Two equal fixed halves keep the colon in the middle of the paper however long the tax number
    // is. At width 370 each half is 185 - 5 = 180, which leaves 10 units between them for the
    // colon.
    const int half = int(width / 2) - 5;
    // The label is set against the right edge of its half and the number against the left edge of
    // the other, so both stand close to the colon.
    s.rows << ReceiptRow::of({rc::fixedCell({rc::txt(QStringLiteral("VAT"), RS::normalTextStyle16)}, half, kT1Right),
                              rc::naturalCell({rc::txt(QStringLiteral(":"), RS::normalTextStyle16)}),
                              rc::fixedCell({rc::txt(rc::orEmpty(data.merchant.tinNo), RS::normalTextStyle16)}, half, kT1Left)})
           << ReceiptRow::gap(4);
    s.rows << rc::centredLine(receiptTitle(data).en, RS::normalTextStyle18) << ReceiptRow::gap(4);
    return s;
}

// The merchant's name in Arabic comes from globalMerchant, which may be absent, while displayName
// is the English line added under it when both languages print. The address lines follow the same
// pattern: address2 first, then address1 for the second language.
ReceiptStrip receiptLogoSectionRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("ReceiptLogoSection", Qt::RightToLeft, width);
    const bool both = data.both();
    const QString merchantName =
        data.merchant.globalMerchant ? rc::orEmpty(data.merchant.globalMerchant->merchantName) : QString();
    s.rows << rc::centredLine(merchantName, by(width, RS::normalTextStyleAR25, RS::normalTextStyleAR25for2inch));
    if (both)
        s.rows << rc::centredLine(rc::orEmpty(data.merchant.displayName),
                              by(width, RS::normalTextStyle22, RS::normalTextStyle25for2inch));
    s.rows << rc::centredLine(address2(data), RS::normalTextStyle12);
    if (both) s.rows << rc::centredLine(address1(data), RS::normalTextStyle12);
    // The VAT label has a size of its own on the narrowest paper.
    const int labelSize = width > 240 ? 16 : 13;
    // The third value selects the Arabic receipt family. The VAT label further down uses the same
    // size and weight with false there, so the two labels match in size but not in family.
    const ReceiptStyle arLabel{labelSize, 400, true};
    // Reading order in a right-to-left strip starts at the right, so the Arabic label is printed
    // rightmost, then the colon, then the number.
    QList<ReceiptCell> vat{rc::naturalCell({rc::txt(QString::fromUtf8("الرقم الضريبي"), arLabel)}),
                           rc::naturalCell({rc::txt(QStringLiteral(":"), arLabel)}),
                           rc::naturalCell({rc::txt(rc::orEmpty(data.merchant.tinNo),
                                            by(width, RS::normalTextStyle16, RS::normalTextStyle14for2inch))})};
    // The English half mirrors the Arabic one and is appended after the number, which puts "VAT"
    // at the left end: the number stands between its two labels. In Arabic alone the group ends
    // with the number.
    if (both)
        vat << rc::naturalCell({rc::txt(QStringLiteral(":"), RS::normalTextStyle16)})
            << rc::naturalCell({rc::txt(QStringLiteral("VAT"), ReceiptStyle{labelSize, 400, false})});
    // Natural widths centred as a group keep the pieces next to one another. Cells with shares
    // would spread them over the paper.
    s.rows << rc::centredGroup(vat);
    const ReceiptTitle title = receiptTitle(data);
    s.rows << rc::centredLine(title.ar, by(width, RS::normalTextStyleAR28, RS::normalTextStyleAR28for2inch));
    if (both) s.rows << rc::centredLine(title.en, by(width, RS::normalTextStyleAR22, RS::normalTextStyle25for2inch));
    s.rows << ReceiptRow::gap(4);
    return s;
}

// ---------------------------------------------------------- order details

namespace {

// The label above the table's name depends on the merchant type. A type other than SERVICE or
// FUEL, an empty one included, falls through to the table label.
QString tableLabelEn(const QString& merchantType) {
    if (merchantType == QLatin1String("SERVICE")) return QStringLiteral("Service Provider ");
    if (merchantType == QLatin1String("FUEL")) return QStringLiteral("Machine Name ");
    return QStringLiteral("Table Name ");
}

// Empty both when the order has no table details and when the details carry no name, so callers
// test isEmpty() alone before they print a dash.
QString orderTableName(const ReceiptData& data) {
    return data.order.tableDetails ? rc::orEmpty(data.order.tableDetails->tableName) : QString();
}

// The reservation's customer and mobile, written left to right.
std::optional<ReceiptRow> reservationRow(const ReceiptData& data, ReceiptStyle style) {
    // Decided by the order type and not by the presence of a reservation. An order of type RES
    // without reservation details still gives a row, with an empty name and "#" for the mobile,
    // while other orders give no row at all.
    if (data.order.orderType.value_or(QString()) != QLatin1String("RES")) return std::nullopt;
    const auto& res = data.order.counterReservation;
    // The sides are set for a left-to-right strip: name at the left edge, mobile at the right. The
    // right-to-left caller has to exchange them, and relies on the row having exactly these two
    // cells in this order.
    return ReceiptRow::of(
        {rc::cell({rc::txt(res ? rc::orEmpty(res->customerName) : QString(), style, Qt::LeftToRight)}, 1, kT1Left),
         rc::cell({rc::txt(mobileText(res ? res->mobile : std::nullopt), style, Qt::LeftToRight)}, 1, kT1Right)});
}

} // namespace

ReceiptStrip receiptPrintPreviewRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("ReceiptPrintPreview", Qt::LeftToRight, width);
    const QString code = data.order.deliveryType.value_or(QString());
    // Filled by one of the two branches below and then placed beside the order date, so both
    // branches must leave a complete cell here.
    ReceiptCell typeBlock;
    // An EFR order shows a table label with the table's name under it, or "-" when there is none.
    // The fixed width is just under half of the paper: at 370 it is 185 - 3 = 182.
    if (code == QLatin1String("EFR")) {
        const QString table = orderTableName(data);
        typeBlock = rc::fixedCell({rc::txt(tableLabelEn(data.merchantType), RS::hostDefault),
                               rc::txt(table.isEmpty() ? QStringLiteral("-") : table, RS::normalTextStyle14)},
                              int(width / 2) - 3, kT1Centre);
    } else {
        // The name is looked up by code in a table whose values are optional. value() gives an
        // empty optional for an unknown code, and value_or then turns it into empty text, so a new
        // code prints a blank name rather than failing.
        QList<ReceiptText> lines{
            rc::txt(DeliveryType::deliveryTypesEn().value(code).value_or(QString()), RS::normalTextStyle14)};
        // The two codes add one more line under the type's name: the table for HDL, the order's
        // description for DRT. Other codes keep the name alone.
        if (code == QLatin1String("HDL")) lines << rc::txt(orderTableName(data), RS::normalTextStyle14);
        if (code == QLatin1String("DRT")) lines << rc::txt(rc::orEmpty(data.order.description), RS::normalTextStyle14);
        typeBlock = rc::naturalCell(lines, kT1Centre);
    }
    s.rows << ReceiptRow::of({rc::cell({rc::txt(receiptOrderDate(data), RS::normalTextStyle14)}, 1, kT1Left), typeBlock});
    if (auto row = reservationRow(data, by(width, RS::normalTextStyle14, RS::normalTextStyle14for2inch)))
        s.rows << *row;
    const ReceiptStyle label{18, 700, false};
    const ReceiptStyle value{18, 400, false};
    // The labels and their values are two rows of two equal cells, not one row of stacked texts.
    // The equal shares keep a value under its label.
    s.rows << ReceiptRow::of({rc::cell({rc::txt(QStringLiteral("Invoice No"), label)}, 1, kT1Centre),
                              rc::cell({rc::txt(QStringLiteral("Order No "), label)}, 1, kT1Centre)});
    // A missing invoice or order number prints "#". An empty text that is present is printed as it
    // is, since value_or replaces nothing but an absent value.
    s.rows << ReceiptRow::of(
        {rc::cell({rc::txt(data.order.displayOrderId.value_or(QStringLiteral("#")), value)}, 1, kT1Centre),
         rc::cell({rc::txt(data.order.tokenNo.value_or(QStringLiteral("#")), value)}, 1, kT1Centre)});
    s.rows << ReceiptRow::rule(2) << ReceiptRow::gap(5);
    // Column heads of the item table. The shares 3, 1, 1 and 1 and the sides must match those of
    // itemDetailSectionWindowsEnRows, which prints the lines under these heads. At width 370 they
    // come to about 185 for the name and 61 for each figure.
    s.rows << ReceiptRow::of({rc::cell({rc::txt(QStringLiteral("Item"), RS::normalTextStyle14bold)}, 3, kT1Left),
                              rc::cell({rc::txt(QStringLiteral("Price"), RS::normalTextStyle14bold)}, 1, kT1Right),
                              rc::cell({rc::txt(QStringLiteral("Qty"), RS::normalTextStyle14bold)}, 1, kT1Centre),
                              rc::cell({rc::txt(QStringLiteral("Amount"), RS::normalTextStyle14bold)}, 1, kT1Right)});
    return s;
}

ReceiptStrip receiptPrintPreviewArabicRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("ReceiptPrintPreviewArabic", Qt::RightToLeft, width);
    const bool both = data.both();
    const ReceiptStyle body = by(width, RS::normalTextStyle14, RS::normalTextStyle14for2inch);
    const bool service = data.merchantType == QLatin1String("SERVICE");
    const QString code = data.order.deliveryType.value_or(QString());
    ReceiptCell typeBlock;
    if (code == QLatin1String("EFR")) {
        // The stack grows with the print language: an English label when both languages print,
        // then the Arabic label, then the table's name or "-". The service test changes the Arabic
        // label as well as the style of the English one.
        QList<ReceiptText> lines;
        if (both) lines << rc::txt(tableLabelEn(data.merchantType), service ? body : RS::hostDefault);
        lines << rc::txt(service ? QString::fromUtf8("مقدم الخدمة") : QString::fromUtf8("إسم الطاولة"),
                     RS::hostDefault);
        const QString table = orderTableName(data);
        lines << rc::txt(table.isEmpty() ? QStringLiteral("-") : table, body);
        typeBlock = rc::fixedCell(lines, int(width / 2) - 2, kT1Centre);
    } else {
        const ReceiptStyle nameStyle = service ? RS::normalTextStyle14for2inch : body;
        // Selects the key for the Arabic name. Outside a service merchant, an order with no
        // delivery type is looked up as HDL, so its Arabic name does not come out blank.
        const QString arCode = code.isEmpty() && !service ? QStringLiteral("HDL") : code;
        // A service merchant has its own table of names for the same codes, so the merchant type
        // must be checked before the lookup and not after it.
        QString name = (service ? DeliveryTypeService::deliveryTypesAr() : DeliveryType::deliveryTypesAr())
                           .value(arCode)
                           .value_or(QString());
        if (both)
            name += QStringLiteral("/") +
                    (service ? DeliveryTypeService::deliveryTypesEn() : DeliveryType::deliveryTypesEn())
                        .value(code)
                        .value_or(QString());
        QList<ReceiptText> lines{rc::txt(name, nameStyle)};
        // Gives the type's name a side of its own, the right edge, while the lines added below it
        // follow the cell and stay centred.
        lines.first().align = kT1Right;
        // These lines are read from the request, which holds the table's name in Arabic and in
        // English separately. The Arabic name prints in either mode, the second when both
        // languages print.
        if (code == QLatin1String("HDL")) {
            lines << rc::txt(rc::orEmpty(data.request.tableNameArabic), body);
            if (both) lines << rc::txt(rc::orEmpty(data.request.tableName), body);
        } else if (code == QLatin1String("DRT")) {
            lines << rc::txt(rc::orEmpty(data.request.description), body);
        }
        typeBlock = rc::cell(lines, 1, kT1Centre);
    }
    // The type block comes first and so stands in the right half, with the date at the left edge.
    // The date is given its own left-to-right direction, which keeps its digits and separators in
    // order inside a right-to-left strip.
    s.rows << ReceiptRow::of(
        {typeBlock, rc::cell({rc::txt(receiptOrderDate(data), body, Qt::LeftToRight)}, 1, kT1Left)});
    if (auto row = reservationRow(data, body)) {
        // Right to left: the name stands at the right end, the mobile at the left.
        std::swap(row->cells[0].align, row->cells[1].align);
        s.rows << *row;
    }
    const ReceiptStyle numberLabel = by(width, RS::normalTextStyleAR18, RS::normalTextStyleAR18for2inch);
    const ReceiptStyle englishLabel{isWidePaper(width) ? 18 : 15, 700, false};
    const ReceiptStyle numberValue = by(width, RS::normalTextStyleAR18, RS::normalTextStyle14for2inch);
    // With the barcode printed above the strip the invoice half stays empty.
    const bool barcode = data.setting().posPrintShowBarCode.value_or(QString()) == QLatin1String("A");
    // An empty list still makes a cell with a share of 1 below. That keeps the order number in the
    // left half whether or not the invoice number is printed.
    QList<ReceiptText> invoice;
    if (!barcode) {
        invoice << rc::txt(QString::fromUtf8("رقم الفاتورة"), numberLabel);
        if (both) invoice << rc::txt(QStringLiteral("Invoice No"), englishLabel);
        invoice << rc::txt(rc::orEmpty(data.order.displayOrderId), numberValue);
    }
    // The order number prints whatever the barcode setting says. The stack runs Arabic label,
    // English label when both languages print, then the number or "#".
    QList<ReceiptText> order{rc::txt(QString::fromUtf8("رقم الطلب"), numberLabel)};
    if (both) order << rc::txt(QStringLiteral("Order No "), englishLabel);
    order << rc::txt(data.order.tokenNo.value_or(QStringLiteral("#")), numberValue);
    s.rows << ReceiptRow::of({rc::cell(invoice, 1, kT1Centre), rc::cell(order, 1, kT1Centre)});
    s.rows << ReceiptRow::rule(2) << ReceiptRow::gap(5);
    // Two styles per head because on narrow paper the Arabic and the English line use different
    // ones. On wide paper both resolve to the same style.
    const ReceiptStyle headAr = by(width, RS::normalTableHeadder, RS::normalTableHeadder2InchAr);
    const ReceiptStyle headEn = by(width, RS::normalTableHeadder, RS::normalTableHeadder2Inch);
    // This list and the English one below are read with the same index, so an entry added or moved
    // in one needs the same change in the other, and in the loop's count of 4.
    const QStringList ar{QString::fromUtf8("الصنف"), QString::fromUtf8("السعر"), QString::fromUtf8("الكمية"),
                         QString::fromUtf8("القيمة")};
    const QStringList en{QStringLiteral("Item"), QStringLiteral("Price"), QStringLiteral("Qty"),
                         QStringLiteral("Amt")};
    QList<ReceiptCell> heads;
    for (int i = 0; i < 4; ++i) {
        QList<ReceiptText> lines{rc::txt(ar[i], headAr)};
        if (both) lines << rc::txt(en[i], headEn);
        // Index 0 is the item's name and gets 3 of the 6 parts. These shares must stay equal to
        // those in itemsDetailSectionRows and getaddonList, or the figures no longer stand under
        // their heads.
        heads << rc::cell(lines, i == 0 ? 3 : 1, kT1Right);
    }
    s.rows << ReceiptRow::of(heads);
    return s;
}

// ------------------------------------------------------------ item pages

namespace {

// Joins name and unit with a hyphen, as in "Tea-Cup " with a trailing space. The hyphen is written
// even when one part is missing.
QString lineNameEn(const OrderItems& line) {
    return rc::orEmpty(line.itemName) + QStringLiteral("-") + rc::orEmpty(line.unit) + QStringLiteral(" ");
}

// The unit's name from the line's details, used for the add-on rows of the English strip. Those
// rows show the unit of the line they belong to, while getaddonList reads the unit from the note
// itself.
QString t1UnitName(const OrderItems& line) {
    return line.unitDetails ? rc::orEmpty(line.unitDetails->unitName) : QString();
}

// Separates notes that carry a price and a quantity from plain remarks. A note without a type
// counts as a remark.
bool isAddon(const AdditionalNotes& note) {
    return note.noteType.value_or(QString()) == QLatin1String("ADDON");
}

QString addonQuantity(const AdditionalNotes& note) {
    return plainNum(note.quantity.value_or(0));
}

// The amount the row of the line's note at index prints: for an add-on, the
// cart's figure for it (its VAT on top included).
QString t1AddonAmount(const QList<std::optional<double>>& amounts, qsizetype index) {
    // A shorter list or an empty entry gives zero instead of reading past the end. With two
    // amounts, index 2 prints 0.00.
    return fmt2(index < amounts.size() ? amounts[index].value_or(0.0) : 0.0);
}

} // namespace

// Each order line gives one row and then one row for each of its notes, in stored order, so an
// add-on stays directly under the item it belongs to.
ReceiptStrip itemDetailSectionWindowsEnRows(double width, const QList<OrderItems>& lines) {
    ReceiptStrip s = rc::strip("ItemDetailSectionWindowsEn", Qt::LeftToRight, width);
    const ReceiptStyle st = RS::normalTextStyle14;
    for (const OrderItems& line : lines) {
        // totalAmount merely decides whether there is a figure to show. The figure printed comes
        // from shownLineAmountOf, so a change to how line amounts are shown belongs there.
        s.rows << ReceiptRow::of({rc::cell({rc::txt(lineNameEn(line), st)}, 3, kT1Left),
                                  rc::cell({rc::txt(t1PriceText(line.itemPrice), st)}, 1, kT1Right),
                                  rc::cell({rc::txt(rc::orEmpty(line.purchaseCount), st)}, 1, kT1Centre),
                                  rc::cell({rc::txt(fmt2(line.totalAmount ? shownLineAmountOf(line) : 0.0), st)}, 1, kT1Right)});
        if (!line.itemNotes) continue;
        // Worked out once per line and then read by the note's position among all the notes,
        // remarks included. Skipping or reordering notes in the loop without keeping i in step
        // would print one add-on's amount on another.
        const QList<std::optional<double>> amounts = printedAddOnAmounts(line);
        for (qsizetype i = 0; i < line.itemNotes->size(); ++i) {
            const AdditionalNotes& note = line.itemNotes->at(i);
            // An add-on fills the four columns from its own price and quantity. A remark keeps the
            // same four cells, with price and quantity blank and a zero amount, so its text does
            // not spread into the figure columns.
            if (isAddon(note))
                s.rows << ReceiptRow::of({rc::cell({rc::txt(rc::orEmpty(note.addOnItemName) + QStringLiteral("-") +
                                                        t1UnitName(line) + QStringLiteral(" "),
                                                    st)},
                                               3, kT1Left),
                                          rc::cell({rc::txt(fmt2(note.price.value_or(0)), st)}, 1, kT1Right),
                                          rc::cell({rc::txt(addonQuantity(note), st)}, 1, kT1Centre),
                                          rc::cell({rc::txt(t1AddonAmount(amounts, i), st)}, 1, kT1Right)});
            else
                s.rows << ReceiptRow::of(
                    {rc::cell({rc::txt(rc::orEmpty(note.noteEn) + QStringLiteral(" -"), st)}, 3, kT1Left),
                     rc::cell({rc::txt(QString(), RS::hostDefault)}, 1, kT1Right),
                     rc::cell({rc::txt(QString(), RS::hostDefault)}, 1, kT1Centre),
                     rc::cell({rc::txt(fmt2(0), RS::hostDefault)}, 1, kT1Right)});
        }
    }
    return s;
}

// Returns bare rows rather than a strip, because they are appended under the item they belong to.
// A line without notes gives an empty list, which adds nothing when appended.
QList<ReceiptRow> getaddonList(const OrderItems& line, const QString& printLanguage, double width) {
    QList<ReceiptRow> rows;
    if (!line.itemNotes) return rows;
    // Here the language arrives as a code instead of through the receipt data. BT adds the English
    // text under the Arabic one, and another code prints the first text alone.
    const bool both = printLanguage == QLatin1String("BT");
    const ReceiptStyle ar = by(width, RS::normalTextStyleAR14, RS::normalTextStyleAR14for2inch);
    const ReceiptStyle body = by(width, RS::normalTextStyle14, RS::normalTextStyle14for2inch);
    // Builds the three figure cells that follow the name cell. Together with the name's 3 parts
    // they fill the 6 parts of the table, and they are right-aligned like the heads of the Arabic
    // strip.
    auto figures = [&](const QString& price, const QString& quantity, const QString& amount) {
        return QList<ReceiptCell>{rc::cell({rc::txt(price, body)}, 1, kT1Right), rc::cell({rc::txt(quantity, body)}, 1, kT1Right),
                                  rc::cell({rc::txt(amount, body)}, 1, kT1Right)};
    };
    const QList<std::optional<double>> amounts = printedAddOnAmounts(line);
    for (qsizetype i = 0; i < line.itemNotes->size(); ++i) {
        const AdditionalNotes& note = line.itemNotes->at(i);
        QList<ReceiptText> texts;
        if (isAddon(note)) {
            const QString english =
                rc::orEmpty(note.addOnItemName) + QStringLiteral("-") + rc::orEmpty(note.addOnUnitName);
            // An absent Arabic name and an empty one are treated alike: the English name takes its
            // place, so the row is not left without a name. The plus sign leads the Arabic text,
            // as in "+ name-unit", and follows the English one, as in "name-unit +".
            if (note.addOnItemNameAr && !note.addOnItemNameAr->isEmpty())
                texts << rc::txt(QStringLiteral("+ ") + *note.addOnItemNameAr + QStringLiteral("-") +
                                 rc::orEmpty(note.addOnUnitNameAr),
                             ar);
            else
                texts << rc::txt(english, ar);
            if (both) texts << rc::txt(english + QStringLiteral(" +"), ar);
            // Adding two lists joins them, so the name cell comes first and the figures follow in
            // reading order, which in a right-to-left strip runs from the right edge to the left.
            rows << ReceiptRow::of(
                QList<ReceiptCell>{rc::cell(texts, 3, kT1Right)} +
                figures(fmt2(note.price.value_or(0)), addonQuantity(note), t1AddonAmount(amounts, i)));
        } else {
            const QString english = rc::orEmpty(note.noteEn) + QStringLiteral(" -");
            if (note.noteAr && !note.noteAr->isEmpty())
                texts << rc::txt(QStringLiteral("- ") + *note.noteAr, ar);
            else
                texts << rc::txt(english, ar);
            if (both) texts << rc::txt(english, ar);
            // A remark has no price or quantity, so those cells are empty texts and the amount is
            // zero. Passing them through figures keeps the row's column widths equal to those of
            // an add-on.
            rows << ReceiptRow::of(QList<ReceiptCell>{rc::cell(texts, 3, kT1Right)} +
                                   figures(QString(), QString(), fmt2(0)));
        }
    }
    return rows;
}

// The Arabic counterpart of itemDetailSectionWindowsEnRows, where each item's name may stack two
// languages in one cell. The figures are not repeated per language, since they sit in cells of
// their own.
ReceiptStrip itemsDetailSectionRows(const QString& printLanguage, double width,
                                    const QList<OrderItems>& lines) {
    ReceiptStrip s = rc::strip("ItemsDetailSection", Qt::RightToLeft, width);
    const bool both = printLanguage == QLatin1String("BT");
    const ReceiptStyle ar = by(width, RS::normalTextStyleAR14, RS::normalTextStyleAR14for2inch);
    const ReceiptStyle body = by(width, RS::normalTextStyle14, RS::normalTextStyle14for2inch);
    // A style apart from body because on narrow paper the English name takes the style used for
    // Arabic names there, so the two stacked names match. On wide paper it equals body.
    const ReceiptStyle enName = by(width, RS::normalTextStyle14, RS::normalTextStyleAR14for2inch);
    auto figures = [&](const QString& price, const QString& quantity, const QString& amount) {
        return QList<ReceiptCell>{rc::cell({rc::txt(price, body)}, 1, kT1Right), rc::cell({rc::txt(quantity, body)}, 1, kT1Right),
                                  rc::cell({rc::txt(amount, body)}, 1, kT1Right)};
    };
    for (const OrderItems& line : lines) {
        QList<ReceiptText> name{
            rc::txt(rc::orEmpty(line.itemNamewithtAR) + QStringLiteral("-") + rc::orEmpty(line.itemNameUnittAR), ar)};
        if (both) name << rc::txt(lineNameEn(line), enName);
        // The quantity is printed as the text held by the order, without reformatting. The price
        // goes through t1PriceText, and the amount is taken from shownLineAmountOf when the line
        // has a total.
        s.rows << ReceiptRow::of(QList<ReceiptCell>{rc::cell(name, 3, kT1Right)} +
                                 figures(t1PriceText(line.itemPrice), rc::orEmpty(line.purchaseCount),
                                         line.totalAmount ? fmt2(shownLineAmountOf(line)) : QStringLiteral("0")));
        // Appends the rows of the notes one after another. It has to run before the next item is
        // added, because the position in the list is the only link between a note and its item.
        s.rows << getaddonList(line, printLanguage, width);
    }
    return s;
}

// --------------------------------------------------------------- amounts

namespace {

// One money row in both languages, with the figure already formatted. The language forms choose
// which label to print and where, so a row added to amountLines reaches both.
struct AmountLine {
    QString en;
    QString ar;
    QString value;
    // Marks a row that carries a promo or coupon code in ar and has no figure. The English strip
    // leaves such rows out, the Arabic one prints them like the others.
    bool arabicOnly = false;
};

// The order's money as rows that add up to the net amount: the lines before
// VAT, what the adjustments take off the taxable amount, the sundries
// (allowances taken off), the taxable amount charged and its VAT.
QList<AmountLine> amountLines(const ReceiptData& data) {
    const OrderInitResponseModel& o = data.order;
    // The net amount is handed in together with the order, so the split into rows is worked out
    // against the same total that netAmount prints at the bottom.
    const OrderMoneyRows money = shownMoneyRows(o, data.request.amount.value_or(0));
    QList<AmountLine> lines;
    lines << AmountLine{QStringLiteral("Order Amount"), QString::fromUtf8("مبلغ الطلب"), fmt2(money.lines)};
    // For discount, points and promo the order's own field decides whether the row appears, while
    // the printed figure is the one in money. Keep the two apart: printing the order's field could
    // break the sum of the rows.
    if (o.totalDiscountAmt != 0)
        lines << AmountLine{QStringLiteral("Discount"), QString::fromUtf8("مبلغ الخصم"),
                            fmt2(money.discount)};
    if (o.totalCustomerPointAmt != 0)
        lines << AmountLine{QStringLiteral("Points Redeem"), QString::fromUtf8("نقاط المكافات"),
                            fmt2(money.points)};
    if (o.promoAmount != 0) {
        lines << AmountLine{QStringLiteral("Promo"), QString::fromUtf8("الرمز الترويجي"), fmt2(money.promo)};
        // The code gets a row of its own directly under the promo amount, and it has to stay
        // there, since it has no label to say what it refers to.
        lines << AmountLine{QString(), rc::orEmpty(o.promoCode), QString(), true};
    }
    // An absent coupon amount counts as zero here, so neither the amount nor the code is printed
    // without a coupon.
    const double coupon = o.couponAmount.value_or(0);
    if (coupon != 0) {
        lines << AmountLine{QStringLiteral("Coupon applied"), QString::fromUtf8("تم تنفيذ القسيمة الشرائية "),
                            fmt2(money.coupon)};
        lines << AmountLine{QString(), rc::orEmpty(o.couponCode), QString(), true};
    }
    if (o.orderSundries)
        for (qsizetype i = 0; i < o.orderSundries->size(); ++i) {
            // Sundries are matched with their figures by position, so this loop must not skip
            // entries. value(i) gives 0 past the end of the list. An allowance of -5 prints as
            // 5.00, and its name has to tell the reader that it is taken off.
            const OrderSundries& sundry = o.orderSundries->at(i);
            // An allowance is printed as the amount it takes off.
            lines << AmountLine{rc::orEmpty(sundry.billSundryName), rc::orEmpty(sundry.billSundryNameAr),
                                fmt2(std::abs(money.sundries.value(i)))};
        }
    // Stands after the adjustments and sundries and before the taxes on purpose: it is the taxable
    // amount that the rows above lead to and the rows below are charged on.
    lines << AmountLine{QStringLiteral("Sub Total"), QString::fromUtf8("الإجمالي"), fmt2(money.taxable)};
    if (o.taxDetails)
        for (const TaxDetails& tax : *o.taxDetails) {
            // A tax without a category keeps its row and its amount with empty labels. Dropping it
            // would leave the printed rows short of the net amount.
            const auto& category = tax.taxCategory;
            lines << AmountLine{category ? rc::orEmpty(category->taxName) : QString(),
                                category ? rc::orEmpty(category->taxNameArabic) : QString(),
                                fmt2(tax.displayTaxAmount)};
        }
    return lines;
}

// Taken from the request and not summed from the rows above. A missing amount prints as zero.
QString netAmount(const ReceiptData& data) {
    return fmt2(data.request.amount.value_or(0));
}

} // namespace

// Prints the rows of amountLines in two equal cells, then the net amount in a larger style between
// two rules.
ReceiptStrip amountSectionWindowsEnRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("AmountSectionWindowsEn", Qt::LeftToRight, width);
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(10);
    for (const AmountLine& line : amountLines(data)) {
        // Without this the promo and coupon codes would show as blank rows, because their English
        // label and their figure are both empty.
        if (line.arabicOnly) continue;
        s.rows << ReceiptRow::of({rc::cell({rc::txt(line.en, RS::normalTextStyle14)}, 1, kT1Left),
                                  rc::cell({rc::txt(line.value, RS::normalTextStyle14)}, 1, kT1Right)});
    }
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    s.rows << ReceiptRow::of({rc::cell({rc::txt(QStringLiteral("Net Amount"), RS::normalTextStyle18)}, 1, kT1Left),
                              rc::cell({rc::txt(netAmount(data), RS::normalTextStyle18)}, 1, kT1Right)});
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    return s;
}

ReceiptStrip amountSectionReceiptWindowsRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("AmountSectionReceiptWindows", Qt::RightToLeft, width);
    const bool both = data.both();
    const bool wide = isWidePaper(width);
    // On wide paper the Arabic labels use the default family at 15, the same style as the English
    // ones. On narrow paper they switch to the Arabic receipt family at 12.
    const ReceiptStyle arLabel = wide ? ReceiptStyle{15, 400, false} : ReceiptStyle{12, 400, true};
    const ReceiptStyle en = wide ? ReceiptStyle{15, 400, false} : ReceiptStyle{12, 400, false};
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(10);
    for (const AmountLine& line : amountLines(data)) {
        QList<ReceiptText> label{rc::txt(line.ar, arLabel)};
        if (both) label << rc::txt(line.en, en);
        // The empty middle cell holds the figure away from the label. With shares 3, 2 and 1 at
        // width 370 the cells take about 185, 123 and 62.
        s.rows << ReceiptRow::of(
            {rc::cell(label, 3, kT1Right), rc::cell({}, 2, kT1Right), rc::cell({rc::txt(line.value, en)}, 1, kT1Right)});
    }
    s.rows << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    QList<ReceiptText> label{
        rc::txt(QString::fromUtf8("المبلغ المستحق"), wide ? RS::normalTextStyleAR25 : RS::normalTextStyleAR25for2inch)};
    const ReceiptStyle netStyle = wide ? ReceiptStyle{22, 700, false} : ReceiptStyle{18, 700, false};
    if (both) label << rc::txt(QStringLiteral("Net Amount"), netStyle);
    // An empty cell of fixed width parts the label from the amount. The net amount row uses
    // natural widths, so its larger text is not held to the sixth of the width that the figures
    // above get.
    ReceiptCell gap = rc::fixedCell({}, wide ? 78 : 66, kT1Right);
    s.rows << ReceiptRow::of(
        {rc::naturalCell(label, kT1Right), gap, rc::naturalCell({rc::txt(netAmount(data), netStyle)}, kT1Right)});
    s.rows << ReceiptRow::gap(5);
    return s;
}

// --------------------------------------------------------------- payment

namespace {

// A common shape for the payment of a new sale and that of a stored order, which keep their parts
// in different types. The strips read this and need not know the source when they print the parts.
struct PaymentFigures {
    bool split = false;
    // Each split: its mode code, its amount as printed, its card brand.
    struct Split {
        QString mode;
        // For a new sale this is the text as it was entered, for a stored order the number with
        // two decimals. value holds the same amount as a number.
        QString amount;   // English view
        double value = 0; // Arabic view, two decimals
        QString brand;
        QString brandAr;
    };
    QList<Split> splits;
};

// Names a payment mode from its code. An unknown or empty code gives empty text, so the row is
// printed with its label and no name.
QString t1ModeEn(const QString& code) {
    return PaymentMode::paymentModeEn().value(code).value_or(QString());
}

QString t1ModeAr(const QString& code) {
    return PaymentMode::paymentModeAR().value(code).value_or(QString());
}

// Unlike t1PriceText, which keeps unreadable text, this needs a number and gives 0 for missing or
// unreadable text. So "40.5" gives 40.5 and "abc" gives 0.
double t1TextNumber(const std::optional<QString>& text) {
    bool ok = false;
    const double v = text ? text->trimmed().toDouble(&ok) : 0.0;
    return ok ? v : 0.0;
}

// split and splits are filled independently: parts may be listed although the payment is not
// marked as split. Callers therefore test split first, and read the parts when it is true.
PaymentFigures paymentFigures(const ReceiptData& data) {
    PaymentFigures f;
    if (data.freshSale()) {
        f.split = data.payment.multiple.value_or(false);
        // The payment being made knows one card brand, so every part of a new sale receives the
        // same one. Whether it is printed depends on the mode of the part.
        if (data.payment.orderPaymentSplit)
            for (const OrderPaymentSplit& split : *data.payment.orderPaymentSplit)
                f.splits << PaymentFigures::Split{rc::orEmpty(split.paymentMode), rc::orEmpty(split.paymentAmount),
                                                  t1TextNumber(split.paymentAmount), data.paymentBrand,
                                                  data.paymentBrandAr};
    } else {
        f.split = printedPaymentMode(data.order) == QLatin1String("MULTI");
        if (data.order.paymentDetails && data.order.paymentDetails->orderPaymentSplit)
            for (const OrderPaymentSplitDetails& split : *data.order.paymentDetails->orderPaymentSplit) {
                // In a stored order each part has its own charge details, and with them its own
                // brand. A part without charge details gets empty brand names and keeps its
                // amount.
                const auto& charge = split.merchantPgChargeDetails;
                const double value = split.paymentAmount.value_or(0);
                f.splits << PaymentFigures::Split{rc::orEmpty(split.paymentMode), fmt2(value), value,
                                                  charge ? rc::orEmpty(charge->paymentBrand) : QString(),
                                                  charge ? rc::orEmpty(charge->paymentBrandAr) : QString()};
            }
    }
    return f;
}

// What the printed order was charged: a discount taken off while paying is
// not owed as a balance.
double orderPayable(const ReceiptData& data) {
    return amountCharged(data.order);
}


// Compares the untranslated key. The text passed through data.translate would differ by language
// and must not be used for this test.
bool bankSale(const ReceiptData& data) {
    return data.selectedPaymentType == QLatin1String("bank_label");
}

// The frame is written even around empty text, so a footer that is not set prints as
// "-------::-------".
QString framed(const QString& text) {
    return QStringLiteral("-------:") + text + QStringLiteral(":-------");
}

// An unset number of days gives empty text, whereas a stored zero prints "0".
QString returnDays(const Setting& setting) {
    return setting.retunDays ? QString::number(*setting.retunDays) : QString();
}

} // namespace

ReceiptStrip paymentSectionReceiptRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("PaymentSectionReceipt", Qt::LeftToRight, width);
    const ReceiptStyle bold{14, 700, false};
    const ReceiptStyle regular{14, 400, false};
    // Label and value in shares 1 and 2, with the value at the right edge. At width 370 the label
    // has about 123 units and the value about 247.
    auto pair = [&](const QString& label, const QString& value, ReceiptStyle style) {
        return ReceiptRow::of({rc::cell({rc::txt(label, style)}, 1, kT1Left), rc::cell({rc::txt(value, style)}, 2, kT1Right)});
    };
    const bool fresh = data.freshSale();
    // translate may be unset, and calling an empty function would throw, so the key itself is the
    // fallback.
    const QString kind = data.translate ? data.translate(data.selectedPaymentType) : data.selectedPaymentType;
    s.rows << pair(QStringLiteral("Payment Mode:"), fresh ? kind : t1ModeEn(printedPaymentMode(data.order)),
                   bold);
    s.rows << ReceiptRow::gap(5);
    const PaymentFigures f = paymentFigures(data);
    // A split payment lists its parts and no total. Otherwise one row gives the whole amount: what
    // is to be collected for a new sale, or what the stored order was charged.
    if (f.split) {
        for (const auto& split : f.splits)
            s.rows << pair(t1ModeEn(split.mode), split.amount, regular);
    } else if (fresh) {
        s.rows << pair(kind, plainNum(data.payment.amountToBeCollected.value_or(0)), regular);
    } else {
        s.rows << pair(rc::orEmpty(data.order.paymentType), plainNum(orderPayable(data)), regular);
    }
    QString received;
    QString balance;
    // Three sources for the same two rows. A stored order takes both figures from handedOver. A
    // bank sale counts the amount to be collected as received in full, so 57.5 gives a balance of
    // 0.00. Other sales print the amounts held by the payment, and the balance is not worked out
    // here.
    if (!fresh) {
        const HandedOver handed = handedOver(data.order);
        received = plainNum(handed.received);
        balance = fmt2(handed.balance);
    } else if (bankSale(data)) {
        received = plainNum(data.payment.amountToBeCollected.value_or(0));
        balance = fmt2(0);
    } else {
        received = plainNum(data.payment.amountReceived);
        balance = fmt2(data.payment.amountBalance.value_or(0));
    }
    s.rows << pair(QStringLiteral("Received Total:"), received, regular);
    s.rows << pair(QStringLiteral("Balance:"), balance, regular);
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(2) << ReceiptRow::gap(5);
    // The label is as wide as its text and the value starts right after it, unlike pair, which
    // sends the value to the far edge.
    auto labelled = [&](const QString& label, const QString& value) {
        return ReceiptRow::of(
            {rc::naturalCell({rc::txt(label, bold)}, kT1Left), rc::cell({rc::txt(value, regular)}, 1, kT1Left)});
    };
    // The customer rows depend on the text being filled in and not on the payment mode. Name and
    // mobile are tested separately, so one can print without the other.
    const QString creditName = rc::orEmpty(data.payment.creditCustomerName);
    const QString creditMobile = rc::orEmpty(data.payment.creditCustomerMobile);
    if (!creditName.isEmpty()) s.rows << labelled(QStringLiteral("Customer name:"), creditName);
    if (!creditMobile.isEmpty()) s.rows << labelled(QStringLiteral("Mobile Number:"), creditMobile);
    s.rows << labelled(QStringLiteral("Cashier :"), data.cashierName);
    s.rows << ReceiptRow::gap(5);
    const Setting& setting = data.setting();
    s.rows << rc::centredLine(framed(rc::orEmpty(setting.posPrintFooterMsg)), RS::normalTextStyle16);
    s.rows << ReceiptRow::gap(15);
    // Everything but an explicit "N" prints the policy, a missing setting included.
    if (setting.returnPolicyPrintFlag.value_or(QString()) != QLatin1String("N")) {
        const ReceiptStyle en = by(width, RS::fontSize14Normal, RS::fontSize14Normalfor2Inch);
        const ReceiptStyle ar = by(width, RS::fontsize14NormalAr, RS::fontsize14Normalfor2inchAr);
        s.rows << rc::centredLine(QStringLiteral("Return & Exchange Policy "), en);
        // The spacer of 15 is a cell of its own, so the gap is the same on both paper widths and
        // does not depend on the font's space.
        s.rows << rc::centredGroup({rc::naturalCell({rc::txt(QStringLiteral("Number of Return Days   "), en)}),
                                rc::fixedCell({}, 15, kT1Centre), rc::naturalCell({rc::txt(returnDays(setting), ar)})});
        s.rows << rc::centredLine(rc::orEmpty(setting.returnPolicy), ar);
    }
    return s;
}

ReceiptStrip paymentSectionArabicRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("PAymentSectionArabic", Qt::RightToLeft, width);
    const bool both = data.both();
    const bool fresh = data.freshSale();
    const ReceiptStyle ar = by(width, RS::fontsize14NormalAr, RS::fontsize14Normalfor2inchAr);
    const ReceiptStyle en = by(width, RS::fontSize14Normal, RS::fontSize14Normalfor2Inch);
    // Stacks the Arabic text over the English one and drops the English when one language prints.
    // Labels and mode names go through it, so the choice of language is made in one place.
    auto block = [&](const QString& arabic, const QString& english, ReceiptStyle arStyle,
                     ReceiptStyle enStyle) {
        QList<ReceiptText> lines{rc::txt(arabic, arStyle)};
        if (both) lines << rc::txt(english, enStyle);
        return lines;
    };
    // Label, empty spacer and value in shares 3, 2 and 1, the same split as the rows of the amount
    // section, which keeps the figures of the two strips in one column. The value's side can be
    // chosen because mode names are not placed like figures.
    auto fourCells = [&](QList<ReceiptText> label, QList<ReceiptText> value,
                         Qt::Alignment valueAlign = kT1Right) {
        return ReceiptRow::of(
            {rc::cell(std::move(label), 3, kT1Right), rc::cell({}, 2, kT1Right), rc::cell(std::move(value), 1, valueAlign)});
    };
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(2) << ReceiptRow::gap(3);
    const PaymentFigures f = paymentFigures(data);
    // The two modes come from different records: this one from the stored order, requestMode from
    // the payment in progress. The branches below use the first for reprints and the second for
    // new sales.
    const QString orderMode = printedPaymentMode(data.order);
    const QString requestMode = rc::orEmpty(data.payment.paymentMode);
    // A payment in parts is named the same on its receipt and its reprints.
    if (fresh || f.split) {
        // A split payment has no single mode to look up, so a fixed name in each language replaces
        // it. The condition above lets a reprinted split order in as well, and the test on f.split
        // must come before requestMode is used.
        const QString modeArabic = f.split ? QString::fromUtf8("دفع متعدد") : t1ModeAr(requestMode);
        const QString modeEnglish = f.split ? QStringLiteral("MULTI") : t1ModeEn(requestMode);
        s.rows << fourCells(block(QString::fromUtf8("المستحق"), QStringLiteral("Payment Mode"), ar, en),
                            block(modeArabic, modeEnglish, ar, en), kT1Left);
    } else {
        s.rows << fourCells(block(QString::fromUtf8("المستحق"), QStringLiteral("Payment Mode"), ar, en),
                            block(t1ModeAr(orderMode), t1ModeEn(orderMode), RS::hostDefault, RS::hostDefault));
    }
    if (f.split) {
        const ReceiptStyle splitAr = RS::fontsize14NormalAr;
        const ReceiptStyle splitEn = RS::fontSize14Normal;
        for (const auto& split : f.splits) {
            // A BNK part is named by its card brand instead of its mode. The brand is therefore
            // the name on the row, and it stays blank if the charge gave none.
            const bool card = split.mode == QLatin1String("BNK");
            // The amount comes from the numeric value and so has two decimals for new and stored
            // payments alike, whereas the English strip prints the text in amount.
            s.rows << fourCells(block(card ? split.brandAr : t1ModeAr(split.mode),
                                      card ? split.brand : t1ModeEn(split.mode), splitAr, splitEn),
                                {rc::txt(fmt2(split.value), splitEn)});
        }
    } else {
        // Filled by one of four cases: new or stored, by card or otherwise. A card payment is
        // named by its brand and another by its mode, so that a reprint follows the same rule as
        // the receipt.
        QString nameAr;
        QString nameEn;
        double value = 0;
        if (fresh) {
            value = data.payment.amountToBeCollected.value_or(0);
            if (bankSale(data)) {
                nameAr = data.paymentBrandAr;
                nameEn = data.paymentBrand;
            } else {
                nameAr = t1ModeAr(requestMode);
                nameEn = t1ModeEn(requestMode);
            }
        } else {
            value = orderPayable(data);
            if (orderMode == QLatin1String("BNK")) {
                const auto& details = data.order.paymentDetails;
                // A plain pointer to the charge details, or nullptr when the payment details or
                // the charge are absent. The two lines after it then need one test each, and the
                // row keeps its amount without a name.
                const auto* charge = details && details->merchantPgChargeDetails
                                         ? &*details->merchantPgChargeDetails
                                         : nullptr;
                nameAr = charge ? rc::orEmpty(charge->paymentBrandAr) : QString();
                nameEn = charge ? rc::orEmpty(charge->paymentBrand) : QString();
            } else {
                nameAr = t1ModeAr(orderMode);
                nameEn = t1ModeEn(orderMode);
            }
        }
        s.rows << fourCells(block(nameAr, nameEn, ar, en), {rc::txt(fmt2(value), en)});
    }
    // Kept as a number and formatted once where the row is built, while balance is already text.
    // The three cases are those of paymentSectionReceiptRows, and a change to one strip's rule
    // needs the same change in the other.
    double received = 0;
    QString balance;
    if (!fresh) {
        const HandedOver handed = handedOver(data.order);
        received = handed.received;
        balance = fmt2(handed.balance);
    } else if (bankSale(data)) {
        received = data.payment.amountToBeCollected.value_or(0);
        balance = fmt2(0);
    } else {
        received = data.payment.amountReceived;
        balance = fmt2(data.payment.amountBalance.value_or(0));
    }
    s.rows << fourCells(block(QString::fromUtf8("إجمالي المدفوع"), QStringLiteral("Received Total "), ar, en),
                        {rc::txt(fmt2(received), en)});
    s.rows << fourCells(block(QString::fromUtf8("الرصيد"), QStringLiteral("Balance"), ar, en),
                        {rc::txt(balance, en)});
    s.rows << ReceiptRow::gap(3) << ReceiptRow::rule(2);
    // The label takes the row's share and the value just its natural width, so a long name or
    // number has more room than the one-sixth cell of fourCells.
    auto person = [&](const QString& arabic, const QString& english, const QString& value) {
        return ReceiptRow::of(
            {rc::cell(block(arabic, english, ar, en), 1, kT1Right), rc::naturalCell({rc::txt(value, en)}, kT1Centre)});
    };
    const QString creditName = rc::orEmpty(data.payment.creditCustomerName);
    const QString creditMobile = rc::orEmpty(data.payment.creditCustomerMobile);
    // A second mobile number, held apart from the credit customer's. Both rows carry the same
    // label, and both print when both numbers are filled in.
    const QString loyaltyMobile = rc::orEmpty(data.payment.mobileNo);
    if (!creditName.isEmpty())
        s.rows << person(QString::fromUtf8("اسم الزبون"), QStringLiteral("Customer name"), creditName);
    if (!loyaltyMobile.isEmpty())
        s.rows << person(QString::fromUtf8("رقم الجوال"), QStringLiteral("Mobile Number"), loyaltyMobile);
    s.rows << ReceiptRow::gap(5);
    if (!creditMobile.isEmpty())
        s.rows << person(QString::fromUtf8("رقم الجوال"), QStringLiteral("Mobile Number"), creditMobile);
    s.rows << ReceiptRow::gap(5);
    // The cashier row is printed in both languages whatever the print language.
    s.rows << rc::centredGroup({rc::naturalCell({rc::txt(QString::fromUtf8("البائع"), ar)}),
                            rc::naturalCell({rc::txt(data.cashierName, RS::fontSize14Normal)}),
                            // Laid out left to right on the Arabic page too, so its
                            // space parts it from the name and "Cashier" never runs
                            // into it.
                            rc::naturalCell({rc::txt(QStringLiteral("Cashier "), en, Qt::LeftToRight)})});
    s.rows << ReceiptRow::gap(5);
    const Setting& setting = data.setting();
    // The footer message appears here as plain stacked text and again in a frame at the end of the
    // strip. Changing how the message is read means changing both places.
    s.rows << ReceiptRow::of(
        {rc::cell(block(rc::orEmpty(setting.posPrintFooterMsgAr), rc::orEmpty(setting.posPrintFooterMsg), ar, en), 1,
              kT1Centre)});
    s.rows << ReceiptRow::gap(15);
    if (setting.returnPolicyPrintFlag.value_or(QString()) != QLatin1String("N")) {
        s.rows << ReceiptRow::of({rc::cell(block(QString::fromUtf8("سياسة الإسترجاع والإستبدال "),
                                             QStringLiteral("Return & Exchange Policy "), ar, en),
                                       1, kT1Centre)});
        // The label stacks up to two languages, while the number of days stands once beside it,
        // after the spacer of 15.
        s.rows << rc::centredGroup({rc::naturalCell(block(QString::fromUtf8("عدد ايام الاستبدال"),
                                                  QStringLiteral("Number of Return Days   "), ar, en)),
                                rc::fixedCell({}, 15, kT1Centre), rc::naturalCell({rc::txt(returnDays(setting), ar)})});
        // The policy stands at the right edge; a policy of more lines is centred.
        ReceiptCell policy = rc::cell({rc::txt(rc::orEmpty(setting.returnPolicy), ar)}, 1, kT1Right);
        policy.wrappedAlign = kT1Centre;
        s.rows << ReceiptRow::of({policy});
    }
    s.rows << ReceiptRow::gap(10);
    // The framed Arabic message closes the strip, with the English one under it when both
    // languages print. They are separate rows here, so each is framed and centred on its own.
    s.rows << rc::centredLine(framed(rc::orEmpty(setting.posPrintFooterMsgAr)), RS::normalTextStyle16);
    if (both) s.rows << rc::centredLine(framed(rc::orEmpty(setting.posPrintFooterMsg)), RS::normalTextStyle16);
    return s;
}

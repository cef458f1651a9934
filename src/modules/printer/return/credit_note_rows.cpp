/*
 * Builds the two template-1 credit notes as strips of rows, from top to bottom in the order they
 * print. Each builder takes its line figures and totals from prepareCreditNote and the rows above
 * the sub total from creditNoteAmounts, so both notes show the same numbers. The small helpers
 * turn optional fields into printable text. The Arabic builder adds English texts when the print
 * language is "BT", and also prints the add-ons of each line. Nothing here reads a controller: the
 * result depends on the data and width passed in.
 */
#include "modules/printer/return/credit_note_rows.h"

#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "utils/number_text.h"

namespace rc = receipt_cells;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kRight = Qt::AlignRight;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// The English note's own style beside the shared ones.
constexpr ReceiptStyle normalTextStyle25En{25, 700, false};
constexpr ReceiptStyle regular18{18, 400, false};

// The Arabic note's styles: same names as the receipt's, sizes of their own.
namespace ArNote {
constexpr ReceiptStyle normalTextStyleAR25{25, 700, true};
// The number in a name is not its size here: normalTextStyle25 is 16 and normalTextStyle16 is 14.
// The first field is what counts.
constexpr ReceiptStyle normalTextStyle25{16, 700, false};
constexpr ReceiptStyle normalTextStyle18{16, 400, false};
constexpr ReceiptStyle normalTextStyle16{14, 400, false};
constexpr ReceiptStyle normalTextStyleAR18{18, 400, true};
constexpr ReceiptStyle normalTextStyle14{13, 400, false};
constexpr ReceiptStyle normalTextStyleAR14{14, 700, true};
constexpr ReceiptStyle normalTextStyleAR14for2inch{12, 400, true};
constexpr ReceiptStyle normalTextStyle14for2inch{12, 400, false};
} // namespace ArNote

const MerchantAddressList* firstAddress(const CreditNoteData& data) {
    const auto& list = data.merchant.merchantAddressList;
    // The pointer leads into data, so it holds only while data lives unchanged. A missing list and
    // an empty one both give null, which callers must test.
    return list && !list->isEmpty() ? &list->first() : nullptr;
}

// A price held as text: two decimals, "0.00" when it is not a number.
QString priceText(const std::optional<QString>& text) {
    // ok starts false, so an absent text takes the same "0.00" path as an unreadable one. Blanks
    // around a number are ignored: " 12.5 " prints as 12.50.
    bool ok = false;
    const double v = text ? text->trimmed().toDouble(&ok) : 0.0;
    return fmt2(ok ? v : 0.0);
}

// A line of a loaded invoice names its unit on the line itself.
QString unitName(const OrderItems& line) {
    // The name in unitDetails wins whenever it is set; the line's own unit serves only when it is
    // not.
    if (line.unitDetails && line.unitDetails->unitName) return *line.unitDetails->unitName;
    return rc::orEmpty(line.unit);
}

// The line's Arabic name as the invoice loaded for the return keeps it: the
// item's Arabic name and, when that does not end with it already, the
// unit's; empty when the line has no Arabic name.
QString arabicLineName(const OrderItems& line) {
    const QString item = rc::orEmpty(line.itemNamewithtAR).trimmed();
    if (item.isEmpty()) return QString();
    const QString unit = rc::orEmpty(line.itemNameUnittAR).trimmed();
    // Keeps the unit from printing twice: item "A" with unit "B" becomes "A-B", while an item
    // already stored as "A-B" stays as it is. Both texts are trimmed first, since a trailing blank
    // would defeat endsWith.
    if (unit.isEmpty() || item.endsWith(unit)) return item;
    return item + QStringLiteral("-") + unit;
}

// The line's English name as the notes print it: item, "-", unit and a blank.
QString lineName(const OrderItems& line) {
    return rc::orEmpty(line.itemName) + QStringLiteral("-") + unitName(line) + QStringLiteral(" ");
}

const QString kThanksEn = QStringLiteral("-------:Thank you visit again:-------");

} // namespace

// ---------------------------------------------------------------- English

ReceiptStrip returnReceiptPrintPreviewEnRows(const CreditNoteData& data, double width) {
    using namespace ReceiptStyles;
    ReceiptStrip s = rc::strip("ReturnReceiptPrintPreviewEn", Qt::LeftToRight, width);
    const CreditNoteFigures figures = prepareCreditNote(data);
    const MerchantAddressList* address = firstAddress(data);

    s.rows << rc::centredLine(rc::orEmpty(data.merchant.displayName), normalTextStyle25En) << ReceiptRow::gap(4);
    // The address row is added with an empty text when the merchant has no address, so the
    // sequence of rows above the table does not depend on the merchant's data.
    s.rows << rc::centredLine(address ? rc::orEmpty(address->address1) : QString(), normalTextStyle12)
           << ReceiptRow::gap(4);
    s.rows << rc::centredGroup({rc::naturalCell({rc::txt(QStringLiteral("VAT"), normalTextStyle16)}),
                            rc::naturalCell({rc::txt(QStringLiteral(" : "), normalTextStyle16)}),
                            rc::naturalCell({rc::txt(rc::orEmpty(data.merchant.tinNo), normalTextStyle16)})})
           << ReceiptRow::gap(4);
    s.rows << rc::centredLine(QStringLiteral("Credit Note"), normalTextStyle18) << ReceiptRow::gap(4);
    s.rows << ReceiptRow::of({rc::cell({rc::txt(creditNoteDate(data.now), normalTextStyle14)}, 1, kLeft)})
           << ReceiptRow::gap(4);
    s.rows << rc::centredLine(QStringLiteral("Sales Invoice No"), normalTextStyle18)
           << rc::centredLine(rc::orEmpty(data.order.displayOrderId), regular18) << ReceiptRow::gap(4);
    // This is the credit note's own number, taken from the saved return; the one above belongs to
    // the order being returned. It is empty when the saved return holds no id.
    s.rows << rc::centredLine(QStringLiteral("Invoice No "), normalTextStyle18)
           << rc::centredLine(rc::orEmpty(data.saved.returnId), regular18) << ReceiptRow::gap(4);
    s.rows << ReceiptRow::rule(2) << ReceiptRow::gap(4);

    const ReceiptStyle head = normalTextStyle14bold;
    // The column numbers 3, 1, 1, 1 and the alignments are repeated in the item rows below. Change
    // both together, or the headings no longer stand over their figures.
    s.rows << ReceiptRow::of({rc::cell({rc::txt(QStringLiteral("Item"), head)}, 3, kLeft),
                              rc::cell({rc::txt(QStringLiteral("Price"), head)}, 1, kRight),
                              rc::cell({rc::txt(QStringLiteral("Qty"), head)}, 1, kCentre),
                              rc::cell({rc::txt(QStringLiteral("Amt"), head)}, 1, kRight)});
    const ReceiptStyle body = normalTextStyle14;
    // Add-ons get no rows of their own in this note. The price is the order line's unit price,
    // while quantity and amount are those of the return, so the amount need not equal price x
    // quantity.
    for (const CreditNoteLine& row : figures.lines)
        s.rows << ReceiptRow::of({rc::cell({rc::txt(lineName(row.line), body)}, 3, kLeft),
                                  rc::cell({rc::txt(priceText(row.line.itemPrice), body)}, 1, kRight),
                                  rc::cell({rc::txt(creditNoteQuantity(row.quantity), body)}, 1, kCentre),
                                  rc::cell({rc::txt(fmt2(row.amount), body)}, 1, kRight)});
    s.rows << ReceiptRow::gap(4) << ReceiptRow::rule(1) << ReceiptRow::gap(4);

    // Label and value get equal halves of the width. The lambda only returns the row, so the
    // caller decides whether and where it is added.
    auto total = [&](const QString& label, const QString& value) {
        return ReceiptRow::of({rc::cell({rc::txt(label, body)}, 1, kLeft), rc::cell({rc::txt(value, body)}, 1, kRight)});
    };
    // The returned lines before VAT, the refunded share of each charge and
    // allowance, then what the refund comes to before its tax: with the tax,
    // the grand total. The line rows keep the prices the customer paid.
    const CreditNoteAmounts amounts = creditNoteAmounts(data);
    // A request without this figure loses the row altogether; printing 0.00 would claim that the
    // returned lines were worth nothing.
    if (amounts.lines) s.rows << total(QStringLiteral("Order Amount"), fmt2(*amounts.lines));
    // Charges come first, then allowances. No minus is added for an allowance, so the row shows
    // the amount just as the request holds it.
    for (const CreditNoteSundry& sundry : amounts.sundries)
        s.rows << total(sundry.name, fmt2(sundry.amount));
    // The sub total comes from figures, not from amounts, because only figures falls back on total
    // minus tax. For example, lines of 100.00, a charge of 10.00 and an allowance of 5.00 give
    // 105.00; with 15.75 tax the grand total is 105.00 + 15.75 = 120.75.
    s.rows << total(QStringLiteral("Sub Total"), fmt2(figures.subTotal))
           << total(QStringLiteral("Tax"), fmt2(figures.tax));
    s.rows << ReceiptRow::gap(4) << ReceiptRow::rule(1) << ReceiptRow::gap(4);
    s.rows << total(QStringLiteral("Grand Total"), figures.hasTotal ? fmt2(figures.total) : fmt2(0));
    s.rows << ReceiptRow::gap(4) << ReceiptRow::rule(1) << ReceiptRow::gap(4);
    // The value cell takes two parts to the label's one, unlike the even halves of the totals.
    s.rows << ReceiptRow::of(
        {rc::cell({rc::txt(QStringLiteral("Payment Mode:"), head)}, 1, kLeft),
         rc::cell({rc::txt(creditNoteByBank(data) ? QStringLiteral("BANK") : QStringLiteral("CASH"), head)}, 2,
              kRight)});
    s.rows << ReceiptRow::gap(4) << ReceiptRow::rule(2) << ReceiptRow::gap(4);
    s.rows << ReceiptRow::of({rc::naturalCell({rc::txt(QStringLiteral("Cashier :"), head)}, kLeft),
                              rc::naturalCell({rc::txt(QStringLiteral(" ") + data.cashierName, body)}, kLeft)});
    s.rows << ReceiptRow::gap(4) << rc::centredLine(kThanksEn, normalTextStyle16) << ReceiptRow::gap(4);
    return s;
}

// ----------------------------------------------------------------- Arabic

ReceiptStrip returnReceiptPrintPreviewArRows(const CreditNoteData& data, double width) {
    using namespace ArNote;
    ReceiptStrip s = rc::strip("ReturnReceiptPrintPreviewAr", Qt::RightToLeft, width);
    // Only the exact text "BT" adds the English texts; "AR", "EN" and an empty setting all give a
    // note with Arabic labels alone.
    const bool both = data.printLanguage() == QLatin1String("BT");
    // Chooses the text styles of the item table; the VAT label further down has a width limit of
    // its own.
    const bool wide = isWidePaper(width);
    const CreditNoteFigures figures = prepareCreditNote(data);
    const MerchantAddressList* address = firstAddress(data);
    const ReceiptStyle en13{13, 400, false};
    const ReceiptStyle en14{14, 400, false};
    const ReceiptStyle en14bold{14, 700, false};
    const ReceiptStyle ar13{13, 400, true};
    const ReceiptStyle ar14{14, 400, true};
    const ReceiptStyle ar14bold{14, 700, true};
    const ReceiptStyle ar16{16, 400, true};
    const ReceiptStyle en16{16, 400, false};
    const ReceiptStyle en18bold{18, 700, false};

    // Merchant, address, VAT number and title.
    s.rows << rc::centredLine(data.merchant.globalMerchant ? rc::orEmpty(data.merchant.globalMerchant->merchantName)
                                                       : QString(),
                          normalTextStyleAR25);
    // The Arabic name above comes from globalMerchant and is empty without it. displayName is no
    // substitute there: it is printed only in this row, when both languages are wanted.
    if (both) s.rows << rc::centredLine(rc::orEmpty(data.merchant.displayName), normalTextStyle25);
    s.rows << ReceiptRow::gap(5);
    // address2 serves as the Arabic address and address1 as the English one, which is also the
    // field the English note prints.
    s.rows << rc::centredLine(address ? rc::orEmpty(address->address2) : QString(), normalTextStyle18);
    if (both) s.rows << rc::centredLine(address ? rc::orEmpty(address->address1) : QString(), normalTextStyle18);
    s.rows << ReceiptRow::gap(5);
    // The limit is the raw width: 240 still gets size 13, anything above it gets 16.
    const ReceiptStyle vatLabel{width > 240 ? 16 : 13, 400, true};
    QList<ReceiptCell> vat{rc::naturalCell({rc::txt(QString::fromUtf8("الرقم الضريبي"), vatLabel)}),
                           rc::naturalCell({rc::txt(QStringLiteral(" : "), vatLabel)}),
                           rc::naturalCell({rc::txt(rc::orEmpty(data.merchant.tinNo), normalTextStyle16)})};
    // The strip runs right to left, so this last cell ends up at the left of the number, with the
    // Arabic label at the right. Its own left-to-right direction keeps the colon after "VAT"; in
    // right-to-left text it would move to the other side.
    if (both) vat << rc::naturalCell({rc::txt(QStringLiteral(" VAT :"), vatLabel, Qt::LeftToRight)});
    s.rows << rc::centredGroup(vat) << ReceiptRow::gap(5);
    s.rows << rc::centredLine(QString::fromUtf8("إشعار دائن"), normalTextStyleAR18);
    if (both) s.rows << rc::centredLine(QStringLiteral("Credit Note"), en16);
    s.rows << ReceiptRow::gap(5);
    // Forced left to right because the dash between date and time takes the direction of the text
    // around it: read right to left, the time would stand before the date.
    s.rows << ReceiptRow::of({rc::cell({rc::txt(creditNoteDate(data.now), en13, Qt::LeftToRight)}, 1, kRight)})
           << ReceiptRow::gap(5);

    // The sales invoice's number and the credit note's own.
    auto numberRow = [&](const QString& ar, const QString& en, const QString& value,
                         ReceiptStyle valueStyle) {
        // The label is a group of separate cells so that each language keeps its own style and
        // direction. Unlike the row lambdas further down, this one appends straight to the strip,
        // so the calls must stay in printing order.
        QList<ReceiptCell> label{rc::naturalCell({rc::txt(ar, normalTextStyleAR18)})};
        if (both)
            label << rc::naturalCell({rc::txt(QStringLiteral(" / "), en18bold)})
                  << rc::naturalCell({rc::txt(en, en18bold, Qt::LeftToRight)});
        s.rows << rc::centredGroup(label) << rc::centredLine(value, valueStyle) << ReceiptRow::gap(5);
    };
    // The first number comes from the order, the second from the saved return. Either prints as an
    // empty row when it is missing.
    numberRow(QString::fromUtf8("رقم فاتورة المبيعات"), QStringLiteral("Sales Invoice No"),
              rc::orEmpty(data.order.displayOrderId), en16);
    numberRow(QString::fromUtf8("رقم الفاتورة"), QStringLiteral("Invoice No"), rc::orEmpty(data.saved.returnId),
              en18bold);
    s.rows << ReceiptRow::rule(2) << ReceiptRow::gap(5);

    // The table.
    auto headRow = [&](const QStringList& heads, ReceiptStyle style) {
        // The four entries are read by index without a check, so a caller must pass exactly four,
        // in the order item, price, quantity, amount. The widths 3, 1, 1, 1 match those of the
        // item rows.
        return ReceiptRow::of(
            {rc::cell({rc::txt(heads[0], style)}, 3, kRight), rc::cell({rc::txt(heads[1], style)}, 1, kRight),
             rc::cell({rc::txt(heads[2], style)}, 1, kRight), rc::cell({rc::txt(heads[3], style)}, 1, kRight)});
    };
    s.rows << headRow({QString::fromUtf8("الصنف"), QString::fromUtf8("السعر"), QString::fromUtf8("الكمية"),
                       QString::fromUtf8("القيمة")},
                      ar14bold);
    if (both)
        s.rows << headRow(
            {QStringLiteral("Item"), QStringLiteral("Price"), QStringLiteral("Qty"), QStringLiteral("Amt")},
            en14bold);
    // Sets price, quantity and amount alike: size 13 on wide paper, 12 on narrow.
    const ReceiptStyle figure = wide ? normalTextStyle14 : normalTextStyle14for2inch;
    for (const CreditNoteLine& row : figures.lines) {
        const OrderItems& line = row.line;
        // Points into the line held by figures, which outlives the loop, so nothing is copied. It
        // stays null when either level is absent, and the name is then chosen from the line
        // itself.
        const auto* master = line.itemDetails && line.itemDetails->globalInventoryItemMaster
                                 ? &*line.itemDetails->globalInventoryItemMaster
                                 : nullptr;
        // The first name comes from the first source that fits: the global item master with its
        // global unit, then the Arabic name kept on the line, then the plain line name. A master
        // wins by being there, even if its own name is empty.
        QList<ReceiptText> name;
        if (master) {
            const QString globalUnit = line.unitDetails && line.unitDetails->globalinventoryUnits
                                           ? rc::orEmpty(line.unitDetails->globalinventoryUnits->unitName)
                                           : QString();
            name << rc::txt(rc::orEmpty(master->itemName) + QStringLiteral("-") + globalUnit,
                        wide ? normalTextStyleAR14 : normalTextStyleAR14for2inch);
        } else if (const QString arabic = arabicLineName(line); !arabic.isEmpty()) {
            name << rc::txt(arabic, wide ? normalTextStyleAR14 : normalTextStyleAR14for2inch);
        } else {
            name << rc::txt(lineName(line), wide ? normalTextStyle14 : normalTextStyleAR14for2inch);
        }
        // The second name goes into the same cell, under the first, so the price, quantity and
        // amount still belong to one row.
        if (both) name << rc::txt(lineName(line), wide ? normalTextStyle14 : normalTextStyleAR14for2inch);
        s.rows << ReceiptRow::of({rc::cell(name, 3, kRight),
                                  rc::cell({rc::txt(priceText(line.itemPrice), figure)}, 1, kRight),
                                  rc::cell({rc::txt(creditNoteQuantity(row.quantity), figure)}, 1, kRight),
                                  rc::cell({rc::txt(fmt2(row.amount), figure)}, 1, kRight)});
        // line is the copy scaled by prepareCreditNote, so the add-on rows show the returned
        // share. If 1 of 4 was returned, an add-on of 8.00 is passed on as 2.00. Passing the
        // order's own line here would print the full add-ons.
        if (line.itemNotes) s.rows << getaddonList(line, data.printLanguage(), width);
    }
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);

    // Totals, refund mode, cashier and thanks.
    auto labelled = [&](const QString& ar, ReceiptStyle arStyle, const QString& en, ReceiptStyle enStyle) {
        QList<ReceiptText> lines{rc::txt(ar, arStyle)};
        if (both) lines << rc::txt(en, enStyle, Qt::LeftToRight);
        return rc::cell(lines, 1, kRight);
    };
    // The value is marked left to right so that a minus sign would stay in front of its digits
    // inside this right-to-left strip.
    auto totalRow = [&](ReceiptCell label, const QString& value, ReceiptStyle style) {
        return ReceiptRow::of({std::move(label), rc::cell({rc::txt(value, style, Qt::LeftToRight)}, 1, kLeft)});
    };
    const CreditNoteAmounts amounts = creditNoteAmounts(data);
    // As in the English note, a missing figure drops the row and is not shown as zero.
    if (amounts.lines)
        s.rows << totalRow(labelled(QString::fromUtf8("مبلغ الطلب"), ar13, QStringLiteral("Order Amount"), en13),
                           fmt2(*amounts.lines), en14);
    // nameAr was settled by creditNoteSundries and holds the plain name when no Arabic one was
    // found, so no further fallback is needed here.
    for (const CreditNoteSundry& sundry : amounts.sundries)
        s.rows << totalRow(labelled(sundry.nameAr, ar13, sundry.name, en13), fmt2(sundry.amount), en14);
    // Taken from figures for its fallback on the saved total less tax, which amounts.subTotal does
    // not have.
    s.rows << totalRow(labelled(QString::fromUtf8("الإجمالي"), ar13, QStringLiteral("Sub Total"), en13),
                       fmt2(figures.subTotal), en14)
           << totalRow(labelled(QString::fromUtf8("الضريبة "), ar13, QStringLiteral("Tax"), en13),
                       fmt2(figures.tax), en14);
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    s.rows << totalRow(labelled(QString::fromUtf8("الإجمالي الكلي"), normalTextStyleAR25,
                                QStringLiteral("Grand Total"), en13),
                       figures.hasTotal ? fmt2(figures.total) : fmt2(0), en13);
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    // Read once so that the Arabic and English words for the refund's way of payment cannot
    // disagree.
    const bool bank = creditNoteByBank(data);
    QList<ReceiptText> mode{rc::txt(bank ? QString::fromUtf8("البنك") : QString::fromUtf8("نقداً"), ar14bold)};
    if (both) mode << rc::txt(bank ? QStringLiteral("BANK") : QStringLiteral("CASH"), en14bold, Qt::LeftToRight);
    s.rows << ReceiptRow::of(
        {labelled(QString::fromUtf8("المستحق"), ar14, QStringLiteral("Payment Mode"), en14),
         rc::cell(mode, 1, kLeft)});
    s.rows << ReceiptRow::gap(5);
    // The blanks around the cashier's name are what part it from the labels on either side. The
    // English label here does not depend on the print language.
    s.rows << rc::centredGroup(
        {rc::naturalCell({rc::txt(QString::fromUtf8("البائع"), ar14bold)}),
         rc::naturalCell({rc::txt(QStringLiteral(" ") + data.cashierName + QStringLiteral(" "), en14)}),
         rc::naturalCell({rc::txt(QStringLiteral("Cashier "), en14bold, Qt::LeftToRight)})});
    s.rows << ReceiptRow::gap(5);
    s.rows << rc::centredLine(QString::fromUtf8("----:شكراً لك أعد زيارتك:----"), ar16);
    if (both) s.rows << rc::centredLine(kThanksEn, en16);
    s.rows << ReceiptRow::gap(5);
    return s;
}

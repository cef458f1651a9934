/*
 * Builds the credit note as a strip of rows and shows it in a widget. creditNoteT2Lines turns the
 * figures of prepareCreditNote into printable order lines, and returnReceiptT2Rows sets those
 * lines between the merchant header with the document numbers and the totals. The widget gathers
 * the saved return, its items and the amounts, then hands the finished strip to its base class.
 * Rows follow the interface direction, while the print language decides which texts are filled in.
 */
#include "modules/printer/return/return_receipt_t2.h"
#include "modules/printer/return/credit_note_data.h"

#include "common/models/order_money.h"

#include "modules/printer/receipt/T2/receipt_template2.h"
#include "modules/printer/receipt/T2/template2const.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "utils/number_text.h"

#include <QSet>
#include <cmath>

namespace t2 = template2const;

namespace {

constexpr Qt::Alignment kReturnT2Left = Qt::AlignLeft;
constexpr Qt::Alignment kReturnT2Right = Qt::AlignRight;
constexpr Qt::Alignment kReturnT2Centre = Qt::AlignHCenter;
constexpr Qt::LayoutDirection kLtr = Qt::LeftToRight;
constexpr Qt::LayoutDirection kRtl = Qt::RightToLeft;

// Gives empty text instead of leaving the cell out, so a row keeps the same number of cells
// whichever languages are printed.
QString when(bool printed, const QString& text) {
    return printed ? text : QString();
}

} // namespace

CreditNoteT2Lines creditNoteT2Lines(const QList<OrderItems>& orderLines, const QList<Items>& items,
                                    const SaveReturnResponseModel& saved, const QList<ReturnItemsReq>& refunded) {
    // The lines are matched and counted as on every credit note; here they
    // are printed as order lines carrying what was returned.
    CreditNoteData data;
    data.order.orderItemList = orderLines;
    data.request.items = items;
    // Without refund lines the member stays unset, so prepareCreditNote meets an absent list and
    // not an empty one.
    if (!refunded.isEmpty()) data.request.returnItems = refunded;
    data.saved = saved;
    const CreditNoteFigures figures = prepareCreditNote(data);
    CreditNoteT2Lines out;
    for (const CreditNoteLine& returned : figures.lines) {
        OrderItems copy = returned.line;
        // Fifteen significant digits without trailing zeros: 2.0 prints as "2", 1.5 as "1.5", and
        // a sum such as 0.30000000000000004 as "0.3".
        copy.returnQuantity = QString::number(returned.quantity, 'g', 15);
        copy.itemTotal = order_money::inHalalas(returned.amount);
        // Both the note list and the total of a note are optional; a note without a total stays
        // without one and does not become 0.
        if (copy.itemNotes)
            for (AdditionalNotes& note : *copy.itemNotes)
                if (note.itemTotal) note.itemTotal = order_money::inHalalas(*note.itemTotal);
        out.lines << copy;
    }
    // Both totals come from the figures and are not added up from the lines above, so the rounding
    // of single lines cannot pile up in them.
    out.addOnTotal = order_money::inHalalas(figures.noteTotal);
    out.total = order_money::inHalalas(figures.total);
    return out;
}

ReceiptStrip returnReceiptT2Rows(const ReceiptData& data, const SaveReturnResponseModel& saved,
                                 const QList<Items>& items, double width, const CreditNoteAmounts& amounts) {
    ReceiptStrip s;
    s.view = QStringLiteral("ReturnReceiptT2");
    s.direction = t2::interfaceDirection(data);
    s.width = width;
    // Interface and print language are independent: this flag steers cell order and style, while
    // ar and en below decide which texts appear.
    const bool englishUi = s.direction == kLtr;
    const QString lang = data.printLanguage();
    const bool ar = t2::printsArabic(lang);
    const bool en = t2::printsEnglish(lang);
    const ReceiptStyle body = t2::bodyStyle(data);
    appendTemplate2MerchantHeader(s, data);
    if (ar)
        s.rows << ReceiptRow::of(
            {t2::buildTableCell(QString::fromUtf8("إشعار دائن"), kReturnT2Centre, kLtr, t2::normalBold)});
    if (en)
        s.rows << ReceiptRow::of({t2::buildTableCell(QStringLiteral("Credit Note"), kReturnT2Centre, kLtr, t2::normalBold)});

    // The English label at the left edge and the Arabic one at the right, in either interface.
    auto labels = [&](const QString& english, const QString& arabic) {
        const ReceiptStyle style = englishUi ? body : t2::normalBold;
        const ReceiptCell enCell = t2::buildTableCell(when(en, english), kReturnT2Left, kLtr, style, 10);
        // The slash parts two labels, so it is filled in only for "BT"; for other languages the
        // cell stays, empty.
        const ReceiptCell slash =
            t2::buildTableCell(when(lang == QLatin1String("BT"), QStringLiteral("/")), kReturnT2Centre, kLtr, style, 1);
        const ReceiptCell arCell = t2::buildTableCell(when(ar, arabic), kReturnT2Right, kRtl, style, 10);
        // The list is reversed for a right-to-left strip because the row's cells then run from the
        // right; one fixed order would swap the edges of the two labels.
        return ReceiptRow::of(englishUi ? QList<ReceiptCell>{enCell, slash, arCell}
                                        : QList<ReceiptCell>{arCell, slash, enCell});
    };
    auto number = [&](const QString& text) {
        return ReceiptRow::of({t2::buildTableCell(text, kReturnT2Centre, kLtr, t2::normalBold)});
    };
    s.rows << labels(QStringLiteral("Sales Invoice No"), QString::fromUtf8("رقم فاتورة المبيعات"));
    s.rows << number(receipt_cells::orEmpty(data.order.displayOrderId));
    s.rows << labels(QStringLiteral("Invoice No"), QString::fromUtf8("رقم الفاتورة"));
    s.rows << number(receipt_cells::orEmpty(saved.returnId));
    s.rows << ReceiptRow::gap(5) << ReceiptRow::dashes() << ReceiptRow::gap(5);
    appendTemplate2ItemHeads(s, data, kReturnT2Left);
    s.rows << ReceiptRow::gap(5) << ReceiptRow::dashes() << ReceiptRow::gap(5);

    // An order without an item list counts as an empty one, so the note still gets its header and
    // totals.
    const CreditNoteT2Lines returned =
        creditNoteT2Lines(data.order.orderItemList.value_or(QList<OrderItems>()), items, saved, amounts.refunded);
    for (const OrderItems& line : returned.lines) {
        const QString unit = line.unitDetails ? receipt_cells::orEmpty(line.unitDetails->unitName) : QString();
        // The hyphen is printed even when there is no unit: "Tea" with "Box" gives "Tea-Box ", and
        // "Tea" alone gives "Tea- ".
        const QString english = receipt_cells::orEmpty(line.itemName) + QStringLiteral("-") + unit + QStringLiteral(" ");
        // The conditional yields a temporary optional, which the const reference keeps alive to
        // the end of this pass of the loop. Without a master record the Arabic text falls back to
        // the English one.
        const auto& master = line.itemDetails ? line.itemDetails->globalInventoryItemMaster : std::nullopt;
        QString arabic = english;
        if (master) {
            // The Arabic unit comes from the global unit record alone; when that is missing the
            // name ends in the bare hyphen and does not borrow the English unit.
            const auto& units = line.unitDetails ? line.unitDetails->globalinventoryUnits : std::nullopt;
            arabic = receipt_cells::orEmpty(master->itemName) + QStringLiteral("-") +
                     (units ? receipt_cells::orEmpty(units->unitName) : QString());
        }
        // The quantity printed is the returned one set by creditNoteT2Lines, not the quantity
        // ordered.
        appendTemplate2ItemLine(s, data, line, receipt_cells::orEmpty(line.returnQuantity), arabic, english,
                                t2::amountOrEmpty(line.itemTotal), true);
    }
    s.rows << ReceiptRow::dashes();

    // The totals run left to right in either interface.
    auto totalRow = [&](const QString& english, double value, const QString& arabic, ReceiptStyle style,
                        const QList<int>& shares) {
        // An unprinted label leaves its cell blank but in place, so the list of shares always
        // meets three cells.
        return t2::tableRow(t2::withShares({t2::buildTableCell(when(en, english), kReturnT2Left, kLtr, style),
                                    t2::buildTableCell(fmt2(value), kReturnT2Right, kLtr, style),
                                    t2::buildTableCell(when(ar, arabic), kReturnT2Right, kRtl, style)},
                                   shares),
                        kLtr, s.direction);
    };
    s.rows << ReceiptRow::gap(5);
    // The returned lines before VAT, the returned share of each charge and
    // allowance, then what the return comes to before its tax: with the tax,
    // the grand total.
    if (amounts.lines)
        s.rows << totalRow(QStringLiteral("Order Amount"), order_money::inHalalas(*amounts.lines), QString::fromUtf8("مبلغ الطلب"),
                           body, t2::amountShares(lang, false));
    // Each charge or allowance brings its own two names; with an empty list nothing is printed
    // between the order amount and the sub-total.
    for (const CreditNoteSundry& sundry : amounts.sundries)
        s.rows << totalRow(sundry.name, sundry.amount, sundry.nameAr, body, t2::amountShares(lang, false));
    // The sub-total is the refund before its tax as the request reckoned it;
    // without it, what the grand total leaves beside the tax.
    const double tax = order_money::inHalalas(saved.taxAmount.value_or(0));
    // The fallback subtracts in halalas so that no binary fraction creeps in: a total of 115.00
    // with a tax of 15.00 is 11500 - 1500 = 10000, printed as 100.00.
    const double subTotal =
        amounts.subTotal ? *amounts.subTotal
                         : order_money::toAmount(order_money::toHalalas(returned.total) - order_money::toHalalas(tax));
    s.rows << totalRow(QStringLiteral("Sub Total"), subTotal, QString::fromUtf8("الإجمالي"), body,
                       t2::amountShares(lang, false));
    s.rows << totalRow(QStringLiteral("Tax"), tax, QString::fromUtf8("الضريبة"), body,
                       t2::amountShares(lang, false));
    s.rows << ReceiptRow::gap(5) << ReceiptRow::dashes();
    s.rows << totalRow(QStringLiteral("Grand Total"), returned.total, QString::fromUtf8("الإجمالي الكلي"),
                       t2::normalBold, t2::amountShares(lang, true));
    s.rows << ReceiptRow::gap(5) << ReceiptRow::dashes();
    return s;
}

// The width is captured by value, so each later layout uses the one given here. The subscription
// is made only if the sales controller is registered by now; otherwise the strip keeps its first
// layout.
ReturnReceiptT2::ReturnReceiptT2(double width, QWidget* parent) : ReceiptStripView(parent) {
    rebuild(width);
    if (auto* sales = registered<SalesController>())
        onUpdate(sales, {}, this, [this, width] { rebuild(width); });
}

void ReturnReceiptT2::rebuild(double width) {
    // These defaults stand when there is no controller or no saved reply, and the number row of
    // the credit note is then empty.
    SaveReturnResponseModel saved;
    QList<Items> items;
    if (auto* sales = registered<SalesController>()) {
        if (sales->returnResponse.data) saved = *sales->returnResponse.data;
        items = sales->returnRequest.items.value_or(QList<Items>());
    }
    // Receipt and credit-note data are read anew on every rebuild, so nothing from an earlier
    // layout is carried over.
    setStrip(returnReceiptT2Rows(ReceiptData::read(false, false), saved, items, width,
                                 creditNoteAmounts(CreditNoteData::read())));
}

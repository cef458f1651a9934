/*
 * Turns the order, payment, merchant and setting data of a receipt into strips of rows for
 * template 2: title, order details with the item heads, item lines, amounts and payment. The strip
 * functions build cells with an alignment, a direction and a style, and append them in print
 * order; no painting happens here. The print language decides which labels are filled in, while
 * the interface direction decides on which side the cells of the details strip stand. Money
 * figures come from the order money helpers or the payment data, and the payment strip reads a
 * fresh sale and a stored order from different places.
 */
#include "modules/printer/receipt/T2/receipt_template2.h"

#include "common/models/delivery_type.h"
#include "common/models/payment_mode/payment_mode.h"
#include "modules/printer/receipt/T2/template2const.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/order_money_rows.h"
#include "utils/number_text.h"

#include <cmath>

namespace t2 = template2const;

namespace rc = receipt_cells;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kRight = Qt::AlignRight;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
constexpr Qt::LayoutDirection kLtr = Qt::LeftToRight;
constexpr Qt::LayoutDirection kRtl = Qt::RightToLeft;

// A text only when its language is printed.
QString when(bool printed, const QString& text) {
    // The unprinted language gives an empty text rather than no cell, so a row keeps its number of
    // columns and still matches its list of shares.
    return printed ? text : QString();
}

ReceiptRow centred(const QString& text, ReceiptStyle style) {
    return ReceiptRow::of({t2::buildTableCell(text, kCentre, kLtr, style)});
}

// Points into data, so it must not outlive it. An absent list and an empty one both give null,
// which the header prints as empty rows.
const MerchantAddressList* firstAddress(const ReceiptData& data) {
    const auto& list = data.merchant.merchantAddressList;
    return list && !list->isEmpty() ? &list->first() : nullptr;
}

// One row of a three-column amount table: English label, value, Arabic label.
ReceiptRow amountRow(const QString& lang, const QString& en, const QString& value, const QString& ar,
                     ReceiptStyle style, const QList<int>& shares) {
    // With only English printed, "Sub Total" and 12 give the cells "Sub Total", "12.00" and an
    // empty one; the value stays in the middle column.
    return ReceiptRow::of(t2::withShares({t2::buildTableCell(when(t2::printsEnglish(lang), en), kLeft, kLtr, style),
                                      t2::buildTableCell(value, kRight, kLtr, style),
                                      t2::buildTableCell(when(t2::printsArabic(lang), ar), kRight, kRtl, style)},
                                     shares));
}

} // namespace

// ------------------------------------------------------------ title strip

void appendTemplate2MerchantHeader(ReceiptStrip& s, const ReceiptData& data) {
    // Names come before addresses, and Arabic before English within each. Missing merchant data
    // leaves an empty row instead of dropping it, so the height depends on the language alone:
    // five rows with both languages, three with one.
    const QString lang = data.printLanguage();
    const ReceiptStyle body = t2::bodyStyle(data);
    const bool ar = t2::printsArabic(lang);
    const bool en = t2::printsEnglish(lang);
    const MerchantAddressList* address = firstAddress(data);
    if (ar)
        s.rows << centred(data.merchant.globalMerchant ? rc::orEmpty(data.merchant.globalMerchant->merchantName)
                                                       : QString(),
                          t2::headderText);
    if (en) s.rows << centred(rc::orEmpty(data.merchant.displayName), t2::headderText);
    // The two address fields are split by language: address2 is printed as the Arabic line and
    // address1 as the English one.
    if (ar) s.rows << centred(address ? rc::orEmpty(address->address2) : QString(), body);
    if (en) s.rows << centred(address ? rc::orEmpty(address->address1) : QString(), body);
    // "VAT" against the number on one side, the Arabic label on the other.
    s.rows << ReceiptRow::of(
        {t2::buildTableCell(when(en, QStringLiteral("VAT")), kRight, kLtr, body),
         t2::buildTableCell(rc::orEmpty(data.merchant.tinNo), kCentre, kLtr, body),
         t2::buildTableCell(when(ar, QString::fromUtf8("الرقم الضريبي")), kLeft, kLtr, body)});
}

// The receipt's title goes under the merchant header, again Arabic first, which makes seven rows
// when both languages are printed.
ReceiptStrip receiptTemplate2LogoSectionRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("ReceiptTemplate2LogoSection", t2::interfaceDirection(data), width);
    appendTemplate2MerchantHeader(s, data);
    const QString lang = data.printLanguage();
    const ReceiptTitle title = receiptTitle(data);
    if (t2::printsArabic(lang)) s.rows << centred(title.ar, t2::normalBold);
    if (t2::printsEnglish(lang)) s.rows << centred(title.en, t2::normalBold);
    return s;
}

// ---------------------------------------------------------- order details

namespace {

// The labels and the value of the order type row. All three stay empty for merchant types that
// have no order type.
struct OrderTypeTexts {
    QString en;
    QString ar;
    QString value;
};

// The merchant type is tested first, then the delivery code, and the two codes with their own
// value source return early. The remaining codes take their labels from the service or the general
// table; a code missing there gives empty labels.
OrderTypeTexts orderTypeTexts(const ReceiptData& data) {
    const QString type = data.merchantType;
    if (type == QLatin1String("STORE") || type == QLatin1String("FUEL")) return {};
    const bool service = type == QLatin1String("SERVICE");
    const QString code = data.order.deliveryType.value_or(QString());
    if (code == QLatin1String("EFR")) {
        const QString table =
            data.order.tableDetails ? rc::orEmpty(data.order.tableDetails->tableName) : QString();
        // The dash keeps the value column from looking unfilled when the order has no table name.
        const QString value = table.isEmpty() ? QStringLiteral("-") : table;
        if (service) return {QStringLiteral("Service Provider "), QString::fromUtf8("مقدم الخدمة"), value};
        return {QStringLiteral("Table Name "), QString::fromUtf8("إسم الطاولة"), value};
    }
    // This code takes its labels from the general table even for a service merchant, so it has to
    // be handled before the choice between the tables below. Its value is the request's
    // description.
    if (code == QLatin1String("DRT"))
        return {DeliveryType::deliveryTypesEn().value(code).value_or(QString()),
                DeliveryType::deliveryTypesAr().value(code).value_or(QString()),
                rc::orEmpty(data.request.description)};
    const auto& en = service ? DeliveryTypeService::deliveryTypesEn() : DeliveryType::deliveryTypesEn();
    const auto& ar = service ? DeliveryTypeService::deliveryTypesAr() : DeliveryType::deliveryTypesAr();
    OrderTypeTexts t{en.value(code).value_or(QString()), ar.value(code).value_or(QString()), QString()};
    // The Arabic table name is the value here whichever language is printed; other codes reaching
    // this point have no value.
    if (code == QLatin1String("HDL")) t.value = rc::orEmpty(data.request.tableNameArabic);
    return t;
}

} // namespace

// Appends the Arabic heads, then the English ones, each only when its language is printed.
// amountAlignBT affects just the English amount head, and only when both languages are printed.
void appendTemplate2ItemHeads(ReceiptStrip& s, const ReceiptData& data, Qt::Alignment amountAlignBT) {
    const QString lang = data.printLanguage();
    const bool both = lang == QLatin1String("BT");
    const Qt::LayoutDirection direction = t2::itemDirection(lang);
    // These shares must equal those in appendTemplate2ItemLine, or the heads would no longer stand
    // above their columns.
    const QList<int> shares{90, 30, 30};
    if (t2::printsArabic(lang))
        s.rows << t2::tableRow(t2::withShares({t2::buildTableCell(QString::fromUtf8("الصنف"), kRight, kRtl, t2::normalBold),
                                       t2::buildTableCell(QString::fromUtf8("السعر"), kRight, kRtl, t2::normalBold),
                                       t2::buildTableCell(QString::fromUtf8("القيمة"), kLeft, kRtl, t2::normalBold)},
                                      shares),
                           direction, s.direction);
    // When both languages are printed, the "Item" head moves to the right, because item names are
    // right-aligned in every language setting but "EN".
    if (t2::printsEnglish(lang))
        s.rows << t2::tableRow(
            t2::withShares(
                {t2::buildTableCell(QStringLiteral("Item"), both ? kRight : kLeft, kLtr, t2::normalBold),
                 t2::buildTableCell(QStringLiteral("Price"), kRight, kLtr, t2::normalBold),
                 t2::buildTableCell(QStringLiteral("Amt"), both ? amountAlignBT : kRight, kLtr, t2::normalBold)},
                shares),
            direction, s.direction);
}

ReceiptStrip receiptTemplate2OrderDetailsRows(const ReceiptData& data, double width) {
    const Qt::LayoutDirection direction = t2::interfaceDirection(data);
    // This is about the screen's language, not the printed one: it picks the cell order and some
    // styles, while ar and en below decide which labels are filled.
    const bool englishUi = direction == kLtr;
    ReceiptStrip s = rc::strip("ReceiptTemplate2OrderDetails", direction, width);
    const QString lang = data.printLanguage();
    const bool ar = t2::printsArabic(lang);
    const bool en = t2::printsEnglish(lang);
    const ReceiptStyle body = t2::bodyStyle(data);
    const QList<int> details{6, 8, 6};
    s.rows << ReceiptRow::gap(5);
    // Either way the English label stands at the left edge, the Arabic one at the right.
    auto labelled = [&](const QString& english, const QString& value, const QString& arabic,
                        ReceiptStyle englishStyle, ReceiptStyle arabicStyle, const QList<int>& shares) {
        // The value takes the style of the interface's side. In a right-to-left interface the
        // cells are listed Arabic first, because the first cell then stands at the right edge.
        const ReceiptCell enCell = t2::buildTableCell(when(en, english), kLeft, kLtr, englishStyle);
        const ReceiptCell valueCell =
            t2::buildTableCell(value, kCentre, kLtr, englishUi ? englishStyle : arabicStyle);
        const ReceiptCell arCell = t2::buildTableCell(when(ar, arabic), kRight, kRtl, arabicStyle);
        return ReceiptRow::of(t2::withShares(englishUi ? QList<ReceiptCell>{enCell, valueCell, arCell}
                                                   : QList<ReceiptCell>{arCell, valueCell, enCell},
                                         shares));
    };
    // The number is left out only for the setting "A"; an unset setting reads as an empty text and
    // so prints it.
    if (data.setting().posPrintShowBarCode.value_or(QString()) != QLatin1String("A")) {
        const ReceiptStyle style = englishUi ? body : t2::normalBold;
        s.rows << labelled(QStringLiteral("Invoice No"), rc::orEmpty(data.order.displayOrderId),
                           QString::fromUtf8("رقم الفاتورة"), style, style, details);
    }
    // The order type keeps its cell order in either interface.
    const OrderTypeTexts type = orderTypeTexts(data);
    // The row is added even when its texts are all empty, so a "STORE" receipt has an empty row
    // here.
    s.rows << ReceiptRow::of(t2::withShares({t2::buildTableCell(when(en, type.en), kLeft, kLtr, body),
                                         t2::buildTableCell(type.value, kCentre, kLtr, body),
                                         t2::buildTableCell(when(ar, type.ar), kRight, kRtl, body)},
                                        details));
    // A reservation adds a row with the customer's mobile and name; "#" stands for a missing
    // mobile. The empty middle cell keeps the three columns in line with the rows above.
    if (data.order.orderType.value_or(QString()) == QLatin1String("RES")) {
        const auto& res = data.order.counterReservation;
        const QString mobile = res && res->mobile ? QString::number(*res->mobile) : QStringLiteral("#");
        s.rows << ReceiptRow::of(t2::withShares(
            {t2::buildTableCell(mobile, kLeft, kLtr, body), t2::buildTableCell(QString(), kLeft, kLtr, t2::normalText),
             t2::buildTableCell(res ? rc::orEmpty(res->customerName) : QString(), kRight, kRtl, body)},
            details));
    }
    ReceiptRow number = labelled(QStringLiteral("Order No"), rc::orEmpty(data.order.tokenNo),
                                 QString::fromUtf8("رقم الطلب"), t2::headderText, t2::headderText, {1, 1, 1});
    // The flag has to be set before the row is appended, since the strip stores a copy.
    number.boxed = true;
    s.rows << number;
    // The date at the start of the row, the cashier at its end.
    s.rows << ReceiptRow::of({t2::buildTableCell(receiptOrderDate(data), englishUi ? kLeft : kRight, kLtr, body),
                              t2::buildTableCell(data.cashierName, englishUi ? kRight : kLeft, kLtr, body)});
    s.rows << ReceiptRow::gap(5) << ReceiptRow::dashes() << ReceiptRow::gap(5);
    // The heads close this strip between two dashed rules, so that the item lines can follow as
    // strips of their own. The centred amount head takes effect only when both languages are
    // printed.
    appendTemplate2ItemHeads(s, data, kCentre);
    s.rows << ReceiptRow::gap(5) << ReceiptRow::dashes() << ReceiptRow::gap(10);
    return s;
}

// ------------------------------------------------------------ item pages

void appendTemplate2ItemLine(ReceiptStrip& s, const ReceiptData& data, const OrderItems& line,
                             const QString& quantity, const QString& arabicName, const QString& englishName,
                             const QString& lineAmount, bool notesAtZero) {
    // Adds the item's own row, then one row for each of its notes. Quantity, names and line amount
    // come ready from the caller; the unit price and the notes are read from the line.
    const QString lang = data.printLanguage();
    const ReceiptStyle body = t2::bodyStyle(data);
    const Qt::LayoutDirection direction = t2::itemDirection(lang);
    // Names stand on the left only when English is printed alone.
    const Qt::Alignment nameAlign = lang == QLatin1String("EN") ? kLeft : kRight;
    const QList<int> shares{90, 30, 30};
    // Item, add-on and note rows all go through here, which keeps their prices and totals in the
    // same columns.
    auto row = [&](ReceiptCell name, const QString& price, const QString& total) {
        return t2::tableRow(t2::withShares({std::move(name), t2::buildTableCell(price, kRight, kLtr, body),
                                    t2::buildTableCell(total, kRight, kLtr, body)},
                                   shares),
                        direction, s.direction);
    };
    s.rows << row(t2::buildTableCellENAR(nameAlign, lang, quantity, true, body, arabicName, englishName),
                  t2::amountText(line.itemPrice), lineAmount);
    if (!line.itemNotes) return;
    // Read by the note's position among all notes, not among the add-ons only, so i must count the
    // other notes too. Past the end of the list the amount is left empty.
    const QList<std::optional<double>> addOnAmounts = printedAddOnAmounts(line);
    for (qsizetype i = 0; i < line.itemNotes->size(); ++i) {
        const AdditionalNotes& note = line.itemNotes->at(i);
        if (note.noteType.value_or(QString()) == QLatin1String("ADDON")) {
            // An add-on "Cheese" with the unit "Slice" and quantity 2 prints 2 as its quantity and
            // "(+) Cheese-Slice" as its English name. Without a quantity that text is empty.
            const QString quantityText = note.quantity ? plainNum(*note.quantity) : QString();
            s.rows << row(t2::buildTableCellENAR(nameAlign, lang, quantityText, true, body,
                                             QStringLiteral("(+) ") + rc::orEmpty(note.addOnItemNameAr) +
                                                 QStringLiteral("-") + rc::orEmpty(note.addOnUnitNameAr),
                                             QStringLiteral("(+) ") + rc::orEmpty(note.addOnItemName) +
                                                 QStringLiteral("-") + rc::orEmpty(note.addOnUnitName)),
                          t2::amountOrEmpty(note.price),
                          i < addOnAmounts.size() ? t2::amountOrEmpty(addOnAmounts[i]) : QString());
        } else {
            // Other notes carry no quantity and are marked "(-)". notesAtZero prints a zero in
            // both money columns; otherwise the note's own price and total appear, empty where
            // absent.
            s.rows << row(t2::buildTableCellENAR(nameAlign, lang, QString(), false, body,
                                             QStringLiteral("(-)") + rc::orEmpty(note.noteAr),
                                             QStringLiteral("(-)") + rc::orEmpty(note.noteEn)),
                          notesAtZero ? fmt2(0) : t2::amountOrEmpty(note.price),
                          notesAtZero ? fmt2(0) : t2::amountOrEmpty(note.itemTotal));
        }
    }
}

// Lays out just the lines handed in, so the caller decides how the items are divided among strips.
// "Tea" in the unit "Cup" gives the English name "Tea-Cup " with a closing space. A line without
// itemTotal prints an empty amount; otherwise the amount is the one shownLineAmountOf works out,
// not itemTotal itself.
ReceiptStrip itemDetailsFortemplate2Rows(const ReceiptData& data, double width,
                                         const QList<OrderItems>& lines) {
    ReceiptStrip s = rc::strip("ItemDetailsFortemplate2", t2::itemDirection(data.printLanguage()), width);
    for (const OrderItems& line : lines)
        appendTemplate2ItemLine(
            s, data, line, rc::orEmpty(line.purchaseCount),
            rc::orEmpty(line.itemNamewithtAR) + QStringLiteral("-") + rc::orEmpty(line.itemNameUnittAR),
            rc::orEmpty(line.itemName) + QStringLiteral("-") + rc::orEmpty(line.unit) + QStringLiteral(" "),
            line.itemTotal ? fmt2(shownLineAmountOf(line)) : QString());
    return s;
}

// --------------------------------------------------------------- amounts

ReceiptStrip receiptTemplate2AmountSectionRows(const ReceiptData& data, double width) {
    // Fixed left to right whatever the interface, so English labels stay on the left and Arabic
    // ones on the right.
    ReceiptStrip s = rc::strip("ReceiptTemplate2AmountSection", kLtr, width);
    const QString lang = data.printLanguage();
    const ReceiptStyle body = t2::bodyStyle(data);
    const QList<int> shares = t2::amountShares(lang, false);
    const OrderInitResponseModel& o = data.order;
    auto row = [&](const QString& en, const QString& value, const QString& ar) {
        return amountRow(lang, en, value, ar, body, shares);
    };
    s.rows << ReceiptRow::dashes() << ReceiptRow::gap(5);
    // Rows that add up to the net amount, as the cart panel shows them.
    const OrderMoneyRows money = shownMoneyRows(o, data.request.amount.value_or(0));
    s.rows << row(QStringLiteral("Order Amount"), fmt2(money.lines), QString::fromUtf8("مبلغ الطلب"));
    // The order's own total decides whether the row appears, but the figure comes from the money
    // rows. The points, promo and coupon rows below work the same way, so test and figure should
    // not be swapped for one another.
    if (o.totalDiscountAmt != 0)
        s.rows << row(QStringLiteral("Discount"), fmt2(money.discount), QString::fromUtf8("مبلغ الخصم"));
    if (o.totalCustomerPointAmt != 0)
        s.rows << row(QStringLiteral("Points Redeem"), fmt2(money.points),
                      QString::fromUtf8("نقاط المكافات"));
    if (o.promoAmount != 0) {
        s.rows << row(QStringLiteral("Promo"), fmt2(money.promo), QString::fromUtf8("الرمز الترويجي"));
        // The code has a row of its own with no value. It is given for both label columns, so
        // "SAVE10" shows at both edges when both languages are printed.
        s.rows << row(rc::orEmpty(o.promoCode), QString(), rc::orEmpty(o.promoCode));
    }
    const double coupon = o.couponAmount.value_or(0);
    if (coupon != 0) {
        s.rows << row(QStringLiteral("Coupon applied"), fmt2(money.coupon),
                      QString::fromUtf8("تم تنفيذ القسيمة الشرائية "));
        s.rows << row(rc::orEmpty(o.couponCode), QString(), rc::orEmpty(o.couponCode));
    }
    // Money rows and sundries are matched by index, and value(i) gives 0 where there is no figure.
    // The sign is dropped, so -5 prints as "5.00" and only the sundry's name tells a deduction
    // from a charge.
    if (o.orderSundries)
        for (qsizetype i = 0; i < o.orderSundries->size(); ++i)
            s.rows << row(rc::orEmpty(o.orderSundries->at(i).billSundryName),
                          fmt2(std::abs(money.sundries.value(i))),
                          rc::orEmpty(o.orderSundries->at(i).billSundryNameAr));
    // Placed after the reductions and sundries and before the taxes, because it shows the amount
    // the taxes are worked out on.
    s.rows << row(QStringLiteral("Sub Total"), fmt2(money.taxable), QString::fromUtf8("الإجمالي"));
    // A tax without a category still prints its amount, with empty labels, so the rows keep adding
    // up on paper.
    if (o.taxDetails)
        for (const TaxDetails& tax : *o.taxDetails) {
            const auto& category = tax.taxCategory;
            s.rows << row(category ? rc::orEmpty(category->taxName) : QString(), fmt2(tax.displayTaxAmount),
                          category ? rc::orEmpty(category->taxNameArabic) : QString());
        }
    // The same request amount was given to shownMoneyRows above, so the rows and this total share
    // one basis. The row is bold and uses the other set of shares.
    s.rows << amountRow(lang, QStringLiteral("Net Amount"), fmt2(data.request.amount.value_or(0)),
                        QString::fromUtf8("المبلغ المستحق"), t2::normalBold, t2::amountShares(lang, true));
    s.rows << ReceiptRow::gap(5) << ReceiptRow::dashes();
    return s;
}

// --------------------------------------------------------------- payment

namespace {

// A code that is not in the table gives an empty name, as in modeAr, so its row prints with an
// amount and no label.
QString modeEn(const QString& code) {
    return PaymentMode::paymentModeEn().value(code).value_or(QString());
}

QString modeAr(const QString& code) {
    return PaymentMode::paymentModeAR().value(code).value_or(QString());
}

// " 12.50 " gives 12.5, while an absent or unreadable text gives 0. The finite check is needed
// because Qt also accepts "inf" and "nan" as numbers.
double textNumber(const std::optional<QString>& text) {
    bool ok = false;
    const double v = text ? text->trimmed().toDouble(&ok) : 0.0;
    return ok && std::isfinite(v) ? v : 0.0;
}

// One labelled amount of the payment strip, used for the parts of a split payment and for the
// total alike.
struct PaymentLine {
    QString en;
    QString ar;
    double value = 0;
};

} // namespace

// A value the payment strip cannot read prints as template 1 prints it (an
// absent amount as 0, an absent name empty), so the strip is never left blank.
ReceiptStrip receiptTemplate2PaymentSectionRows(const ReceiptData& data, double width) {
    ReceiptStrip s = rc::strip("ReceiptTemplate2PaymentSection", kLtr, width);
    const QString lang = data.printLanguage();
    const ReceiptStyle body = t2::bodyStyle(data);
    const QList<int> shares = t2::amountShares(lang, true);
    // Chooses the source for the whole strip: a fresh sale is read from data.payment and the brand
    // kept in data, a stored order from the order itself. Both paths must fill splits, total,
    // received and balance, because the rows at the end no longer tell them apart.
    const bool fresh = data.freshSale();
    // Consulted only for a fresh sale; a stored order is recognised as a bank payment by its mode
    // "BNK".
    const bool bank = data.selectedPaymentType == QLatin1String("bank_label");
    const OrderInitResponseModel& o = data.order;
    const QString orderMode = rc::orEmpty(o.paymentMode);
    const QString requestMode = rc::orEmpty(data.payment.paymentMode);
    // Decides only the name printed as the payment mode. The rows of the parts depend on whether
    // parts are present, not on this flag.
    const bool split =
        fresh ? data.payment.multiple.value_or(false) : printedPaymentMode(o) == QLatin1String("MULTI");

    QList<PaymentLine> splits;
    if (fresh) {
        if (data.payment.orderPaymentSplit)
            for (const OrderPaymentSplit& part : *data.payment.orderPaymentSplit) {
                // Parts of a fresh sale hold their amounts as text. "CSH" with "20" and "BNK" with
                // "30.5" give a cash row of 20.00 and a row of 30.50 under the card brand; several
                // bank parts would share that one brand.
                const QString mode = rc::orEmpty(part.paymentMode);
                const bool card = mode == QLatin1String("BNK");
                splits << PaymentLine{card ? data.paymentBrand : modeEn(mode),
                                      card ? data.paymentBrandAr : modeAr(mode),
                                      textNumber(part.paymentAmount)};
            }
    } else if (o.paymentDetails && o.paymentDetails->orderPaymentSplit) {
        // In a stored order each part has its own charge details, so bank parts can show different
        // brands. A bank part without them keeps its amount and loses only its label.
        for (const OrderPaymentSplitDetails& part : *o.paymentDetails->orderPaymentSplit) {
            const QString mode = rc::orEmpty(part.paymentMode);
            const auto& charge = part.merchantPgChargeDetails;
            const bool card = mode == QLatin1String("BNK");
            splits << PaymentLine{card ? (charge ? rc::orEmpty(charge->paymentBrand) : QString()) : modeEn(mode),
                                  card ? (charge ? rc::orEmpty(charge->paymentBrandAr) : QString())
                                       : modeAr(mode),
                                  part.paymentAmount.value_or(0)};
        }
    }

    PaymentLine total;
    if (fresh) {
        // A bank payment is labelled with the card brand instead of the mode's name. The value is
        // the amount to be collected in both cases.
        total = bank ? PaymentLine{data.paymentBrand, data.paymentBrandAr, 0}
                     : PaymentLine{modeEn(requestMode), modeAr(requestMode), 0};
        total.value = data.payment.amountToBeCollected.value_or(0);
    } else {
        // The brand comes from the charge of the whole payment here, not from the parts. Missing
        // payment details leave the labels empty.
        if (orderMode == QLatin1String("BNK")) {
            const auto* charge = o.paymentDetails && o.paymentDetails->merchantPgChargeDetails
                                     ? &*o.paymentDetails->merchantPgChargeDetails
                                     : nullptr;
            total = {charge ? rc::orEmpty(charge->paymentBrand) : QString(),
                     charge ? rc::orEmpty(charge->paymentBrandAr) : QString(), 0};
        } else {
            total = {modeEn(orderMode), modeAr(orderMode), 0};
        }
        // What the order was charged: a discount taken off while paying is
        // not owed as a balance.
        total.value = amountCharged(o);
    }

    // The two figures are taken as recorded and not worked out from each other here. For a fresh
    // bank payment the received amount is the amount to collect and the balance stays 0: 50 gives
    // 50.00 and 0.00.
    double received = 0;
    double balance = 0;
    if (!fresh) {
        const HandedOver handed = handedOver(o);
        received = handed.received;
        balance = handed.balance;
    } else if (bank) {
        received = data.payment.amountToBeCollected.value_or(0);
    } else {
        received = data.payment.amountReceived;
        balance = data.payment.amountBalance.value_or(0);
    }

    auto row = [&](const QString& en, const QString& value, const QString& ar) {
        return amountRow(lang, en, value, ar, body, shares);
    };
    // The mode's name in Arabic when Arabic is printed, else in English.
    const QString modeCode = fresh ? requestMode : orderMode;
    // The split test comes first, so a split payment never shows the name of a single mode.
    const QString modeName =
        split ? (t2::printsArabic(lang) ? QString::fromUtf8("دفع متعدد") : QStringLiteral("MULTI"))
              : (t2::printsArabic(lang) ? modeAr(modeCode) : modeEn(modeCode));
    // The mode's name stands in the value column, where the rows below have their amounts.
    s.rows << row(QStringLiteral("Payment Mode"), modeName, QString::fromUtf8("المستحق"));
    // The parts stand above the total they belong to; a payment with no parts goes straight to the
    // total.
    for (const PaymentLine& part : splits)
        s.rows << row(part.en, fmt2(part.value), part.ar);
    s.rows << row(total.en, fmt2(total.value), total.ar);
    s.rows << row(QStringLiteral("Received Total"), fmt2(received), QString::fromUtf8("إجمالي المدفوع"));
    s.rows << row(QStringLiteral("Balance"), fmt2(balance), QString::fromUtf8("الرصيد"));
    s.rows << ReceiptRow::gap(5) << ReceiptRow::dashes() << ReceiptRow::gap(5);
    const Setting& setting = data.setting();
    // Footers do not follow the print language: each is printed whenever its setting has a text,
    // Arabic first. An empty one adds no row, unlike the merchant header's rows.
    const QString footerAr = rc::orEmpty(setting.posPrintFooterMsgAr);
    const QString footerEn = rc::orEmpty(setting.posPrintFooterMsg);
    if (!footerAr.isEmpty()) s.rows << ReceiptRow::of({t2::buildTableCell(footerAr, kCentre, kRtl, body)});
    if (!footerEn.isEmpty()) s.rows << ReceiptRow::of({t2::buildTableCell(footerEn, kCentre, kLtr, body)});
    s.rows << ReceiptRow::gap(5);
    return s;
}

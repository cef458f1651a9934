#include "modules/printer/receipt/receipt_template1.h"

#include "common/models/delivery_type.h"
#include "common/models/payment_mode/payment_mode.h"
#include "utils/number_text.h"

using namespace ReceiptStyles;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kRight = Qt::AlignRight;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

QString orEmpty(const std::optional<QString>& text) {
    return text.value_or(QString());
}

ReceiptText txt(const QString& text, ReceiptStyle style,
                Qt::LayoutDirection direction = Qt::LayoutDirectionAuto) {
    return ReceiptText{text, style, direction};
}

ReceiptCell cell(QList<ReceiptText> lines, int share = 1, Qt::Alignment align = kLeft) {
    ReceiptCell c;
    c.lines = std::move(lines);
    c.share = share;
    c.align = align;
    return c;
}

ReceiptCell fixedCell(QList<ReceiptText> lines, int width, Qt::Alignment align) {
    ReceiptCell c = cell(std::move(lines), 0, align);
    c.fixedWidth = qMax(width, 1);
    return c;
}

ReceiptCell naturalCell(QList<ReceiptText> lines, Qt::Alignment align = kCentre) {
    return cell(std::move(lines), 0, align);
}

// One text centred over the whole width.
ReceiptRow centredLine(const QString& text, ReceiptStyle style) {
    return ReceiptRow::of({cell({txt(text, style)}, 1, kCentre)});
}

ReceiptRow centredGroup(QList<ReceiptCell> cells) {
    ReceiptRow row = ReceiptRow::of(std::move(cells));
    row.centred = true;
    return row;
}

const MerchantAddressList* firstAddress(const ReceiptData& data) {
    const auto& list = data.merchant.merchantAddressList;
    return list && !list->isEmpty() ? &list->first() : nullptr;
}

QString address1(const ReceiptData& data) {
    const MerchantAddressList* a = firstAddress(data);
    return a ? orEmpty(a->address1) : QString();
}

QString address2(const ReceiptData& data) {
    const MerchantAddressList* a = firstAddress(data);
    return a ? orEmpty(a->address2) : QString();
}

// A price held as text: two decimals when it reads as a number, else as it
// stands.
QString priceText(const std::optional<QString>& text) {
    if (!text) return fmt2(0);
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    return ok ? fmt2(v) : *text;
}

ReceiptStyle by(double width, ReceiptStyle wide, ReceiptStyle narrow) {
    return isWidePaper(width) ? wide : narrow;
}

QString mobileText(const std::optional<qint64>& mobile) {
    return mobile ? QString::number(*mobile) : QStringLiteral("#");
}

ReceiptStrip strip(const char* view, Qt::LayoutDirection direction, double width) {
    ReceiptStrip s;
    s.view = QString::fromLatin1(view);
    s.direction = direction;
    s.width = width;
    return s;
}

} // namespace

// ------------------------------------------------------------ title strips

ReceiptStrip receiptLogoSectionEnglishRows(const ReceiptData& data, double width) {
    ReceiptStrip s = strip("ReceiptLogoSectionEnglish", Qt::LeftToRight, width);
    s.rows << centredLine(orEmpty(data.merchant.displayName), normalTextStyle18) << ReceiptRow::gap(4);
    s.rows << centredLine(address1(data), normalTextStyle12) << ReceiptRow::gap(4);
    const int half = int(width / 2) - 5;
    s.rows << ReceiptRow::of({fixedCell({txt(QStringLiteral("VAT"), normalTextStyle16)}, half, kRight),
                              naturalCell({txt(QStringLiteral(":"), normalTextStyle16)}),
                              fixedCell({txt(orEmpty(data.merchant.tinNo), normalTextStyle16)}, half, kLeft)})
           << ReceiptRow::gap(4);
    s.rows << centredLine(receiptTitle(data).en, normalTextStyle18) << ReceiptRow::gap(4);
    return s;
}

ReceiptStrip receiptLogoSectionRows(const ReceiptData& data, double width) {
    ReceiptStrip s = strip("ReceiptLogoSection", Qt::RightToLeft, width);
    const bool both = data.both();
    const QString merchantName =
        data.merchant.globalMerchant ? orEmpty(data.merchant.globalMerchant->merchantName) : QString();
    s.rows << centredLine(merchantName, by(width, normalTextStyleAR25, normalTextStyleAR25for2inch));
    if (both)
        s.rows << centredLine(orEmpty(data.merchant.displayName),
                              by(width, normalTextStyle22, normalTextStyle25for2inch));
    s.rows << centredLine(address2(data), normalTextStyle12);
    if (both) s.rows << centredLine(address1(data), normalTextStyle12);
    // The VAT label has a size of its own on the narrowest paper.
    const int labelSize = width > 240 ? 16 : 13;
    const ReceiptStyle arLabel{labelSize, 400, true};
    QList<ReceiptCell> vat{naturalCell({txt(QString::fromUtf8("الرقم الضريبي"), arLabel)}),
                           naturalCell({txt(QStringLiteral(":"), arLabel)}),
                           naturalCell({txt(orEmpty(data.merchant.tinNo),
                                            by(width, normalTextStyle16, normalTextStyle14for2inch))})};
    if (both)
        vat << naturalCell({txt(QStringLiteral(":"), normalTextStyle16)})
            << naturalCell({txt(QStringLiteral("VAT"), ReceiptStyle{labelSize, 400, false})});
    s.rows << centredGroup(vat);
    const ReceiptTitle title = receiptTitle(data);
    s.rows << centredLine(title.ar, by(width, normalTextStyleAR28, normalTextStyleAR28for2inch));
    if (both) s.rows << centredLine(title.en, by(width, normalTextStyleAR22, normalTextStyle25for2inch));
    s.rows << ReceiptRow::gap(4);
    return s;
}

// ---------------------------------------------------------- order details

namespace {

QString tableLabelEn(const QString& merchantType) {
    if (merchantType == QLatin1String("SERVICE")) return QStringLiteral("Service Provider ");
    if (merchantType == QLatin1String("FUEL")) return QStringLiteral("Machine Name ");
    return QStringLiteral("Table Name ");
}

QString orderTableName(const ReceiptData& data) {
    return data.order.tableDetails ? orEmpty(data.order.tableDetails->tableName) : QString();
}

// The reservation's customer and mobile, written left to right.
std::optional<ReceiptRow> reservationRow(const ReceiptData& data, ReceiptStyle style) {
    if (data.order.orderType.value_or(QString()) != QLatin1String("RES")) return std::nullopt;
    const auto& res = data.order.counterReservation;
    return ReceiptRow::of(
        {cell({txt(res ? orEmpty(res->customerName) : QString(), style, Qt::LeftToRight)}, 1, kLeft),
         cell({txt(mobileText(res ? res->mobile : std::nullopt), style, Qt::LeftToRight)}, 1, kRight)});
}

} // namespace

ReceiptStrip receiptPrintPreviewRows(const ReceiptData& data, double width) {
    ReceiptStrip s = strip("ReceiptPrintPreview", Qt::LeftToRight, width);
    const QString code = data.order.deliveryType.value_or(QString());
    ReceiptCell typeBlock;
    if (code == QLatin1String("EFR")) {
        const QString table = orderTableName(data);
        typeBlock = fixedCell({txt(tableLabelEn(data.merchantType), hostDefault),
                               txt(table.isEmpty() ? QStringLiteral("-") : table, normalTextStyle14)},
                              int(width / 2) - 3, kCentre);
    } else {
        QList<ReceiptText> lines{
            txt(DeliveryType::deliveryTypesEn().value(code).value_or(QString()), normalTextStyle14)};
        if (code == QLatin1String("HDL")) lines << txt(orderTableName(data), normalTextStyle14);
        if (code == QLatin1String("DRT")) lines << txt(orEmpty(data.order.description), normalTextStyle14);
        typeBlock = naturalCell(lines, kCentre);
    }
    s.rows << ReceiptRow::of({cell({txt(receiptOrderDate(data), normalTextStyle14)}, 1, kLeft), typeBlock});
    if (auto row = reservationRow(data, by(width, normalTextStyle14, normalTextStyle14for2inch)))
        s.rows << *row;
    const ReceiptStyle label{18, 700, false};
    const ReceiptStyle value{18, 400, false};
    s.rows << ReceiptRow::of({cell({txt(QStringLiteral("Invoice No"), label)}, 1, kCentre),
                              cell({txt(QStringLiteral("Order No "), label)}, 1, kCentre)});
    s.rows << ReceiptRow::of(
        {cell({txt(data.order.displayOrderId.value_or(QStringLiteral("#")), value)}, 1, kCentre),
         cell({txt(data.order.tokenNo.value_or(QStringLiteral("#")), value)}, 1, kCentre)});
    s.rows << ReceiptRow::rule(2) << ReceiptRow::gap(5);
    s.rows << ReceiptRow::of({cell({txt(QStringLiteral("Item"), normalTextStyle14bold)}, 3, kLeft),
                              cell({txt(QStringLiteral("Price"), normalTextStyle14bold)}, 1, kRight),
                              cell({txt(QStringLiteral("Qty"), normalTextStyle14bold)}, 1, kCentre),
                              cell({txt(QStringLiteral("Amount"), normalTextStyle14bold)}, 1, kRight)});
    return s;
}

ReceiptStrip receiptPrintPreviewArabicRows(const ReceiptData& data, double width) {
    ReceiptStrip s = strip("ReceiptPrintPreviewArabic", Qt::RightToLeft, width);
    const bool both = data.both();
    const ReceiptStyle body = by(width, normalTextStyle14, normalTextStyle14for2inch);
    const bool service = data.merchantType == QLatin1String("SERVICE");
    const QString code = data.order.deliveryType.value_or(QString());
    ReceiptCell typeBlock;
    if (code == QLatin1String("EFR")) {
        QList<ReceiptText> lines;
        if (both) lines << txt(tableLabelEn(data.merchantType), service ? body : hostDefault);
        lines << txt(service ? QString::fromUtf8("مقدم الخدمة") : QString::fromUtf8("إسم الطاولة"),
                     hostDefault);
        const QString table = orderTableName(data);
        lines << txt(table.isEmpty() ? QStringLiteral("-") : table, body);
        typeBlock = fixedCell(lines, int(width / 2) - 2, kCentre);
    } else {
        const ReceiptStyle nameStyle = service ? normalTextStyle14for2inch : body;
        const QString arCode = code.isEmpty() && !service ? QStringLiteral("HDL") : code;
        QString name = (service ? DeliveryTypeService::deliveryTypesAr() : DeliveryType::deliveryTypesAr())
                           .value(arCode)
                           .value_or(QString());
        if (both)
            name += QStringLiteral("/") +
                    (service ? DeliveryTypeService::deliveryTypesEn() : DeliveryType::deliveryTypesEn())
                        .value(code)
                        .value_or(QString());
        QList<ReceiptText> lines{txt(name, nameStyle)};
        lines.first().align = kRight;
        if (code == QLatin1String("HDL")) {
            lines << txt(orEmpty(data.request.tableNameArabic), body);
            if (both) lines << txt(orEmpty(data.request.tableName), body);
        } else if (code == QLatin1String("DRT")) {
            lines << txt(orEmpty(data.request.description), body);
        }
        typeBlock = cell(lines, 1, kCentre);
    }
    s.rows << ReceiptRow::of(
        {typeBlock, cell({txt(receiptOrderDate(data), body, Qt::LeftToRight)}, 1, kLeft)});
    if (auto row = reservationRow(data, body)) {
        // Right to left: the name stands at the right end, the mobile at the left.
        std::swap(row->cells[0].align, row->cells[1].align);
        s.rows << *row;
    }
    const ReceiptStyle numberLabel = by(width, normalTextStyleAR18, normalTextStyleAR18for2inch);
    const ReceiptStyle englishLabel{isWidePaper(width) ? 18 : 15, 700, false};
    const ReceiptStyle numberValue = by(width, normalTextStyleAR18, normalTextStyle14for2inch);
    // With the barcode printed above the strip the invoice half stays empty.
    const bool barcode = data.setting().posPrintShowBarCode.value_or(QString()) == QLatin1String("A");
    QList<ReceiptText> invoice;
    if (!barcode) {
        invoice << txt(QString::fromUtf8("رقم الفاتورة"), numberLabel);
        if (both) invoice << txt(QStringLiteral("Invoice No"), englishLabel);
        invoice << txt(orEmpty(data.order.displayOrderId), numberValue);
    }
    QList<ReceiptText> order{txt(QString::fromUtf8("رقم الطلب"), numberLabel)};
    if (both) order << txt(QStringLiteral("Order No "), englishLabel);
    order << txt(data.order.tokenNo.value_or(QStringLiteral("#")), numberValue);
    s.rows << ReceiptRow::of({cell(invoice, 1, kCentre), cell(order, 1, kCentre)});
    s.rows << ReceiptRow::rule(2) << ReceiptRow::gap(5);
    const ReceiptStyle headAr = by(width, normalTableHeadder, normalTableHeadder2InchAr);
    const ReceiptStyle headEn = by(width, normalTableHeadder, normalTableHeadder2Inch);
    const QStringList ar{QString::fromUtf8("الصنف"), QString::fromUtf8("السعر"), QString::fromUtf8("الكمية"),
                         QString::fromUtf8("القيمة")};
    const QStringList en{QStringLiteral("Item"), QStringLiteral("Price"), QStringLiteral("Qty"),
                         QStringLiteral("Amt")};
    QList<ReceiptCell> heads;
    for (int i = 0; i < 4; ++i) {
        QList<ReceiptText> lines{txt(ar[i], headAr)};
        if (both) lines << txt(en[i], headEn);
        heads << cell(lines, i == 0 ? 3 : 1, kRight);
    }
    s.rows << ReceiptRow::of(heads);
    return s;
}

// ------------------------------------------------------------ item pages

namespace {

QString lineNameEn(const OrderItems& line) {
    return orEmpty(line.itemName) + QStringLiteral("-") + orEmpty(line.unit) + QStringLiteral(" ");
}

QString unitName(const OrderItems& line) {
    return line.unitDetails ? orEmpty(line.unitDetails->unitName) : QString();
}

bool isAddon(const AdditionalNotes& note) {
    return note.noteType.value_or(QString()) == QLatin1String("ADDON");
}

QString addonQuantity(const AdditionalNotes& note) {
    return plainNum(note.quantity.value_or(0));
}

} // namespace

ReceiptStrip itemDetailSectionWindowsEnRows(double width, const QList<OrderItems>& lines) {
    ReceiptStrip s = strip("ItemDetailSectionWindowsEn", Qt::LeftToRight, width);
    const ReceiptStyle st = normalTextStyle14;
    for (const OrderItems& line : lines) {
        s.rows << ReceiptRow::of({cell({txt(lineNameEn(line), st)}, 3, kLeft),
                                  cell({txt(priceText(line.itemPrice), st)}, 1, kRight),
                                  cell({txt(orEmpty(line.purchaseCount), st)}, 1, kCentre),
                                  cell({txt(fmt2(line.totalAmount.value_or(0)), st)}, 1, kRight)});
        if (!line.itemNotes) continue;
        for (const AdditionalNotes& note : *line.itemNotes) {
            if (isAddon(note))
                s.rows << ReceiptRow::of({cell({txt(orEmpty(note.addOnItemName) + QStringLiteral("-") +
                                                        unitName(line) + QStringLiteral(" "),
                                                    st)},
                                               3, kLeft),
                                          cell({txt(fmt2(note.price.value_or(0)), st)}, 1, kRight),
                                          cell({txt(addonQuantity(note), st)}, 1, kCentre),
                                          cell({txt(fmt2(note.itemTotal.value_or(0)), st)}, 1, kRight)});
            else
                s.rows << ReceiptRow::of(
                    {cell({txt(orEmpty(note.noteEn) + QStringLiteral(" -"), st)}, 3, kLeft),
                     cell({txt(QString(), hostDefault)}, 1, kRight),
                     cell({txt(QString(), hostDefault)}, 1, kCentre),
                     cell({txt(fmt2(0), hostDefault)}, 1, kRight)});
        }
    }
    return s;
}

QList<ReceiptRow> getaddonList(const OrderItems& line, const QString& printLanguage, double width) {
    QList<ReceiptRow> rows;
    if (!line.itemNotes) return rows;
    const bool both = printLanguage == QLatin1String("BT");
    const ReceiptStyle ar = by(width, normalTextStyleAR14, normalTextStyleAR14for2inch);
    const ReceiptStyle body = by(width, normalTextStyle14, normalTextStyle14for2inch);
    auto figures = [&](const QString& price, const QString& quantity, const QString& amount) {
        return QList<ReceiptCell>{cell({txt(price, body)}, 1, kRight), cell({txt(quantity, body)}, 1, kRight),
                                  cell({txt(amount, body)}, 1, kRight)};
    };
    for (const AdditionalNotes& note : *line.itemNotes) {
        QList<ReceiptText> texts;
        if (isAddon(note)) {
            const QString english =
                orEmpty(note.addOnItemName) + QStringLiteral("-") + orEmpty(note.addOnUnitName);
            if (note.addOnItemNameAr && !note.addOnItemNameAr->isEmpty())
                texts << txt(QStringLiteral("+ ") + *note.addOnItemNameAr + QStringLiteral("-") +
                                 orEmpty(note.addOnUnitNameAr),
                             ar);
            else
                texts << txt(english, ar);
            if (both) texts << txt(english + QStringLiteral(" +"), ar);
            rows << ReceiptRow::of(
                QList<ReceiptCell>{cell(texts, 3, kRight)} +
                figures(fmt2(note.price.value_or(0)), addonQuantity(note), fmt2(note.itemTotal.value_or(0))));
        } else {
            const QString english = orEmpty(note.noteEn) + QStringLiteral(" -");
            if (note.noteAr && !note.noteAr->isEmpty())
                texts << txt(QStringLiteral("- ") + *note.noteAr, ar);
            else
                texts << txt(english, ar);
            if (both) texts << txt(english, ar);
            rows << ReceiptRow::of(QList<ReceiptCell>{cell(texts, 3, kRight)} +
                                   figures(QString(), QString(), fmt2(0)));
        }
    }
    return rows;
}

ReceiptStrip itemsDetailSectionRows(const QString& printLanguage, double width,
                                    const QList<OrderItems>& lines) {
    ReceiptStrip s = strip("ItemsDetailSection", Qt::RightToLeft, width);
    const bool both = printLanguage == QLatin1String("BT");
    const ReceiptStyle ar = by(width, normalTextStyleAR14, normalTextStyleAR14for2inch);
    const ReceiptStyle body = by(width, normalTextStyle14, normalTextStyle14for2inch);
    const ReceiptStyle enName = by(width, normalTextStyle14, normalTextStyleAR14for2inch);
    auto figures = [&](const QString& price, const QString& quantity, const QString& amount) {
        return QList<ReceiptCell>{cell({txt(price, body)}, 1, kRight), cell({txt(quantity, body)}, 1, kRight),
                                  cell({txt(amount, body)}, 1, kRight)};
    };
    for (const OrderItems& line : lines) {
        QList<ReceiptText> name{
            txt(orEmpty(line.itemNamewithtAR) + QStringLiteral("-") + orEmpty(line.itemNameUnittAR), ar)};
        if (both) name << txt(lineNameEn(line), enName);
        s.rows << ReceiptRow::of(QList<ReceiptCell>{cell(name, 3, kRight)} +
                                 figures(priceText(line.itemPrice), orEmpty(line.purchaseCount),
                                         line.totalAmount ? fmt2(*line.totalAmount) : QStringLiteral("0")));
        s.rows << getaddonList(line, printLanguage, width);
    }
    return s;
}

// --------------------------------------------------------------- amounts

namespace {

struct AmountLine {
    QString en;
    QString ar;
    QString value;
    bool arabicOnly = false;
};

QList<AmountLine> amountLines(const ReceiptData& data) {
    const OrderInitResponseModel& o = data.order;
    QList<AmountLine> lines;
    lines << AmountLine{QStringLiteral("Order Amount"), QString::fromUtf8("مبلغ الطلب"),
                        fmt2(o.totalOrderAmt.value_or(0))};
    if (o.totalDiscountAmt != 0)
        lines << AmountLine{QStringLiteral("Discount"), QString::fromUtf8("مبلغ الخصم"),
                            fmt2(o.totalDiscountAmt)};
    if (o.totalCustomerPointAmt != 0)
        lines << AmountLine{QStringLiteral("Points Redeem"), QString::fromUtf8("نقاط المكافات"),
                            fmt2(o.totalCustomerPointAmt)};
    if (o.promoAmount != 0) {
        lines << AmountLine{QStringLiteral("Promo"), QString::fromUtf8("الرمز الترويجي"),
                            fmt2(o.promoAmount)};
        lines << AmountLine{QString(), orEmpty(o.promoCode), QString(), true};
    }
    const double coupon = o.couponAmount.value_or(0);
    if (coupon != 0) {
        lines << AmountLine{QStringLiteral("Coupon applied"), QString::fromUtf8("تم تنفيذ القسيمة الشرائية "),
                            fmt2(coupon)};
        lines << AmountLine{QString(), orEmpty(o.couponCode), QString(), true};
    }
    double sundries = 0;
    if (o.orderSundries)
        for (const OrderSundries& sundry : *o.orderSundries) {
            sundries += sundry.amount.value_or(0);
            lines << AmountLine{orEmpty(sundry.billSundryName), orEmpty(sundry.billSundryNameAr),
                                fmt2(sundry.amount.value_or(0))};
        }
    lines << AmountLine{QStringLiteral("Sub Total"), QString::fromUtf8("الإجمالي"),
                        fmt2(o.subTotal.value_or(0) + sundries)};
    if (o.taxDetails)
        for (const TaxDetails& tax : *o.taxDetails) {
            const auto& category = tax.taxCategory;
            lines << AmountLine{category ? orEmpty(category->taxName) : QString(),
                                category ? orEmpty(category->taxNameArabic) : QString(),
                                fmt2(tax.displayTaxAmount)};
        }
    return lines;
}

QString netAmount(const ReceiptData& data) {
    return fmt2(data.request.amount.value_or(0));
}

} // namespace

ReceiptStrip amountSectionWindowsEnRows(const ReceiptData& data, double width) {
    ReceiptStrip s = strip("AmountSectionWindowsEn", Qt::LeftToRight, width);
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(10);
    for (const AmountLine& line : amountLines(data)) {
        if (line.arabicOnly) continue;
        s.rows << ReceiptRow::of({cell({txt(line.en, normalTextStyle14)}, 1, kLeft),
                                  cell({txt(line.value, normalTextStyle14)}, 1, kRight)});
    }
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    s.rows << ReceiptRow::of({cell({txt(QStringLiteral("Net Amount"), normalTextStyle18)}, 1, kLeft),
                              cell({txt(netAmount(data), normalTextStyle18)}, 1, kRight)});
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    return s;
}

ReceiptStrip amountSectionReceiptWindowsRows(const ReceiptData& data, double width) {
    ReceiptStrip s = strip("AmountSectionReceiptWindows", Qt::RightToLeft, width);
    const bool both = data.both();
    const bool wide = isWidePaper(width);
    const ReceiptStyle arLabel = wide ? ReceiptStyle{15, 400, false} : ReceiptStyle{12, 400, true};
    const ReceiptStyle en = wide ? ReceiptStyle{15, 400, false} : ReceiptStyle{12, 400, false};
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(10);
    for (const AmountLine& line : amountLines(data)) {
        QList<ReceiptText> label{txt(line.ar, arLabel)};
        if (both) label << txt(line.en, en);
        s.rows << ReceiptRow::of(
            {cell(label, 3, kRight), cell({}, 2, kRight), cell({txt(line.value, en)}, 1, kRight)});
    }
    s.rows << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    QList<ReceiptText> label{
        txt(QString::fromUtf8("المبلغ المستحق"), wide ? normalTextStyleAR25 : normalTextStyleAR25for2inch)};
    const ReceiptStyle netStyle = wide ? ReceiptStyle{22, 700, false} : ReceiptStyle{18, 700, false};
    if (both) label << txt(QStringLiteral("Net Amount"), netStyle);
    ReceiptCell gap = fixedCell({}, wide ? 78 : 66, kRight);
    s.rows << ReceiptRow::of(
        {naturalCell(label, kRight), gap, naturalCell({txt(netAmount(data), netStyle)}, kRight)});
    s.rows << ReceiptRow::gap(5);
    return s;
}

// --------------------------------------------------------------- payment

namespace {

struct PaymentFigures {
    bool split = false;
    // Each split: its mode code, its amount as printed, its card brand.
    struct Split {
        QString mode;
        QString amount;   // English view
        double value = 0; // Arabic view, two decimals
        QString brand;
        QString brandAr;
    };
    QList<Split> splits;
};

QString modeEn(const QString& code) {
    return PaymentMode::paymentModeEn().value(code).value_or(QString());
}

QString modeAr(const QString& code) {
    return PaymentMode::paymentModeAR().value(code).value_or(QString());
}

double textNumber(const std::optional<QString>& text) {
    bool ok = false;
    const double v = text ? text->trimmed().toDouble(&ok) : 0.0;
    return ok ? v : 0.0;
}

PaymentFigures paymentFigures(const ReceiptData& data) {
    PaymentFigures f;
    if (data.freshSale()) {
        f.split = data.payment.multiple.value_or(false);
        if (data.payment.orderPaymentSplit)
            for (const OrderPaymentSplit& split : *data.payment.orderPaymentSplit)
                f.splits << PaymentFigures::Split{orEmpty(split.paymentMode), orEmpty(split.paymentAmount),
                                                  textNumber(split.paymentAmount), data.paymentBrand,
                                                  data.paymentBrandAr};
    } else {
        f.split = data.order.paymentMode.value_or(QString()) == QLatin1String("MULTI");
        if (data.order.paymentDetails && data.order.paymentDetails->orderPaymentSplit)
            for (const OrderPaymentSplitDetails& split : *data.order.paymentDetails->orderPaymentSplit) {
                const auto& charge = split.merchantPgChargeDetails;
                const double value = split.paymentAmount.value_or(0);
                f.splits << PaymentFigures::Split{orEmpty(split.paymentMode), fmt2(value), value,
                                                  charge ? orEmpty(charge->paymentBrand) : QString(),
                                                  charge ? orEmpty(charge->paymentBrandAr) : QString()};
            }
    }
    return f;
}

double orderPayable(const ReceiptData& data) {
    return data.order.totalPayableAmt.value_or(0);
}

double orderCollected(const ReceiptData& data) {
    return receiptNumber(data.order.netCollectedAmt);
}

bool bankSale(const ReceiptData& data) {
    return data.selectedPaymentType == QLatin1String("bank_label");
}

QString framed(const QString& text) {
    return QStringLiteral("-------:") + text + QStringLiteral(":-------");
}

QString returnDays(const Setting& setting) {
    return setting.retunDays ? QString::number(*setting.retunDays) : QString();
}

} // namespace

ReceiptStrip paymentSectionReceiptRows(const ReceiptData& data, double width) {
    ReceiptStrip s = strip("PaymentSectionReceipt", Qt::LeftToRight, width);
    const ReceiptStyle bold{14, 700, false};
    const ReceiptStyle regular{14, 400, false};
    auto pair = [&](const QString& label, const QString& value, ReceiptStyle style) {
        return ReceiptRow::of({cell({txt(label, style)}, 1, kLeft), cell({txt(value, style)}, 2, kRight)});
    };
    const bool fresh = data.freshSale();
    const QString kind = data.translate ? data.translate(data.selectedPaymentType) : data.selectedPaymentType;
    s.rows << pair(QStringLiteral("Payment Mode:"), fresh ? kind : modeEn(orEmpty(data.order.paymentMode)),
                   bold);
    s.rows << ReceiptRow::gap(5);
    const PaymentFigures f = paymentFigures(data);
    if (f.split) {
        for (const auto& split : f.splits)
            s.rows << pair(modeEn(split.mode), split.amount, regular);
    } else if (fresh) {
        s.rows << pair(kind, plainNum(data.payment.amountToBeCollected.value_or(0)), regular);
    } else {
        s.rows << pair(orEmpty(data.order.paymentType), plainNum(orderPayable(data)), regular);
    }
    QString received;
    QString balance;
    if (!fresh) {
        received = plainNum(orderCollected(data));
        balance = fmt2(orderPayable(data) - orderCollected(data));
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
    auto labelled = [&](const QString& label, const QString& value) {
        return ReceiptRow::of(
            {naturalCell({txt(label, bold)}, kLeft), cell({txt(value, regular)}, 1, kLeft)});
    };
    const QString creditName = orEmpty(data.payment.creditCustomerName);
    const QString creditMobile = orEmpty(data.payment.creditCustomerMobile);
    if (!creditName.isEmpty()) s.rows << labelled(QStringLiteral("Customer name:"), creditName);
    if (!creditMobile.isEmpty()) s.rows << labelled(QStringLiteral("Mobile Number:"), creditMobile);
    s.rows << labelled(QStringLiteral("Cashier :"), data.cashierName);
    s.rows << ReceiptRow::gap(5);
    const Setting& setting = data.setting();
    s.rows << centredLine(framed(orEmpty(setting.posPrintFooterMsg)), normalTextStyle16);
    s.rows << ReceiptRow::gap(15);
    if (setting.returnPolicyPrintFlag.value_or(QString()) != QLatin1String("N")) {
        const ReceiptStyle en = by(width, fontSize14Normal, fontSize14Normalfor2Inch);
        const ReceiptStyle ar = by(width, fontsize14NormalAr, fontsize14Normalfor2inchAr);
        s.rows << centredLine(QStringLiteral("Return & Exchange Policy "), en);
        s.rows << centredGroup({naturalCell({txt(QStringLiteral("Number of Return Days   "), en)}),
                                fixedCell({}, 15, kCentre), naturalCell({txt(returnDays(setting), ar)})});
        s.rows << centredLine(orEmpty(setting.returnPolicy), ar);
    }
    return s;
}

ReceiptStrip paymentSectionArabicRows(const ReceiptData& data, double width) {
    ReceiptStrip s = strip("PAymentSectionArabic", Qt::RightToLeft, width);
    const bool both = data.both();
    const bool fresh = data.freshSale();
    const ReceiptStyle ar = by(width, fontsize14NormalAr, fontsize14Normalfor2inchAr);
    const ReceiptStyle en = by(width, fontSize14Normal, fontSize14Normalfor2Inch);
    auto block = [&](const QString& arabic, const QString& english, ReceiptStyle arStyle,
                     ReceiptStyle enStyle) {
        QList<ReceiptText> lines{txt(arabic, arStyle)};
        if (both) lines << txt(english, enStyle);
        return lines;
    };
    auto fourCells = [&](QList<ReceiptText> label, QList<ReceiptText> value,
                         Qt::Alignment valueAlign = kRight) {
        return ReceiptRow::of(
            {cell(std::move(label), 3, kRight), cell({}, 2, kRight), cell(std::move(value), 1, valueAlign)});
    };
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(2) << ReceiptRow::gap(3);
    const PaymentFigures f = paymentFigures(data);
    const QString orderMode = orEmpty(data.order.paymentMode);
    const QString requestMode = orEmpty(data.payment.paymentMode);
    if (fresh) {
        const QString modeArabic = f.split ? QString::fromUtf8("دفع متعدد") : modeAr(requestMode);
        const QString modeEnglish = f.split ? QStringLiteral("MULTI") : modeEn(requestMode);
        s.rows << fourCells(block(QString::fromUtf8("المستحق"), QStringLiteral("Payment Mode"), ar, en),
                            block(modeArabic, modeEnglish, ar, en), kLeft);
    } else {
        s.rows << fourCells(block(QString::fromUtf8("المستحق"), QStringLiteral("Payment Mode"), ar, en),
                            block(modeAr(orderMode), modeEn(orderMode), hostDefault, hostDefault));
    }
    if (f.split) {
        const ReceiptStyle splitAr = fontsize14NormalAr;
        const ReceiptStyle splitEn = fontSize14Normal;
        for (const auto& split : f.splits) {
            const bool card = split.mode == QLatin1String("BNK");
            s.rows << fourCells(block(card ? split.brandAr : modeAr(split.mode),
                                      card ? split.brand : modeEn(split.mode), splitAr, splitEn),
                                {txt(fmt2(split.value), splitEn)});
        }
    } else {
        QString nameAr;
        QString nameEn;
        double value = 0;
        if (fresh) {
            value = data.payment.amountToBeCollected.value_or(0);
            if (bankSale(data)) {
                nameAr = data.paymentBrandAr;
                nameEn = data.paymentBrand;
            } else {
                nameAr = modeAr(requestMode);
                nameEn = modeEn(requestMode);
            }
        } else {
            value = orderPayable(data);
            if (orderMode == QLatin1String("BNK")) {
                const auto& details = data.order.paymentDetails;
                const auto* charge = details && details->merchantPgChargeDetails
                                         ? &*details->merchantPgChargeDetails
                                         : nullptr;
                nameAr = charge ? orEmpty(charge->paymentBrandAr) : QString();
                nameEn = charge ? orEmpty(charge->paymentBrand) : QString();
            } else {
                nameAr = modeAr(orderMode);
                nameEn = modeEn(orderMode);
            }
        }
        s.rows << fourCells(block(nameAr, nameEn, ar, en), {txt(fmt2(value), en)});
    }
    double received = 0;
    QString balance;
    if (!fresh) {
        const bool card = data.order.paymentType.value_or(QString()) == QLatin1String("BNK");
        received = card ? orderPayable(data) : orderCollected(data);
        balance = card ? fmt2(0) : fmt2(orderPayable(data) - orderCollected(data));
    } else if (bankSale(data)) {
        received = data.payment.amountToBeCollected.value_or(0);
        balance = fmt2(0);
    } else {
        received = data.payment.amountReceived;
        balance = fmt2(data.payment.amountBalance.value_or(0));
    }
    s.rows << fourCells(block(QString::fromUtf8("إجمالي المدفوع"), QStringLiteral("Received Total "), ar, en),
                        {txt(fmt2(received), en)});
    s.rows << fourCells(block(QString::fromUtf8("الرصيد"), QStringLiteral("Balance"), ar, en),
                        {txt(balance, en)});
    s.rows << ReceiptRow::gap(3) << ReceiptRow::rule(2);
    auto person = [&](const QString& arabic, const QString& english, const QString& value) {
        return ReceiptRow::of(
            {cell(block(arabic, english, ar, en), 1, kRight), naturalCell({txt(value, en)}, kCentre)});
    };
    const QString creditName = orEmpty(data.payment.creditCustomerName);
    const QString creditMobile = orEmpty(data.payment.creditCustomerMobile);
    const QString loyaltyMobile = orEmpty(data.payment.mobileNo);
    if (!creditName.isEmpty())
        s.rows << person(QString::fromUtf8("اسم الزبون"), QStringLiteral("Customer name"), creditName);
    if (!loyaltyMobile.isEmpty())
        s.rows << person(QString::fromUtf8("رقم الجوال"), QStringLiteral("Mobile Number"), loyaltyMobile);
    s.rows << ReceiptRow::gap(5);
    if (!creditMobile.isEmpty())
        s.rows << person(QString::fromUtf8("رقم الجوال"), QStringLiteral("Mobile Number"), creditMobile);
    s.rows << ReceiptRow::gap(5);
    // The cashier row is printed in both languages whatever the print language.
    s.rows << centredGroup({naturalCell({txt(QString::fromUtf8("البائع"), ar)}),
                            naturalCell({txt(data.cashierName, fontSize14Normal)}),
                            naturalCell({txt(QStringLiteral("Cashier "), en)})});
    s.rows << ReceiptRow::gap(5);
    const Setting& setting = data.setting();
    s.rows << ReceiptRow::of(
        {cell(block(orEmpty(setting.posPrintFooterMsgAr), orEmpty(setting.posPrintFooterMsg), ar, en), 1,
              kCentre)});
    s.rows << ReceiptRow::gap(15);
    if (setting.returnPolicyPrintFlag.value_or(QString()) != QLatin1String("N")) {
        s.rows << ReceiptRow::of({cell(block(QString::fromUtf8("سياسة الإسترجاع والإستبدال "),
                                             QStringLiteral("Return & Exchange Policy "), ar, en),
                                       1, kCentre)});
        s.rows << centredGroup({naturalCell(block(QString::fromUtf8("عدد ايام الاستبدال"),
                                                  QStringLiteral("Number of Return Days   "), ar, en)),
                                fixedCell({}, 15, kCentre), naturalCell({txt(returnDays(setting), ar)})});
        // The policy stands at the right edge; a policy of more lines is centred.
        ReceiptCell policy = cell({txt(orEmpty(setting.returnPolicy), ar)}, 1, kRight);
        policy.wrappedAlign = kCentre;
        s.rows << ReceiptRow::of({policy});
    }
    s.rows << ReceiptRow::gap(10);
    s.rows << centredLine(framed(orEmpty(setting.posPrintFooterMsgAr)), normalTextStyle16);
    if (both) s.rows << centredLine(framed(orEmpty(setting.posPrintFooterMsg)), normalTextStyle16);
    return s;
}

#include "modules/printer/receipt/receipt_template1.h"

#include "common/models/delivery_type.h"
#include "common/models/payment_mode/payment_mode.h"
#include "utils/number_text.h"

namespace RS = ReceiptStyles;

namespace {

constexpr Qt::Alignment kT1Left = Qt::AlignLeft;
constexpr Qt::Alignment kT1Right = Qt::AlignRight;
constexpr Qt::Alignment kT1Centre = Qt::AlignHCenter;

QString t1OrEmpty(const std::optional<QString>& text) {
    return text.value_or(QString());
}

ReceiptText t1Txt(const QString& text, ReceiptStyle style,
                Qt::LayoutDirection direction = Qt::LayoutDirectionAuto) {
    return ReceiptText{text, style, direction};
}

ReceiptCell t1Cell(QList<ReceiptText> lines, int share = 1, Qt::Alignment align = kT1Left) {
    ReceiptCell c;
    c.lines = std::move(lines);
    c.share = share;
    c.align = align;
    return c;
}

ReceiptCell t1FixedCell(QList<ReceiptText> lines, int width, Qt::Alignment align) {
    ReceiptCell c = t1Cell(std::move(lines), 0, align);
    c.fixedWidth = qMax(width, 1);
    return c;
}

ReceiptCell t1NaturalCell(QList<ReceiptText> lines, Qt::Alignment align = kT1Centre) {
    return t1Cell(std::move(lines), 0, align);
}

// One text centred over the whole width.
ReceiptRow t1CentredLine(const QString& text, ReceiptStyle style) {
    return ReceiptRow::of({t1Cell({t1Txt(text, style)}, 1, kT1Centre)});
}

ReceiptRow t1CentredGroup(QList<ReceiptCell> cells) {
    ReceiptRow row = ReceiptRow::of(std::move(cells));
    row.centred = true;
    return row;
}

const MerchantAddressList* t1FirstAddress(const ReceiptData& data) {
    const auto& list = data.merchant.merchantAddressList;
    return list && !list->isEmpty() ? &list->first() : nullptr;
}

QString address1(const ReceiptData& data) {
    const MerchantAddressList* a = t1FirstAddress(data);
    return a ? t1OrEmpty(a->address1) : QString();
}

QString address2(const ReceiptData& data) {
    const MerchantAddressList* a = t1FirstAddress(data);
    return a ? t1OrEmpty(a->address2) : QString();
}

// A price held as text: two decimals when it reads as a number, else as it
// stands.
QString t1PriceText(const std::optional<QString>& text) {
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

ReceiptStrip t1Strip(const char* view, Qt::LayoutDirection direction, double width) {
    ReceiptStrip s;
    s.view = QString::fromLatin1(view);
    s.direction = direction;
    s.width = width;
    return s;
}

} // namespace

// ------------------------------------------------------------ title strips

ReceiptStrip receiptLogoSectionEnglishRows(const ReceiptData& data, double width) {
    ReceiptStrip s = t1Strip("ReceiptLogoSectionEnglish", Qt::LeftToRight, width);
    s.rows << t1CentredLine(t1OrEmpty(data.merchant.displayName), RS::normalTextStyle18) << ReceiptRow::gap(4);
    s.rows << t1CentredLine(address1(data), RS::normalTextStyle12) << ReceiptRow::gap(4);
    const int half = int(width / 2) - 5;
    s.rows << ReceiptRow::of({t1FixedCell({t1Txt(QStringLiteral("VAT"), RS::normalTextStyle16)}, half, kT1Right),
                              t1NaturalCell({t1Txt(QStringLiteral(":"), RS::normalTextStyle16)}),
                              t1FixedCell({t1Txt(t1OrEmpty(data.merchant.tinNo), RS::normalTextStyle16)}, half, kT1Left)})
           << ReceiptRow::gap(4);
    s.rows << t1CentredLine(receiptTitle(data).en, RS::normalTextStyle18) << ReceiptRow::gap(4);
    return s;
}

ReceiptStrip receiptLogoSectionRows(const ReceiptData& data, double width) {
    ReceiptStrip s = t1Strip("ReceiptLogoSection", Qt::RightToLeft, width);
    const bool both = data.both();
    const QString merchantName =
        data.merchant.globalMerchant ? t1OrEmpty(data.merchant.globalMerchant->merchantName) : QString();
    s.rows << t1CentredLine(merchantName, by(width, RS::normalTextStyleAR25, RS::normalTextStyleAR25for2inch));
    if (both)
        s.rows << t1CentredLine(t1OrEmpty(data.merchant.displayName),
                              by(width, RS::normalTextStyle22, RS::normalTextStyle25for2inch));
    s.rows << t1CentredLine(address2(data), RS::normalTextStyle12);
    if (both) s.rows << t1CentredLine(address1(data), RS::normalTextStyle12);
    // The VAT label has a size of its own on the narrowest paper.
    const int labelSize = width > 240 ? 16 : 13;
    const ReceiptStyle arLabel{labelSize, 400, true};
    QList<ReceiptCell> vat{t1NaturalCell({t1Txt(QString::fromUtf8("الرقم الضريبي"), arLabel)}),
                           t1NaturalCell({t1Txt(QStringLiteral(":"), arLabel)}),
                           t1NaturalCell({t1Txt(t1OrEmpty(data.merchant.tinNo),
                                            by(width, RS::normalTextStyle16, RS::normalTextStyle14for2inch))})};
    if (both)
        vat << t1NaturalCell({t1Txt(QStringLiteral(":"), RS::normalTextStyle16)})
            << t1NaturalCell({t1Txt(QStringLiteral("VAT"), ReceiptStyle{labelSize, 400, false})});
    s.rows << t1CentredGroup(vat);
    const ReceiptTitle title = receiptTitle(data);
    s.rows << t1CentredLine(title.ar, by(width, RS::normalTextStyleAR28, RS::normalTextStyleAR28for2inch));
    if (both) s.rows << t1CentredLine(title.en, by(width, RS::normalTextStyleAR22, RS::normalTextStyle25for2inch));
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
    return data.order.tableDetails ? t1OrEmpty(data.order.tableDetails->tableName) : QString();
}

// The reservation's customer and mobile, written left to right.
std::optional<ReceiptRow> reservationRow(const ReceiptData& data, ReceiptStyle style) {
    if (data.order.orderType.value_or(QString()) != QLatin1String("RES")) return std::nullopt;
    const auto& res = data.order.counterReservation;
    return ReceiptRow::of(
        {t1Cell({t1Txt(res ? t1OrEmpty(res->customerName) : QString(), style, Qt::LeftToRight)}, 1, kT1Left),
         t1Cell({t1Txt(mobileText(res ? res->mobile : std::nullopt), style, Qt::LeftToRight)}, 1, kT1Right)});
}

} // namespace

ReceiptStrip receiptPrintPreviewRows(const ReceiptData& data, double width) {
    ReceiptStrip s = t1Strip("ReceiptPrintPreview", Qt::LeftToRight, width);
    const QString code = data.order.deliveryType.value_or(QString());
    ReceiptCell typeBlock;
    if (code == QLatin1String("EFR")) {
        const QString table = orderTableName(data);
        typeBlock = t1FixedCell({t1Txt(tableLabelEn(data.merchantType), RS::hostDefault),
                               t1Txt(table.isEmpty() ? QStringLiteral("-") : table, RS::normalTextStyle14)},
                              int(width / 2) - 3, kT1Centre);
    } else {
        QList<ReceiptText> lines{
            t1Txt(DeliveryType::deliveryTypesEn().value(code).value_or(QString()), RS::normalTextStyle14)};
        if (code == QLatin1String("HDL")) lines << t1Txt(orderTableName(data), RS::normalTextStyle14);
        if (code == QLatin1String("DRT")) lines << t1Txt(t1OrEmpty(data.order.description), RS::normalTextStyle14);
        typeBlock = t1NaturalCell(lines, kT1Centre);
    }
    s.rows << ReceiptRow::of({t1Cell({t1Txt(receiptOrderDate(data), RS::normalTextStyle14)}, 1, kT1Left), typeBlock});
    if (auto row = reservationRow(data, by(width, RS::normalTextStyle14, RS::normalTextStyle14for2inch)))
        s.rows << *row;
    const ReceiptStyle label{18, 700, false};
    const ReceiptStyle value{18, 400, false};
    s.rows << ReceiptRow::of({t1Cell({t1Txt(QStringLiteral("Invoice No"), label)}, 1, kT1Centre),
                              t1Cell({t1Txt(QStringLiteral("Order No "), label)}, 1, kT1Centre)});
    s.rows << ReceiptRow::of(
        {t1Cell({t1Txt(data.order.displayOrderId.value_or(QStringLiteral("#")), value)}, 1, kT1Centre),
         t1Cell({t1Txt(data.order.tokenNo.value_or(QStringLiteral("#")), value)}, 1, kT1Centre)});
    s.rows << ReceiptRow::rule(2) << ReceiptRow::gap(5);
    s.rows << ReceiptRow::of({t1Cell({t1Txt(QStringLiteral("Item"), RS::normalTextStyle14bold)}, 3, kT1Left),
                              t1Cell({t1Txt(QStringLiteral("Price"), RS::normalTextStyle14bold)}, 1, kT1Right),
                              t1Cell({t1Txt(QStringLiteral("Qty"), RS::normalTextStyle14bold)}, 1, kT1Centre),
                              t1Cell({t1Txt(QStringLiteral("Amount"), RS::normalTextStyle14bold)}, 1, kT1Right)});
    return s;
}

ReceiptStrip receiptPrintPreviewArabicRows(const ReceiptData& data, double width) {
    ReceiptStrip s = t1Strip("ReceiptPrintPreviewArabic", Qt::RightToLeft, width);
    const bool both = data.both();
    const ReceiptStyle body = by(width, RS::normalTextStyle14, RS::normalTextStyle14for2inch);
    const bool service = data.merchantType == QLatin1String("SERVICE");
    const QString code = data.order.deliveryType.value_or(QString());
    ReceiptCell typeBlock;
    if (code == QLatin1String("EFR")) {
        QList<ReceiptText> lines;
        if (both) lines << t1Txt(tableLabelEn(data.merchantType), service ? body : RS::hostDefault);
        lines << t1Txt(service ? QString::fromUtf8("مقدم الخدمة") : QString::fromUtf8("إسم الطاولة"),
                     RS::hostDefault);
        const QString table = orderTableName(data);
        lines << t1Txt(table.isEmpty() ? QStringLiteral("-") : table, body);
        typeBlock = t1FixedCell(lines, int(width / 2) - 2, kT1Centre);
    } else {
        const ReceiptStyle nameStyle = service ? RS::normalTextStyle14for2inch : body;
        const QString arCode = code.isEmpty() && !service ? QStringLiteral("HDL") : code;
        QString name = (service ? DeliveryTypeService::deliveryTypesAr() : DeliveryType::deliveryTypesAr())
                           .value(arCode)
                           .value_or(QString());
        if (both)
            name += QStringLiteral("/") +
                    (service ? DeliveryTypeService::deliveryTypesEn() : DeliveryType::deliveryTypesEn())
                        .value(code)
                        .value_or(QString());
        QList<ReceiptText> lines{t1Txt(name, nameStyle)};
        lines.first().align = kT1Right;
        if (code == QLatin1String("HDL")) {
            lines << t1Txt(t1OrEmpty(data.request.tableNameArabic), body);
            if (both) lines << t1Txt(t1OrEmpty(data.request.tableName), body);
        } else if (code == QLatin1String("DRT")) {
            lines << t1Txt(t1OrEmpty(data.request.description), body);
        }
        typeBlock = t1Cell(lines, 1, kT1Centre);
    }
    s.rows << ReceiptRow::of(
        {typeBlock, t1Cell({t1Txt(receiptOrderDate(data), body, Qt::LeftToRight)}, 1, kT1Left)});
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
    QList<ReceiptText> invoice;
    if (!barcode) {
        invoice << t1Txt(QString::fromUtf8("رقم الفاتورة"), numberLabel);
        if (both) invoice << t1Txt(QStringLiteral("Invoice No"), englishLabel);
        invoice << t1Txt(t1OrEmpty(data.order.displayOrderId), numberValue);
    }
    QList<ReceiptText> order{t1Txt(QString::fromUtf8("رقم الطلب"), numberLabel)};
    if (both) order << t1Txt(QStringLiteral("Order No "), englishLabel);
    order << t1Txt(data.order.tokenNo.value_or(QStringLiteral("#")), numberValue);
    s.rows << ReceiptRow::of({t1Cell(invoice, 1, kT1Centre), t1Cell(order, 1, kT1Centre)});
    s.rows << ReceiptRow::rule(2) << ReceiptRow::gap(5);
    const ReceiptStyle headAr = by(width, RS::normalTableHeadder, RS::normalTableHeadder2InchAr);
    const ReceiptStyle headEn = by(width, RS::normalTableHeadder, RS::normalTableHeadder2Inch);
    const QStringList ar{QString::fromUtf8("الصنف"), QString::fromUtf8("السعر"), QString::fromUtf8("الكمية"),
                         QString::fromUtf8("القيمة")};
    const QStringList en{QStringLiteral("Item"), QStringLiteral("Price"), QStringLiteral("Qty"),
                         QStringLiteral("Amt")};
    QList<ReceiptCell> heads;
    for (int i = 0; i < 4; ++i) {
        QList<ReceiptText> lines{t1Txt(ar[i], headAr)};
        if (both) lines << t1Txt(en[i], headEn);
        heads << t1Cell(lines, i == 0 ? 3 : 1, kT1Right);
    }
    s.rows << ReceiptRow::of(heads);
    return s;
}

// ------------------------------------------------------------ item pages

namespace {

QString lineNameEn(const OrderItems& line) {
    return t1OrEmpty(line.itemName) + QStringLiteral("-") + t1OrEmpty(line.unit) + QStringLiteral(" ");
}

QString t1UnitName(const OrderItems& line) {
    return line.unitDetails ? t1OrEmpty(line.unitDetails->unitName) : QString();
}

bool isAddon(const AdditionalNotes& note) {
    return note.noteType.value_or(QString()) == QLatin1String("ADDON");
}

QString addonQuantity(const AdditionalNotes& note) {
    return plainNum(note.quantity.value_or(0));
}

} // namespace

ReceiptStrip itemDetailSectionWindowsEnRows(double width, const QList<OrderItems>& lines) {
    ReceiptStrip s = t1Strip("ItemDetailSectionWindowsEn", Qt::LeftToRight, width);
    const ReceiptStyle st = RS::normalTextStyle14;
    for (const OrderItems& line : lines) {
        s.rows << ReceiptRow::of({t1Cell({t1Txt(lineNameEn(line), st)}, 3, kT1Left),
                                  t1Cell({t1Txt(t1PriceText(line.itemPrice), st)}, 1, kT1Right),
                                  t1Cell({t1Txt(t1OrEmpty(line.purchaseCount), st)}, 1, kT1Centre),
                                  t1Cell({t1Txt(fmt2(line.totalAmount.value_or(0)), st)}, 1, kT1Right)});
        if (!line.itemNotes) continue;
        for (const AdditionalNotes& note : *line.itemNotes) {
            if (isAddon(note))
                s.rows << ReceiptRow::of({t1Cell({t1Txt(t1OrEmpty(note.addOnItemName) + QStringLiteral("-") +
                                                        t1UnitName(line) + QStringLiteral(" "),
                                                    st)},
                                               3, kT1Left),
                                          t1Cell({t1Txt(fmt2(note.price.value_or(0)), st)}, 1, kT1Right),
                                          t1Cell({t1Txt(addonQuantity(note), st)}, 1, kT1Centre),
                                          t1Cell({t1Txt(fmt2(note.itemTotal.value_or(0)), st)}, 1, kT1Right)});
            else
                s.rows << ReceiptRow::of(
                    {t1Cell({t1Txt(t1OrEmpty(note.noteEn) + QStringLiteral(" -"), st)}, 3, kT1Left),
                     t1Cell({t1Txt(QString(), RS::hostDefault)}, 1, kT1Right),
                     t1Cell({t1Txt(QString(), RS::hostDefault)}, 1, kT1Centre),
                     t1Cell({t1Txt(fmt2(0), RS::hostDefault)}, 1, kT1Right)});
        }
    }
    return s;
}

QList<ReceiptRow> getaddonList(const OrderItems& line, const QString& printLanguage, double width) {
    QList<ReceiptRow> rows;
    if (!line.itemNotes) return rows;
    const bool both = printLanguage == QLatin1String("BT");
    const ReceiptStyle ar = by(width, RS::normalTextStyleAR14, RS::normalTextStyleAR14for2inch);
    const ReceiptStyle body = by(width, RS::normalTextStyle14, RS::normalTextStyle14for2inch);
    auto figures = [&](const QString& price, const QString& quantity, const QString& amount) {
        return QList<ReceiptCell>{t1Cell({t1Txt(price, body)}, 1, kT1Right), t1Cell({t1Txt(quantity, body)}, 1, kT1Right),
                                  t1Cell({t1Txt(amount, body)}, 1, kT1Right)};
    };
    for (const AdditionalNotes& note : *line.itemNotes) {
        QList<ReceiptText> texts;
        if (isAddon(note)) {
            const QString english =
                t1OrEmpty(note.addOnItemName) + QStringLiteral("-") + t1OrEmpty(note.addOnUnitName);
            if (note.addOnItemNameAr && !note.addOnItemNameAr->isEmpty())
                texts << t1Txt(QStringLiteral("+ ") + *note.addOnItemNameAr + QStringLiteral("-") +
                                 t1OrEmpty(note.addOnUnitNameAr),
                             ar);
            else
                texts << t1Txt(english, ar);
            if (both) texts << t1Txt(english + QStringLiteral(" +"), ar);
            rows << ReceiptRow::of(
                QList<ReceiptCell>{t1Cell(texts, 3, kT1Right)} +
                figures(fmt2(note.price.value_or(0)), addonQuantity(note), fmt2(note.itemTotal.value_or(0))));
        } else {
            const QString english = t1OrEmpty(note.noteEn) + QStringLiteral(" -");
            if (note.noteAr && !note.noteAr->isEmpty())
                texts << t1Txt(QStringLiteral("- ") + *note.noteAr, ar);
            else
                texts << t1Txt(english, ar);
            if (both) texts << t1Txt(english, ar);
            rows << ReceiptRow::of(QList<ReceiptCell>{t1Cell(texts, 3, kT1Right)} +
                                   figures(QString(), QString(), fmt2(0)));
        }
    }
    return rows;
}

ReceiptStrip itemsDetailSectionRows(const QString& printLanguage, double width,
                                    const QList<OrderItems>& lines) {
    ReceiptStrip s = t1Strip("ItemsDetailSection", Qt::RightToLeft, width);
    const bool both = printLanguage == QLatin1String("BT");
    const ReceiptStyle ar = by(width, RS::normalTextStyleAR14, RS::normalTextStyleAR14for2inch);
    const ReceiptStyle body = by(width, RS::normalTextStyle14, RS::normalTextStyle14for2inch);
    const ReceiptStyle enName = by(width, RS::normalTextStyle14, RS::normalTextStyleAR14for2inch);
    auto figures = [&](const QString& price, const QString& quantity, const QString& amount) {
        return QList<ReceiptCell>{t1Cell({t1Txt(price, body)}, 1, kT1Right), t1Cell({t1Txt(quantity, body)}, 1, kT1Right),
                                  t1Cell({t1Txt(amount, body)}, 1, kT1Right)};
    };
    for (const OrderItems& line : lines) {
        QList<ReceiptText> name{
            t1Txt(t1OrEmpty(line.itemNamewithtAR) + QStringLiteral("-") + t1OrEmpty(line.itemNameUnittAR), ar)};
        if (both) name << t1Txt(lineNameEn(line), enName);
        s.rows << ReceiptRow::of(QList<ReceiptCell>{t1Cell(name, 3, kT1Right)} +
                                 figures(t1PriceText(line.itemPrice), t1OrEmpty(line.purchaseCount),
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
        lines << AmountLine{QString(), t1OrEmpty(o.promoCode), QString(), true};
    }
    const double coupon = o.couponAmount.value_or(0);
    if (coupon != 0) {
        lines << AmountLine{QStringLiteral("Coupon applied"), QString::fromUtf8("تم تنفيذ القسيمة الشرائية "),
                            fmt2(coupon)};
        lines << AmountLine{QString(), t1OrEmpty(o.couponCode), QString(), true};
    }
    double sundries = 0;
    if (o.orderSundries)
        for (const OrderSundries& sundry : *o.orderSundries) {
            sundries += sundry.amount.value_or(0);
            lines << AmountLine{t1OrEmpty(sundry.billSundryName), t1OrEmpty(sundry.billSundryNameAr),
                                fmt2(sundry.amount.value_or(0))};
        }
    lines << AmountLine{QStringLiteral("Sub Total"), QString::fromUtf8("الإجمالي"),
                        fmt2(o.subTotal.value_or(0) + sundries)};
    if (o.taxDetails)
        for (const TaxDetails& tax : *o.taxDetails) {
            const auto& category = tax.taxCategory;
            lines << AmountLine{category ? t1OrEmpty(category->taxName) : QString(),
                                category ? t1OrEmpty(category->taxNameArabic) : QString(),
                                fmt2(tax.displayTaxAmount)};
        }
    return lines;
}

QString netAmount(const ReceiptData& data) {
    return fmt2(data.request.amount.value_or(0));
}

} // namespace

ReceiptStrip amountSectionWindowsEnRows(const ReceiptData& data, double width) {
    ReceiptStrip s = t1Strip("AmountSectionWindowsEn", Qt::LeftToRight, width);
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(10);
    for (const AmountLine& line : amountLines(data)) {
        if (line.arabicOnly) continue;
        s.rows << ReceiptRow::of({t1Cell({t1Txt(line.en, RS::normalTextStyle14)}, 1, kT1Left),
                                  t1Cell({t1Txt(line.value, RS::normalTextStyle14)}, 1, kT1Right)});
    }
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    s.rows << ReceiptRow::of({t1Cell({t1Txt(QStringLiteral("Net Amount"), RS::normalTextStyle18)}, 1, kT1Left),
                              t1Cell({t1Txt(netAmount(data), RS::normalTextStyle18)}, 1, kT1Right)});
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    return s;
}

ReceiptStrip amountSectionReceiptWindowsRows(const ReceiptData& data, double width) {
    ReceiptStrip s = t1Strip("AmountSectionReceiptWindows", Qt::RightToLeft, width);
    const bool both = data.both();
    const bool wide = isWidePaper(width);
    const ReceiptStyle arLabel = wide ? ReceiptStyle{15, 400, false} : ReceiptStyle{12, 400, true};
    const ReceiptStyle en = wide ? ReceiptStyle{15, 400, false} : ReceiptStyle{12, 400, false};
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(1) << ReceiptRow::gap(10);
    for (const AmountLine& line : amountLines(data)) {
        QList<ReceiptText> label{t1Txt(line.ar, arLabel)};
        if (both) label << t1Txt(line.en, en);
        s.rows << ReceiptRow::of(
            {t1Cell(label, 3, kT1Right), t1Cell({}, 2, kT1Right), t1Cell({t1Txt(line.value, en)}, 1, kT1Right)});
    }
    s.rows << ReceiptRow::rule(1) << ReceiptRow::gap(5);
    QList<ReceiptText> label{
        t1Txt(QString::fromUtf8("المبلغ المستحق"), wide ? RS::normalTextStyleAR25 : RS::normalTextStyleAR25for2inch)};
    const ReceiptStyle netStyle = wide ? ReceiptStyle{22, 700, false} : ReceiptStyle{18, 700, false};
    if (both) label << t1Txt(QStringLiteral("Net Amount"), netStyle);
    ReceiptCell gap = t1FixedCell({}, wide ? 78 : 66, kT1Right);
    s.rows << ReceiptRow::of(
        {t1NaturalCell(label, kT1Right), gap, t1NaturalCell({t1Txt(netAmount(data), netStyle)}, kT1Right)});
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

QString t1ModeEn(const QString& code) {
    return PaymentMode::paymentModeEn().value(code).value_or(QString());
}

QString t1ModeAr(const QString& code) {
    return PaymentMode::paymentModeAR().value(code).value_or(QString());
}

double t1TextNumber(const std::optional<QString>& text) {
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
                f.splits << PaymentFigures::Split{t1OrEmpty(split.paymentMode), t1OrEmpty(split.paymentAmount),
                                                  t1TextNumber(split.paymentAmount), data.paymentBrand,
                                                  data.paymentBrandAr};
    } else {
        f.split = data.order.paymentMode.value_or(QString()) == QLatin1String("MULTI");
        if (data.order.paymentDetails && data.order.paymentDetails->orderPaymentSplit)
            for (const OrderPaymentSplitDetails& split : *data.order.paymentDetails->orderPaymentSplit) {
                const auto& charge = split.merchantPgChargeDetails;
                const double value = split.paymentAmount.value_or(0);
                f.splits << PaymentFigures::Split{t1OrEmpty(split.paymentMode), fmt2(value), value,
                                                  charge ? t1OrEmpty(charge->paymentBrand) : QString(),
                                                  charge ? t1OrEmpty(charge->paymentBrandAr) : QString()};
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
    ReceiptStrip s = t1Strip("PaymentSectionReceipt", Qt::LeftToRight, width);
    const ReceiptStyle bold{14, 700, false};
    const ReceiptStyle regular{14, 400, false};
    auto pair = [&](const QString& label, const QString& value, ReceiptStyle style) {
        return ReceiptRow::of({t1Cell({t1Txt(label, style)}, 1, kT1Left), t1Cell({t1Txt(value, style)}, 2, kT1Right)});
    };
    const bool fresh = data.freshSale();
    const QString kind = data.translate ? data.translate(data.selectedPaymentType) : data.selectedPaymentType;
    s.rows << pair(QStringLiteral("Payment Mode:"), fresh ? kind : t1ModeEn(t1OrEmpty(data.order.paymentMode)),
                   bold);
    s.rows << ReceiptRow::gap(5);
    const PaymentFigures f = paymentFigures(data);
    if (f.split) {
        for (const auto& split : f.splits)
            s.rows << pair(t1ModeEn(split.mode), split.amount, regular);
    } else if (fresh) {
        s.rows << pair(kind, plainNum(data.payment.amountToBeCollected.value_or(0)), regular);
    } else {
        s.rows << pair(t1OrEmpty(data.order.paymentType), plainNum(orderPayable(data)), regular);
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
            {t1NaturalCell({t1Txt(label, bold)}, kT1Left), t1Cell({t1Txt(value, regular)}, 1, kT1Left)});
    };
    const QString creditName = t1OrEmpty(data.payment.creditCustomerName);
    const QString creditMobile = t1OrEmpty(data.payment.creditCustomerMobile);
    if (!creditName.isEmpty()) s.rows << labelled(QStringLiteral("Customer name:"), creditName);
    if (!creditMobile.isEmpty()) s.rows << labelled(QStringLiteral("Mobile Number:"), creditMobile);
    s.rows << labelled(QStringLiteral("Cashier :"), data.cashierName);
    s.rows << ReceiptRow::gap(5);
    const Setting& setting = data.setting();
    s.rows << t1CentredLine(framed(t1OrEmpty(setting.posPrintFooterMsg)), RS::normalTextStyle16);
    s.rows << ReceiptRow::gap(15);
    if (setting.returnPolicyPrintFlag.value_or(QString()) != QLatin1String("N")) {
        const ReceiptStyle en = by(width, RS::fontSize14Normal, RS::fontSize14Normalfor2Inch);
        const ReceiptStyle ar = by(width, RS::fontsize14NormalAr, RS::fontsize14Normalfor2inchAr);
        s.rows << t1CentredLine(QStringLiteral("Return & Exchange Policy "), en);
        s.rows << t1CentredGroup({t1NaturalCell({t1Txt(QStringLiteral("Number of Return Days   "), en)}),
                                t1FixedCell({}, 15, kT1Centre), t1NaturalCell({t1Txt(returnDays(setting), ar)})});
        s.rows << t1CentredLine(t1OrEmpty(setting.returnPolicy), ar);
    }
    return s;
}

ReceiptStrip paymentSectionArabicRows(const ReceiptData& data, double width) {
    ReceiptStrip s = t1Strip("PAymentSectionArabic", Qt::RightToLeft, width);
    const bool both = data.both();
    const bool fresh = data.freshSale();
    const ReceiptStyle ar = by(width, RS::fontsize14NormalAr, RS::fontsize14Normalfor2inchAr);
    const ReceiptStyle en = by(width, RS::fontSize14Normal, RS::fontSize14Normalfor2Inch);
    auto block = [&](const QString& arabic, const QString& english, ReceiptStyle arStyle,
                     ReceiptStyle enStyle) {
        QList<ReceiptText> lines{t1Txt(arabic, arStyle)};
        if (both) lines << t1Txt(english, enStyle);
        return lines;
    };
    auto fourCells = [&](QList<ReceiptText> label, QList<ReceiptText> value,
                         Qt::Alignment valueAlign = kT1Right) {
        return ReceiptRow::of(
            {t1Cell(std::move(label), 3, kT1Right), t1Cell({}, 2, kT1Right), t1Cell(std::move(value), 1, valueAlign)});
    };
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(2) << ReceiptRow::gap(3);
    const PaymentFigures f = paymentFigures(data);
    const QString orderMode = t1OrEmpty(data.order.paymentMode);
    const QString requestMode = t1OrEmpty(data.payment.paymentMode);
    if (fresh) {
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
            const bool card = split.mode == QLatin1String("BNK");
            s.rows << fourCells(block(card ? split.brandAr : t1ModeAr(split.mode),
                                      card ? split.brand : t1ModeEn(split.mode), splitAr, splitEn),
                                {t1Txt(fmt2(split.value), splitEn)});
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
                nameAr = t1ModeAr(requestMode);
                nameEn = t1ModeEn(requestMode);
            }
        } else {
            value = orderPayable(data);
            if (orderMode == QLatin1String("BNK")) {
                const auto& details = data.order.paymentDetails;
                const auto* charge = details && details->merchantPgChargeDetails
                                         ? &*details->merchantPgChargeDetails
                                         : nullptr;
                nameAr = charge ? t1OrEmpty(charge->paymentBrandAr) : QString();
                nameEn = charge ? t1OrEmpty(charge->paymentBrand) : QString();
            } else {
                nameAr = t1ModeAr(orderMode);
                nameEn = t1ModeEn(orderMode);
            }
        }
        s.rows << fourCells(block(nameAr, nameEn, ar, en), {t1Txt(fmt2(value), en)});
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
                        {t1Txt(fmt2(received), en)});
    s.rows << fourCells(block(QString::fromUtf8("الرصيد"), QStringLiteral("Balance"), ar, en),
                        {t1Txt(balance, en)});
    s.rows << ReceiptRow::gap(3) << ReceiptRow::rule(2);
    auto person = [&](const QString& arabic, const QString& english, const QString& value) {
        return ReceiptRow::of(
            {t1Cell(block(arabic, english, ar, en), 1, kT1Right), t1NaturalCell({t1Txt(value, en)}, kT1Centre)});
    };
    const QString creditName = t1OrEmpty(data.payment.creditCustomerName);
    const QString creditMobile = t1OrEmpty(data.payment.creditCustomerMobile);
    const QString loyaltyMobile = t1OrEmpty(data.payment.mobileNo);
    if (!creditName.isEmpty())
        s.rows << person(QString::fromUtf8("اسم الزبون"), QStringLiteral("Customer name"), creditName);
    if (!loyaltyMobile.isEmpty())
        s.rows << person(QString::fromUtf8("رقم الجوال"), QStringLiteral("Mobile Number"), loyaltyMobile);
    s.rows << ReceiptRow::gap(5);
    if (!creditMobile.isEmpty())
        s.rows << person(QString::fromUtf8("رقم الجوال"), QStringLiteral("Mobile Number"), creditMobile);
    s.rows << ReceiptRow::gap(5);
    // The cashier row is printed in both languages whatever the print language.
    s.rows << t1CentredGroup({t1NaturalCell({t1Txt(QString::fromUtf8("البائع"), ar)}),
                            t1NaturalCell({t1Txt(data.cashierName, RS::fontSize14Normal)}),
                            t1NaturalCell({t1Txt(QStringLiteral("Cashier "), en)})});
    s.rows << ReceiptRow::gap(5);
    const Setting& setting = data.setting();
    s.rows << ReceiptRow::of(
        {t1Cell(block(t1OrEmpty(setting.posPrintFooterMsgAr), t1OrEmpty(setting.posPrintFooterMsg), ar, en), 1,
              kT1Centre)});
    s.rows << ReceiptRow::gap(15);
    if (setting.returnPolicyPrintFlag.value_or(QString()) != QLatin1String("N")) {
        s.rows << ReceiptRow::of({t1Cell(block(QString::fromUtf8("سياسة الإسترجاع والإستبدال "),
                                             QStringLiteral("Return & Exchange Policy "), ar, en),
                                       1, kT1Centre)});
        s.rows << t1CentredGroup({t1NaturalCell(block(QString::fromUtf8("عدد ايام الاستبدال"),
                                                  QStringLiteral("Number of Return Days   "), ar, en)),
                                t1FixedCell({}, 15, kT1Centre), t1NaturalCell({t1Txt(returnDays(setting), ar)})});
        // The policy stands at the right edge; a policy of more lines is centred.
        ReceiptCell policy = t1Cell({t1Txt(t1OrEmpty(setting.returnPolicy), ar)}, 1, kT1Right);
        policy.wrappedAlign = kT1Centre;
        s.rows << ReceiptRow::of({policy});
    }
    s.rows << ReceiptRow::gap(10);
    s.rows << t1CentredLine(framed(t1OrEmpty(setting.posPrintFooterMsgAr)), RS::normalTextStyle16);
    if (both) s.rows << t1CentredLine(framed(t1OrEmpty(setting.posPrintFooterMsg)), RS::normalTextStyle16);
    return s;
}

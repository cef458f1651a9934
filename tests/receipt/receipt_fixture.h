/*
 * Builds receipt model values with fixed names and amounts, so that tests can spell out the
 * printed texts they expect. The small builders feed the larger ones: line goes into order, and
 * merchant and order go into data, which bundles what a receipt reads without any controller. They
 * return by value, so a test can change its copy freely. At the other end, stripOf and stacked
 * give access to what was laid out and captured.
 */
#pragma once

// Orders, merchants and payments the receipt tests print.
#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_rows.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace receipt_fixture {

// Only the language and the template vary. Names, address and footer are filled in both English
// and Arabic whatever the language, so a strip that picks the wrong one shows a different text.
inline MerchantDetails merchant(const QString& printLanguage, qint64 templateNo = 1) {
    MerchantDetails m;
    m.displayName = QStringLiteral("Qamar Kitchen");
    GlobalMerchant global;
    global.merchantName = QString::fromUtf8("مطبخ قمر");
    m.globalMerchant = global;
    m.tinNo = QStringLiteral("300011122200003");
    MerchantAddressList address;
    address.address1 = QStringLiteral("King Fahd Road, Riyadh");
    address.address2 = QString::fromUtf8("طريق الملك فهد، الرياض");
    m.merchantAddressList = QList<MerchantAddressList>{address};
    Setting s;
    s.printLanguage = printLanguage;
    s.posPrintTemplate = templateNo;
    s.posPrintFooterMsg = QStringLiteral("Thank you");
    s.posPrintFooterMsgAr = QString::fromUtf8("شكراً لزيارتكم");
    // Agrees with the seven days named in the policy text below; change both together.
    s.retunDays = 7;
    s.returnPolicy = QString::fromUtf8("الاسترجاع خلال سبعة أيام");
    m.setting = s;
    return m;
}

// The total is stored as given, not worked out from price and count, so a caller can pass an
// unrounded amount or one that includes VAT.
inline OrderItems line(const QString& name, const QString& price, const QString& count, double total) {
    OrderItems l;
    l.itemName = name;
    l.unit = QStringLiteral("Piece");
    l.itemNamewithtAR = QString::fromUtf8("صنف ") + name;
    l.itemNameUnittAR = QString::fromUtf8("حبة");
    l.itemPrice = price;
    l.purchaseCount = count;
    l.totalAmount = total;
    UnitDetails unit;
    unit.unitName = QStringLiteral("Piece");
    l.unitDetails = unit;
    return l;
}

// The item total is price times quantity without VAT, and it is not added to the total of the line
// that carries the add-on.
inline AdditionalNotes addon(const QString& name, const QString& nameAr, double price, double quantity) {
    AdditionalNotes n;
    n.noteType = QStringLiteral("ADDON");
    n.addOnItemName = name;
    n.addOnItemNameAr = nameAr;
    n.addOnUnitName = QStringLiteral("Cup");
    n.addOnUnitNameAr = QString::fromUtf8("كوب");
    n.price = price;
    n.quantity = quantity;
    n.itemTotal = price * quantity;
    return n;
}

// A 15 % category: "I" holds the VAT in the price, "E" adds it on top.
inline TaxCategories vat15(const char* type) {
    TaxCategories c;
    c.taxId = 1;
    c.taxType = QString::fromLatin1(type);
    c.taxPercentage = 15;
    return c;
}

// Lines whose stored amount is not what they are charged or just is: 1.245 kg
// of tomatoes at 14.60 with the VAT on top (stored 20.90355, charged 20.91),
// the same with a cheese add-on whose VAT is on top, and 0.395 kg of cheese
// at 62.50 holding its VAT (24.6875, charged 24.69).
inline OrderItems tomatoesOnTop() {
    // 14.60 × 1.245 is 18.177, and 15 % on top gives the stored 20.90355. Rounding that sum gives
    // 20.90, while rounding the goods to 18.18 and the VAT of 2.72655 to 2.73 first gives 20.91.
    OrderItems l = line(QStringLiteral("Tomatoes"), QStringLiteral("14.60"), QStringLiteral("1.245"), 20.90355);
    l.taxDetails = QList<TaxCategories>{vat15("E")};
    return l;
}
inline OrderItems tomatoesWithAnAddOnOnTop() {
    OrderItems l = tomatoesOnTop();
    // The line's stored total stays 20.90355: the add-on brings its own 5.00 and, through its own
    // tax entry, 0.75 of VAT.
    AdditionalNotes cheese = addon(QStringLiteral("Cheese"), QString::fromUtf8("جبن"), 5, 1);
    TaxDetails tax;
    tax.taxCategory = vat15("E");
    cheese.taxDetails = QList<TaxDetails>{tax};
    l.itemNotes = QList<AdditionalNotes>{cheese};
    return l;
}
inline OrderItems cheeseInside() {
    // 62.50 × 0.395 is 24.6875; nothing is added, as the price already holds the VAT.
    OrderItems l = line(QStringLiteral("Cheese"), QStringLiteral("62.50"), QStringLiteral("0.395"), 24.6875);
    l.taxDetails = QList<TaxCategories>{vat15("I")};
    return l;
}

inline AdditionalNotes note(const QString& en, const QString& ar) {
    AdditionalNotes n;
    n.noteType = QStringLiteral("NOTE");
    n.noteEn = en;
    // An empty Arabic text leaves the field untouched instead of storing an empty string.
    if (!ar.isEmpty()) n.noteAr = ar;
    return n;
}

// A paid take-out order of two lines.
inline OrderInitResponseModel order() {
    OrderInitResponseModel o;
    o.paymentStatus = QStringLiteral("P");
    o.addDate = QStringLiteral("2026-03-05 14:07:09");
    o.deliveryType = QStringLiteral("PFS");
    o.displayOrderId = QStringLiteral("INV-0042");
    o.tokenNo = QStringLiteral("17");
    o.totalOrderAmt = 100;
    o.totalTaxableAmt = 100;
    o.subTotal = 100;
    o.totalPayableAmt = 115;
    // 2 × 40 and 2 × 10 make the 100 set above, and the VAT of 15 below brings it to 115 payable.
    // Nothing recalculates these, so a test that swaps the lines keeps the old totals.
    o.orderItemList =
        QList<OrderItems>{line(QStringLiteral("Burger"), QStringLiteral("40"), QStringLiteral("2"), 80),
                          line(QStringLiteral("Tea"), QStringLiteral("10"), QStringLiteral("2"), 20)};
    TaxDetails vat;
    TaxCategories category;
    category.taxName = QStringLiteral("VAT 15%");
    category.taxNameArabic = QString::fromUtf8("ضريبة القيمة المضافة");
    vat.taxCategory = category;
    vat.displayTaxAmount = 15;
    o.taxDetails = QList<TaxDetails>{vat};
    return o;
}

inline ReceiptData data(const QString& printLanguage) {
    ReceiptData d;
    d.merchant = merchant(printLanguage);
    d.merchantType = QStringLiteral("RESTAURANT");
    d.order = order();
    d.request.amount = 115;
    d.request.orderStatus = QStringLiteral("PAYORDER");
    d.salesOrderStatus = QStringLiteral("PAYORDER");
    d.cashierName = QStringLiteral("Sara");
    // Fixed, so the result does not depend on the clock, and a day after the order's own date, so
    // the two can be told apart.
    d.now = QDateTime(QDate(2026, 3, 6), QTime(9, 30));
    // Answers in English whatever the print language; an unlisted key comes back as itself.
    d.translate = [](const QString& key) {
        if (key == QLatin1String("cash_label")) return QStringLiteral("Cash");
        if (key == QLatin1String("bank_label")) return QStringLiteral("Bank");
        if (key == QLatin1String("multiple_label")) return QStringLiteral("Multiple");
        return key;
    };
    return d;
}

// The row model a receipt view shows.
inline const ReceiptStrip& stripOf(QWidget* w) {
    // The cast is unchecked: w must point to a living ReceiptStripView, so test an optional strip
    // for null first.
    return static_cast<ReceiptStripView*>(w)->strip();
}

// The captured strips one under the other, as the printer prints them.
inline QImage stacked(const QList<QImage>& images) {
    // Heights add up and the widest strip sets the width: 370 × 100 over 240 × 50 gives 370 × 150,
    // the narrower one at the left edge.
    int height = 0;
    int width = 0;
    for (const QImage& i : images) {
        height += i.height();
        width = qMax(width, i.width());
    }
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels; the fill also leaves white beside narrower
    // strips.
    out.fill(Qt::white);
    QPainter p(&out);
    int y = 0;
    for (const QImage& i : images) {
        p.drawImage(0, y, i);
        y += i.height();
    }
    return out;
}

} // namespace receipt_fixture

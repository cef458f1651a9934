#include "modules/printer/receipt/html/draft_print.h"

#include "common/controllers/common_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "common/models/delivery_type.h"
#include "common/services/installation_settings.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/order_money_rows.h"
#include "common/models/order_money.h"
#include "platform/registry.h"
#include "utils/number_text.h"

#include <QStringList>
#include <QUrl>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cmath>
#include <exception>

namespace {

const QString kBr = QStringLiteral("<br>");

QString esc(const std::optional<QString>& text) {
    return text ? text->toHtmlEscaped() : QString();
}

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// An address for an attribute: only http and https, escaped; else empty.
QString safeUrl(const QString& address) {
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.host().isEmpty()) return QString();
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return QString();
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

// An amount held as text: two decimals when it reads as a number, else the
// text as it came (escaped), so a malformed amount is never printed as 0.
QString amountText(const std::optional<QString>& text) {
    if (!text) return fmt2(0);
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    return ok ? fmt2(v) : esc(*text);
}

// Which texts the page carries. Anything but "EN" and "BT" is Arabic only.
struct Language {
    bool arabic = true;
    bool english = false;

    explicit Language(const QString& code) {
        english = code == QLatin1String("EN") || code == QLatin1String("BT");
        arabic = code != QLatin1String("EN");
    }
    bool both() const { return arabic && english; }
    // Escaped texts: the Arabic, a line break, the English, as wanted.
    QString pick(const QString& ar, const QString& en) const {
        if (both()) return ar + kBr + en;
        return arabic ? ar : en;
    }
};

// ------------------------------------------------------------- Code 39

// The Code 39 set: digits, upper-case letters and "-. $/+%".
bool isCode39Text(const QString& text) {
    if (text.isEmpty()) return false;
    static const QString extra = QStringLiteral("-. $/+%");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || extra.contains(c))) return false;
    }
    return true;
}

const QString kEmptyBarcodeArea =
    QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"250\" height=\"15\"></svg>");

QString num(double v) {
    return QString::number(v, 'f', 2);
}

// The invoice number as a 250 by 75 drawing: bars over three quarters of the
// height less the text padding, the number under them in a monospace font 15
// high. A number the symbology cannot carry draws the empty area instead.
QString code39Svg(const QString& text) {
    if (!isCode39Text(text)) return kEmptyBarcodeArea;
    ZXing::BitMatrix modules;
    try {
        modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code39)
                      .setMargin(0)
                      .encode(text.toStdString(), 0, 1);
    } catch (const std::exception&) {
        return kEmptyBarcodeArea;
    }
    const int count = modules.width();
    if (count <= 0) return kEmptyBarcodeArea;
    constexpr double width = 250, height = 75, fontSize = height / 5, textPadding = 3.75;
    constexpr int quietModules = 10; // each side
    const double module = width / (count + 2 * quietModules);
    const double barHeight = height - fontSize - textPadding;
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"250\" height=\"75\" "
                                 "viewBox=\"0 0 250 75\"><rect x=\"0\" y=\"0\" width=\"250\" height=\"75\" "
                                 "fill=\"white\"/>");
    for (int x = 0; x < count;) {
        if (!modules.get(x, 0)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < count && modules.get(end, 0))
            ++end;
        svg += QStringLiteral("<rect x=\"%1\" y=\"0\" width=\"%2\" height=\"%3\" fill=\"black\"/>")
                   .arg(num((quietModules + x) * module), num((end - x) * module), num(barHeight));
        x = end;
    }
    svg += QStringLiteral("<text x=\"125\" y=\"%1\" text-anchor=\"middle\" font-family=\"monospace\" "
                          "font-size=\"15\" fill=\"black\">%2</text></svg>")
               .arg(num(height - 3), esc(text));
    return svg;
}

// ------------------------------------------------------------ merchant

QString merchantBlock(const ReceiptData& data, const Language& lang) {
    const MerchantDetails& m = data.merchant;
    const Setting& setting = data.setting();
    QString html = QStringLiteral("<div class=\"row\" id=\"merch_details\">");
    if (setting.posPrintShowLogo.value_or(QString()) == QLatin1String("A"))
        html += QStringLiteral("<div class=\"col-md-12 text-center cust-img\"><img src=\"%1\" "
                               "class=\"center print-logo\" style=\"border-radius: 50%;\"></div>")
                    .arg(safeUrl(m.logoUrl.value_or(QString())));
    if (lang.arabic) {
        QString arName;
        if (m.globalMerchant)
            arName =
                m.globalMerchant->displayName.value_or(m.globalMerchant->merchantName.value_or(QString()));
        html += QStringLiteral("<p class=\"text-center merch-name\">'%1'</p>").arg(esc(arName));
    }
    if (lang.english)
        html += QStringLiteral("<p class=\"text-center merch-name\"> %1</p>").arg(esc(m.displayName));
    MerchantAddressList address;
    if (m.merchantAddressList && !m.merchantAddressList->isEmpty()) address = m.merchantAddressList->first();
    html += QStringLiteral("<div class=\"col-md-12 mt-2 text-center\">");
    const QString line = QStringLiteral("<p class=\"merch-address\" style=\"padding-bottom: 3px;\">%1</p>");
    if (lang.arabic) html += line.arg(esc(address.address1));
    if (lang.english) html += line.arg(esc(address.address2));
    html += QStringLiteral("</div><p class=\"text-center merch-address\">");
    if (lang.arabic) html += QString::fromUtf8("الرقم الضريبي :");
    html += esc(m.tinNo);
    if (lang.english) html += QStringLiteral(":VAT ");
    html += QStringLiteral("</p></div>");
    return html;
}

QString draftHeadingBlock(const Language& lang) {
    QString html = QStringLiteral("<div class=\"row mb-2\" id=\"invoice_head_details\">");
    const QString heading = QStringLiteral("<h4 class=\"text-center invoice-head mt-2\">%1</h4>");
    if (lang.arabic) html += heading.arg(QString::fromUtf8("مسودة الفاتورة"));
    if (lang.english) html += heading.arg(QStringLiteral("Draft Invoice"));
    return html + QStringLiteral("</div>");
}

// ---------------------------------------------------------- order head

// The table, machine or delivery company of the order (escaped), by language.
QString placeText(const ReceiptData& data, const Language& lang) {
    const OrderInitResponseModel& o = data.order;
    if (!o.tableDetails) return QString();
    const QString code = o.deliveryType.value_or(QString());
    if (code == QLatin1String("HDL")) {
        const DeliveryCompanyDetails company = o.deliveryCompanyDetails.value_or(DeliveryCompanyDetails{});
        // The company's English name comes first here.
        if (lang.both()) return esc(company.displayName) + kBr + esc(company.displayNameAr);
        return esc(lang.arabic ? company.displayNameAr : company.displayName);
    }
    if (code != QLatin1String("EFR")) return QString();
    const QString table = esc(o.tableDetails->tableName);
    const bool fuel = data.merchantType == QLatin1String("FUEL");
    const QString en = fuel ? QStringLiteral("Machine") : QStringLiteral("Table");
    const QString ar = fuel ? QString::fromUtf8("ماكينة الوقود ") : QString::fromUtf8("الطاولة ");
    if (lang.both()) return en + QStringLiteral("/") + ar + kBr + table;
    return (lang.arabic ? ar : en) + kBr + table;
}

QString orderTypeName(const ReceiptData& data, const Language& lang) {
    const QString code = data.order.deliveryType.value_or(QString());
    const bool service = data.merchantType == QLatin1String("SERVICE");
    QString en, ar;
    if (service && code == QLatin1String("EFR")) {
        en = QStringLiteral("Service Provider");
        ar = QString::fromUtf8("إسم الطاولة");
    } else if (service) {
        en = DeliveryTypeService::deliveryTypesEn().value(code).value_or(QString());
        ar = DeliveryTypeService::deliveryTypesAr().value(code).value_or(QString());
    } else {
        en = DeliveryType::deliveryTypesEn().value(code).value_or(QString());
        ar = DeliveryType::deliveryTypesAr().value(code).value_or(QString());
    }
    if (lang.both()) return esc(en) + kBr + esc(ar);
    return esc(lang.arabic ? ar : en);
}

QString orderHeadBlock(const DraftHtmlInput& input, const Language& lang) {
    const ReceiptData& data = input.receipt;
    const OrderInitResponseModel& o = data.order;
    const bool fuel = data.merchantType == QLatin1String("FUEL");
    const QString invoiceNo = o.displayOrderId.value_or(QString());
    // The invoice number is printed as text whenever no barcode carries it.
    const bool barcode = data.setting().posPrintShowBarCode.value_or(QString()) == QLatin1String("A") &&
                         isCode39Text(invoiceNo);
    QString html = QStringLiteral("<div class=\"col-md-12 mt-4 text-center\">") +
                   (barcode ? code39Svg(invoiceNo) : kEmptyBarcodeArea) + QStringLiteral("</div>");

    const QString headCell =
        QStringLiteral("<td class=\"text-center\" style=\"direction:ltr;font-size:13px\">%1</td>");
    html += QStringLiteral("<table class=\"wid-100\" style=\"width:100%\"><tr>");
    html += headCell.arg(receiptOrderDate(data).toHtmlEscaped());
    const QString code = o.deliveryType.value_or(QString());
    if (code == QLatin1String("EFR") || code == QLatin1String("HDL"))
        html += headCell.arg(fuel ? QString() : placeText(data, lang));
    else if (code == QLatin1String("DRT"))
        html += headCell.arg(esc(o.description));
    else if (code == QLatin1String("PFS"))
        html += headCell.arg(QStringLiteral("  "));
    html += headCell.arg(fuel ? placeText(data, lang) : orderTypeName(data, lang));
    html += QStringLiteral("</tr><tr style=\"height: 20px;\"></tr>");

    const QString row = QStringLiteral("<tr class=\"text-center\"><td>%1</td><td></td>%2</tr>");
    const QString third = QStringLiteral("<td>%1</td>");
    if (lang.arabic)
        html += row.arg(QString::fromUtf8("رقم الطلب"),
                        barcode ? QString() : third.arg(QString::fromUtf8("رقم الفاتورة")));
    if (lang.english)
        html += row.arg(QStringLiteral("Order No"),
                        barcode ? QString() : third.arg(QStringLiteral(" Invoice No")));
    html += row.arg(o.tokenNo ? esc(o.tokenNo) : QStringLiteral("#"),
                    barcode ? QString() : third.arg(esc(invoiceNo)));
    html += QStringLiteral("<tr class=\"text-center\"><td>%1</td><td>%2</td></tr></table>")
                .arg(esc(input.reservationCustomerMobile), esc(input.reservationCustomerName));
    return html;
}

// ---------------------------------------------------------------- items

QString draftUnitName(const OrderItems& line) {
    return line.unitDetails ? line.unitDetails->unitName.value_or(QString()) : QString();
}

// The Arabic unit name of a line: its global unit's name, else the unit's own.
QString globalUnitName(const OrderItems& line) {
    if (!line.unitDetails) return line.itemNameUnittAR.value_or(QString());
    const UnitDetails& unit = *line.unitDetails;
    if (unit.globalinventoryUnits && unit.globalinventoryUnits->unitName)
        return *unit.globalinventoryUnits->unitName;
    if (unit.globalUnitName) return *unit.globalUnitName;
    return unit.unitName.value_or(QString());
}

QString lineNameAr(const OrderItems& line) {
    if (line.itemDetails && line.itemDetails->globalInventoryItemMaster)
        return esc(line.itemDetails->globalInventoryItemMaster->itemName) + QStringLiteral("-") +
               esc(globalUnitName(line));
    if (line.itemDetails && line.itemName && line.unitDetails)
        return esc(line.itemName) + QStringLiteral("-") + esc(draftUnitName(line)) + QStringLiteral(" ");
    return esc(line.itemNamewithtAR) + esc(line.itemNameUnittAR);
}

QString draftLineNameEn(const OrderItems& line) {
    if (line.unitDetails) return esc(line.itemName) + QStringLiteral("-") + esc(draftUnitName(line));
    return esc(line.itemName) + esc(line.itemNameUnittAR);
}

QString itemRow(const QString& name, const QString& price, const QString& quantity, const QString& amount) {
    return QStringLiteral("<tr><td class=\"text-left\">%1</td><td class=\"txt-right\">%2</td>"
                          "<td class=\"text-center\">%3</td><td class=\"txt-right\">%4</td></tr>")
        .arg(name, price, quantity, amount);
}

QString itemBlock(const ReceiptData& data, const Language& lang) {
    QString html = QStringLiteral("<div class=\"row\" id=\"item_details\">"
                                  "<table class=\"table tbl-item\" style=\"width:100%\"><tr>");
    html += QStringLiteral("<th class=\"text-left\" style=\"width:50%\">%1</th>")
                .arg(lang.pick(QString::fromUtf8("الصنف"), QStringLiteral("Item")));
    html += QStringLiteral("<th class=\"text-left\">%1</th>")
                .arg(lang.pick(QString::fromUtf8("السعر"), QStringLiteral("Price")));
    html += QStringLiteral("<th class=\"text-center\">%1</th>")
                .arg(lang.pick(QString::fromUtf8("الكمية"), QStringLiteral("Qty")));
    html += QStringLiteral("<th class=\"text-center\" style=\"width:20%\">%1</th></tr>")
                .arg(lang.pick(QString::fromUtf8("القيمة"), QStringLiteral("Amount")));
    for (const OrderItems& line : data.order.orderItemList.value_or(QList<OrderItems>{})) {
        html += itemRow(lang.pick(lineNameAr(line), draftLineNameEn(line)), amountText(line.itemPrice),
                        esc(line.purchaseCount), fmt2(shownLineAmountOf(line)));
        const QList<AdditionalNotes> notes = line.itemNotes.value_or(QList<AdditionalNotes>{});
        const QList<std::optional<double>> addOnAmounts = printedAddOnAmounts(line);
        for (qsizetype i = 0; i < notes.size(); ++i) {
            const AdditionalNotes& note = notes[i];
            if (note.noteType.value_or(QString()) == QLatin1String("ADDON")) {
                const QString ar = note.addOnItemNameAr && !note.addOnItemNameAr->isEmpty()
                                       ? esc(note.addOnItemNameAr)
                                       : esc(note.addOnItemName);
                const QString en = esc(note.addOnItemName) + QStringLiteral("-") + esc(note.addOnUnitName) +
                                   QStringLiteral(" +");
                html += itemRow(lang.pick(ar + QStringLiteral(" +"), en), fmt2(note.price.value_or(0)),
                                note.quantity ? plainNum(*note.quantity) : QString(),
                                fmt2(i < addOnAmounts.size() ? addOnAmounts[i].value_or(0.0) : 0.0));
            } else {
                const QString ar =
                    note.noteAr && !note.noteAr->isEmpty() ? esc(note.noteAr) : esc(note.noteEn);
                html += itemRow(lang.pick(ar + QStringLiteral(" -"), esc(note.noteEn) + QStringLiteral(" -")),
                                QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" 0.00"));
            }
        }
    }
    return html + QStringLiteral("</table></div>");
}

// -------------------------------------------------------------- amounts

QString draftAmountRow(const QString& label, double amount, const QString& extraClass = QString()) {
    return QStringLiteral("<tr><td class=\"text-left%3\" style=\"width:80%\">%1</td>"
                          "<td class=\"txt-right%3\" style=\"width:20%\">%2</td></tr>")
        .arg(label, fmt2(amount), extraClass);
}

QString amountBlock(const ReceiptData& data, const Language& lang) {
    const OrderInitResponseModel& o = data.order;
    QString html =
        QStringLiteral("<hr><div id=\"amount_details\"><table class=\"table wid-100\" style=\"width:100%\">");
    // Rows that add up to the net amount, as the cart panel shows them: the
    // amount due the request holds (what a paid order was charged), as every
    // receipt prints it, not the payable amount before what was taken off
    // while paying; without one, the order's own amount due.
    const double requested = data.request.amount.value_or(0);
    const double due = requested > 0 ? requested : amountOf(orderMoneyOf(o).due);
    const OrderMoneyRows money = shownMoneyRows(o, due);
    html += draftAmountRow(lang.pick(QString::fromUtf8("مبلغ الطلب"), QStringLiteral("Order Amount")),
                           money.lines);
    struct Optional {
        const char* ar;
        const char* en;
        double amount;
        double shown;
    };
    const Optional optional[] = {
        {"مبلغ الخصم", "Discount", o.totalDiscountAmt, money.discount},
        {"نقاط المكافات", "Point Redeem", o.totalCustomerPointAmt, money.points},
        {"الرمز الترويجي", "Promo", o.promoAmount, money.promo},
        {"تم تنفيذ القسيمة الشرائية ", "Coupon applied", o.couponAmount.value_or(0), money.coupon},
    };
    for (const Optional& row : optional)
        if (order_money::toHalalas(row.amount) != 0)
            html +=
                draftAmountRow(lang.pick(QString::fromUtf8(row.ar), QString::fromLatin1(row.en)), row.shown);
    const QList<OrderSundries> sundries = o.orderSundries.value_or(QList<OrderSundries>{});
    for (qsizetype i = 0; i < sundries.size(); ++i)
        html += draftAmountRow(lang.pick(esc(sundries[i].billSundryNameAr), esc(sundries[i].billSundryName)),
                               std::abs(money.sundries.value(i)));
    html +=
        draftAmountRow(lang.pick(QString::fromUtf8("الإجمالي"), QStringLiteral("Sub Total")), money.taxable);
    for (const TaxDetails& tax : o.taxDetails.value_or(QList<TaxDetails>{})) {
        const QString ar = tax.taxCategory ? esc(tax.taxCategory->taxNameArabic) : QString();
        const QString en = tax.taxCategory ? esc(tax.taxCategory->taxName) : QString();
        html += draftAmountRow(lang.pick(ar, en), tax.displayTaxAmount);
    }
    html += draftAmountRow(lang.pick(QString::fromUtf8("<span style=\"direction:rtl;\">المبلغ المستحق</span>"),
                                QStringLiteral("Net Amount")),
                      due, QStringLiteral(" net-amt"));
    return html + QStringLiteral("</table></div>");
}

} // namespace

QString styleReceipt() {
    QString head =
        QStringLiteral("<head><meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">");
    const QString font = safeUrl(InstallationSettings::instance().draftFontStylesheetUrl);
    if (!font.isEmpty()) head += QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">").arg(font);
    head += QStringLiteral(
        "<meta charset=\"utf-8\"><style>"
        "body{margin:15px;font-family:'Vazir Code',monospace;color:black;}"
        ".table{border-spacing:0;font-size:14px;}"
        ".table tr{padding-right:0;}"
        ".table th{padding:0;}"
        ".table td{padding-right:0;line-height:20px;}"
        ".tbl-item{border-spacing:0;}"
        ".tbl-item td,.tbl-item th{padding:2px;}"
        ".tbl-item th{border-top:1px solid #676060;border-bottom:1px solid #676060;}"
        ".print-logo{width:70px;height:70px;}"
        ".cust-img{margin-bottom:3px;}"
        ".merch-name{font-size:20px;font-weight:bold;margin-bottom:-17px;}"
        ".merch-address{font-size:15px;font-weight:bold;margin-top:-17px;}"
        ".invoice-head{font-size:20px;font-weight:bold;margin-bottom:-17px;}"
        ".text-center{text-align:center;}"
        ".txt-right{text-align:right;}"
        ".net-amt{font-weight:bold;border-top:1px solid #676060;border-bottom:1px solid #676060;}"
        ".mt-2{margin-top:20px;}"
        ".mt-4{margin-top:40px;}"
        ".mb-2{margin-bottom:20px;}"
        ".wid-100{width:100%;}"
        "hr{border:0;border-top:1px solid #676060;}"
        "</style></head>");
    return head;
}

QString draftHtml(const DraftHtmlInput& input) {
    const ReceiptData& data = input.receipt;
    const Language lang(data.printLanguage());
    QString html = QStringLiteral("<!DOCTYPE html><html dir=\"%1\">").arg(lang.arabic ? "rtl" : "ltr");
    html += styleReceipt();
    html += QStringLiteral("<body onload=\"window.print();window.close()\">");
    html += merchantBlock(data, lang);
    html += draftHeadingBlock(lang);
    html += orderHeadBlock(input, lang);
    html += itemBlock(data, lang);
    html += amountBlock(data, lang);
    html += QStringLiteral("</body></html>");
    return html;
}

QCoro::Task<QString> createDraftHtml() {
    DraftHtmlInput input;
    input.receipt = ReceiptData::read(false, false);
    // The customer of the table reservation the order came from, if it did.
    CommonController* common = registered<CommonController>();
    ReservationController* reservation = registered<ReservationController>();
    if (common && common->isReservationOrder && reservation) {
        input.reservationCustomerMobile = reservation->mobileController;
        input.reservationCustomerName = reservation->nameController;
    }
    co_return draftHtml(input);
}

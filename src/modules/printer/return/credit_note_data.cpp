/*
 * Gathers what a credit note prints and works out its figures. CreditNoteData::read copies the
 * state of the registered controllers into plain values; the other functions take that copy and
 * touch no controller, so they give the same result for the same data. prepareCreditNote matches
 * the returned items to order lines and sets their amounts, while creditNoteAmounts supplies the
 * rows above the sub total. Missing or non-finite numbers become 0 or an empty optional, depending
 * on whether the caller must tell "none" from zero.
 */
#include "modules/printer/return/credit_note_data.h"

#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "utils/icu_date_format.h"

#include "common/models/order_money.h"

#include <algorithm>
#include <cmath>

QString CreditNoteData::printLanguage() const {
    return merchant.setting ? merchant.setting->printLanguage.value_or(QString()) : QString();
}

CreditNoteData CreditNoteData::read() {
    CreditNoteData data;
    data.now = QDateTime::currentDateTime();
    if (auto* auth = registered<AuthController>()) data.merchant = auth->merchantDetailsModel;
    if (auto* sales = registered<SalesController>()) {
        // The system time set above stays only when the sales controller has no clock of its own.
        if (sales->clock) data.now = sales->clock();
        if (sales->orderResponse.data) data.order = *sales->orderResponse.data;
        data.request = sales->returnRequest;
        if (sales->returnResponse.data) data.saved = *sales->returnResponse.data;
    }
    if (auto* terminal = registered<TerminalController>()) data.cashierName = terminal->cashierName;
    return data;
}

namespace {

// A number held as text; 0 when it is absent or not a finite number.
double noteDataTextNumber(const std::optional<QString>& text) {
    if (!text) return 0;
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

double finite(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? *value : 0;
}

bool present(const std::optional<QString>& id) {
    return id && !id->isEmpty();
}

// The order line an item names.
qsizetype lineOf(const QList<OrderItems>& lines, const Items& item) {
    // The offline id counts only for an item without an orderItemId. An orderItemId that matches
    // no line gives -1 even if the offline id would match. The first matching line wins.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (present(item.orderItemId)
                ? lines[i].orderItemId == item.orderItemId
                : present(item.offlineOrderItemId) && lines[i].offlineOrderItemId == item.offlineOrderItemId)
            return i;
    }
    return -1;
}

} // namespace

CreditNoteFigures prepareCreditNote(const CreditNoteData& data) {
    CreditNoteFigures out;
    const QList<OrderItems> lines = data.order.orderItemList.value_or(QList<OrderItems>());
    // returned, named and refundOf run parallel to lines: the same index means the same order line
    // in all four.
    QList<double> returned(lines.size(), 0.0);
    QList<bool> named(lines.size(), false);
    // The request's return lines follow its items one for one: each tells
    // what its line refunds, in whole halalas.
    const QList<Items> items = data.request.items.value_or(QList<Items>());
    const QList<ReturnItemsReq> refunded = data.request.returnItems.value_or(QList<ReturnItemsReq>());
    // All or nothing: one missing or non-finite itemTotal, or lists of different length, puts the
    // whole note on quantity x price, so its rows never mix the two ways of reckoning.
    const bool refundsTold = refunded.size() == items.size() &&
                             std::all_of(refunded.begin(), refunded.end(), [](const ReturnItemsReq& r) {
                                 return r.itemTotal && std::isfinite(*r.itemTotal);
                             });
    QList<order_money::Halalas> refundOf(lines.size(), 0);
    for (qsizetype k = 0; k < items.size(); ++k) {
        const qsizetype i = lineOf(lines, items[k]);
        if (i < 0) continue;
        named[i] = true;
        returned[i] += noteDataTextNumber(items[k].returnQty);
        if (!refundsTold) continue;
        // What the line gives back with its VAT, as its receipt row read
        // what it was charged (the boxes' 20.00 with 3.00 on top: 23.00);
        // a return line without its split, what it tells as charged.
        const ReturnItemsReq& r = refunded[k];
        const bool split = r.taxableAmt && r.taxAmt && std::isfinite(*r.taxableAmt) && std::isfinite(*r.taxAmt);
        // Each part is turned into whole halalas before adding, so repeated items on one line
        // gather no rounding error: 20.00 and 3.00 become 2000 + 300 = 2300, printed as 23.00.
        refundOf[i] += split ? order_money::toHalalas(*r.taxableAmt) + order_money::toHalalas(*r.taxAmt)
                             : order_money::toHalalas(*r.itemTotal);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!named[i]) continue;
        const OrderItems& line = lines[i];
        // The row holds a copy of the line, so scaling its notes below leaves the order's own
        // notes as they were.
        CreditNoteLine row{line, returned[i],
                           refundsTold ? order_money::toAmount(refundOf[i])
                                       : returned[i] * noteDataTextNumber(line.itemPrice)};
        if (row.line.itemNotes && !row.line.itemNotes->isEmpty()) {
            // The notes were bought with the whole line: a part returned
            // takes back its part of them, and its rows print that part.
            const double bought = noteDataTextNumber(line.purchaseCount);
            // With 4 bought and 1 returned the share is 0.25, and a note of 8.00 goes back as
            // 2.00. When the bought quantity is absent, unreadable or zero the notes go back
            // whole, and the bounds stop a larger return from scaling them up.
            const double share = bought > 0 ? qBound(0.0, row.quantity / bought, 1.0) : 1.0;
            for (AdditionalNotes& note : *row.line.itemNotes) {
                if (note.itemTotal) note.itemTotal = finite(note.itemTotal) * share;
                if (note.quantity) note.quantity = finite(note.quantity) * share;
                out.noteTotal += finite(note.itemTotal);
            }
        }
        out.lines << row;
    }
    // The refund already holds the returned add-ons (the request counts
    // them): the note prints what is paid back, never more.
    out.hasTotal = data.saved.totalAmount && std::isfinite(*data.saved.totalAmount);
    out.total = finite(data.saved.totalAmount);
    out.tax = finite(data.saved.taxAmount);
    const std::optional<double>& exclusive = data.request.taxExclusiveAmount;
    // Without the request's figure the tax is taken off in halalas: a total of 115.00 with 15.00
    // tax leaves 100.00.
    out.subTotal = exclusive && std::isfinite(*exclusive)
                       ? *exclusive
                       : order_money::toAmount(order_money::toHalalas(out.total) - order_money::toHalalas(out.tax));
    return out;
}

std::optional<double> creditNoteLinesAmount(const CreditNoteData& data) {
    const std::optional<double>& amount = data.request.lineExtensionAmount;
    // An empty result makes the notes leave out the "Order Amount" row, whereas a real 0 is
    // printed.
    if (!amount || !std::isfinite(*amount)) return std::nullopt;
    return *amount;
}

QList<CreditNoteSundry> creditNoteSundries(const CreditNoteData& data) {
    QList<CreditNoteSundry> out;
    // The Arabic name is the order's sundry of the same name, when it has one.
    const QList<OrderSundries> sundries = data.order.orderSundries.value_or(QList<OrderSundries>());
    // The order's sundry is asked first. If it matches but has no Arabic name, the name itself is
    // returned and the discount constant below is not reached.
    const auto arabicOf = [&](const QString& name) {
        for (const OrderSundries& s : sundries)
            if (s.billSundryName == name) return s.billSundryNameAr.value_or(name);
        if (name == QLatin1String(ReturnRequestModel::kDiscountAllowanceName))
            return QString::fromUtf8(ReturnRequestModel::kDiscountAllowanceNameAr);
        return name;
    };
    // The order of this list is the order of the printed rows. Amounts keep the sign they have in
    // the request; an allowance is not negated here.
    for (const auto* list : {&data.request.chargesList, &data.request.allowancesList})
        for (const AllowancesList& entry : list->value_or(QList<AllowancesList>())) {
            const double amount = finite(entry.amount);
            // Missing and non-finite amounts have become 0 by now, so they are dropped along with
            // true zeros.
            if (amount == 0) continue;
            const QString name = entry.billSundryName.value_or(QString());
            out << CreditNoteSundry{name, arabicOf(name), amount};
        }
    return out;
}

CreditNoteAmounts creditNoteAmounts(const CreditNoteData& data) {
    // Unlike prepareCreditNote, this does not fall back on the saved total: subTotal stays empty
    // when the request has no finite figure.
    const std::optional<double>& exclusive = data.request.taxExclusiveAmount;
    return CreditNoteAmounts{creditNoteLinesAmount(data), creditNoteSundries(data),
                             exclusive && std::isfinite(*exclusive) ? exclusive : std::nullopt,
                             data.request.returnItems.value_or(QList<ReturnItemsReq>())};
}

QString creditNoteDate(const QDateTime& moment) {
    // In an ICU pattern kk counts the hours from 1 to 24, so five past midnight reads 24:05.
    return formatIcuDate(moment, QString::fromUtf8("yyyy-MM-dd – kk:mm"));
}

QString creditNoteQuantity(double quantity) {
    // Twelve significant digits hide binary noise from added quantities: 0.1 + 0.2 prints as
    // "0.3", and 2.0 prints as "2".
    return QString::number(quantity, 'g', 12);
}

bool creditNoteByBank(const CreditNoteData& data) {
    // The match is exact and case-sensitive; a request without a payment mode counts as cash.
    return data.request.paymentMode.value_or(QString()) == QLatin1String("BNK");
}

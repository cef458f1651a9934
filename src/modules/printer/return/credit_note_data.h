#pragma once

#include "modules/authentication/models/user_data.h"
#include "modules/sales/models/order_init_response_model.h"
#include "modules/sales/models/return_request_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What a credit note prints, gathered from the controllers when the note is
// built, so the rules that lay it out read plain values.
struct CreditNoteData {
    MerchantDetails merchant;
    // The order being returned, the return as asked and the return as saved.
    OrderInitResponseModel order;
    ReturnRequestModel request;
    SaveReturnResponseModel saved;
    QString cashierName;
    // The note's date.
    QDateTime now;

    // "EN", "AR" or "BT" as the merchant set it (empty when absent).
    QString printLanguage() const;

    // Reads the registered controllers (missing ones leave the defaults).
    static CreditNoteData read();
};

// One order line as the credit note lists it: a copy of the line with the
// quantity returned and its amount.
struct CreditNoteLine {
    OrderItems line;
    double quantity = 0;
    double amount = 0;
};

// The lines and totals of a credit note. The loaded order is only read.
// A charge or allowance of the return: its refunded share before tax.
struct CreditNoteSundry {
    QString name;
    QString nameAr;
    double amount = 0;
};
// The charges, then the allowances, of the return request.
QList<CreditNoteSundry> creditNoteSundries(const CreditNoteData& data);

// What the returned lines and their add-ons come to before VAT, as the
// return request reckoned it (the refund's taxable lines); none when the
// request holds no such figure.
std::optional<double> creditNoteLinesAmount(const CreditNoteData& data);

// The rows above a credit note's sub total: the returned lines before VAT
// ("Order Amount"), then the refunded share of each charge and allowance.
// With them the sub total adds up: lines + charges - allowances.
struct CreditNoteAmounts {
    std::optional<double> lines;
    QList<CreditNoteSundry> sundries;
    // The refund before its VAT (the request's taxExclusiveAmount); none
    // when the request holds no such figure.
    std::optional<double> subTotal;
    // The request's return lines, one per item: what each line refunds.
    QList<ReturnItemsReq> refunded;
};
CreditNoteAmounts creditNoteAmounts(const CreditNoteData& data);

struct CreditNoteFigures {
    // The returned lines, in the order's line order, each once; a line's
    // notes and add-ons carry the returned share of their totals.
    QList<CreditNoteLine> lines;
    // The returned share of the lines' notes and add-ons (part of the refund).
    double noteTotal = 0;
    // The refund as saved, and its tax.
    double total = 0;
    double tax = 0;
    bool hasTotal = false;
    // The refund before its VAT as the request reckoned it; without it, what
    // the saved total leaves beside its tax.
    double subTotal = 0;
};

// Finds each returned item's order line (by "orderItemId", or by the offline
// line id when the item has no "orderItemId"). A line named by several items
// is listed once with their quantities added; an item naming no line adds
// nothing. A line's notes go back in proportion to the quantity returned out
// of the quantity bought. A line's amount is what the request refunds for it
// before its add-ons, with its VAT (its return lines' "taxableAmt" and
// "taxAmt"; their "itemTotal" when they do not split it), as the receipt's
// row read what it was charged; a request without them (a note printed from
// saved figures alone) prints quantity x price. Quantities, prices and
// totals that are not numbers count 0.
CreditNoteFigures prepareCreditNote(const CreditNoteData& data);

// The note's date as printed ("yyyy-MM-dd – kk:mm").
QString creditNoteDate(const QDateTime& moment);
// A returned quantity as printed: "2", "1.5"; "0" for none.
QString creditNoteQuantity(double quantity);
// Whether the refund goes to the bank ("BNK"); anything else is cash.
bool creditNoteByBank(const CreditNoteData& data);

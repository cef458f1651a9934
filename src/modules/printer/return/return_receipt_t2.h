#pragma once

#include "modules/printer/return/credit_note_data.h"

#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_rows.h"
#include "modules/sales/models/return_request_model.h"

// The template-2 credit note: one strip holding the whole document, the
// merchant header, the numbers of the sales invoice and of the credit note,
// the returned lines with their notes and add-ons, and the totals.

// The lines a credit note prints: copies of the returned order lines, each
// with the quantity returned and its amount, and its add-ons scaled by the
// returned share of the line.
struct CreditNoteT2Lines {
    QList<OrderItems> lines;
    // The returned share of the add-ons (part of the refund).
    double addOnTotal = 0;
    // The refund as saved.
    double total = 0;
};

// Matches the return's items to the order's lines by "orderItemId". Works on
// copies: the order's lines are never changed, so the same input always gives
// the same lines and totals. A line named by more than one item is printed
// once with their quantities summed; an item naming no line adds nothing.
// refunded, the request's return lines (one per item), tells what each
// line refunds; without them a line prints quantity x price.
CreditNoteT2Lines creditNoteT2Lines(const QList<OrderItems>& orderLines, const QList<Items>& items,
                                    const SaveReturnResponseModel& saved,
                                    const QList<ReturnItemsReq>& refunded = {});

// The returned lines before VAT and the return's charges and allowances are
// printed above the totals; the sub total is the credit-note total before
// its tax.
ReceiptStrip returnReceiptT2Rows(const ReceiptData& data, const SaveReturnResponseModel& saved,
                                 const QList<Items>& items, double width, const CreditNoteAmounts& amounts = {});

// The credit note of the sales controller's saved return (returnResponse),
// its request (returnRequest) and the returned order (orderResponse), laid
// out at the paper width; it is laid out again on the sales controller's
// general updates. Capture it with captureReceiptStrip.
class ReturnReceiptT2 : public ReceiptStripView {
    Q_OBJECT
public:
    explicit ReturnReceiptT2(double width, QWidget* parent = nullptr);

private:
    void rebuild(double width);
};

#pragma once

#include "modules/printer/receipt/receipt_data.h"

#include <QString>
#include <qcorotask.h>

// The draft invoice as a web page that prints itself when a browser loads it:
// merchant, optional Code 39 barcode of the invoice number, order head, item
// lines with their add-ons and notes, and the amounts, in the merchant's print
// language ("AR", "EN" or "BT" for both).
//
// Every text taken from data (merchant, order, cashier) is HTML-escaped, and
// only http or https addresses are put into attributes, so an order or a
// merchant name can never add markup or script to the page.

// What the page is built from: the receipt's values and the customer of the
// table reservation the order came from (empty when it did not).
struct DraftHtmlInput {
    ReceiptData receipt;
    QString reservationCustomerMobile;
    QString reservationCustomerName;
};

// Reads the controllers (merchant, settings, the sales engine's current order,
// the reservation customer) and builds the page. Sends, stores and prints
// nothing.
QCoro::Task<QString> createDraftHtml();

// The page built from plain values.
QString draftHtml(const DraftHtmlInput& input);

// The page head: viewport, the web-font stylesheet of the installation
// settings (when it is an http or https address), the character set and the
// style rules. The same for every page while the setting stays.
QString styleReceipt();

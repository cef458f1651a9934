/*
 * Builds one fixed return as plain values for the credit-note tests. data() joins the merchant for
 * a print language, the order from returnedOrder(), the request items made from (id, quantity)
 * pairs, and a saved refund. The ids L1, L2 and L3 tie a pair to its order line, so changing one
 * here breaks the cases that name it.
 */
#pragma once

// A returned order, its return and its saved credit note, as the credit-note
// tests print them.
#include "modules/printer/return/credit_note_data.h"
#include "receipt/receipt_fixture.h"

#include <QDateTime>
#include <QPair>

namespace credit_note_fixture {

// Burger 40 x 2 with a cheese add-on of 2 and a note; tea 10 x 2; juice
// 12.5 x 4 with add-ons of 3 and 1.
inline OrderInitResponseModel returnedOrder() {
    using namespace receipt_fixture;
    // The lines that order() brings are replaced below; the rest of it is kept.
    OrderInitResponseModel o = order();
    OrderItems burger = line(QStringLiteral("Burger"), QStringLiteral("40"), QStringLiteral("2"), 80);
    burger.orderItemId = QStringLiteral("L1");
    burger.itemNotes = QList<AdditionalNotes>{addon("Cheese", QString::fromUtf8("جبن"), 2, 1),
                                              note("No onion", QString::fromUtf8("بدون بصل"))};
    OrderItems tea = line(QStringLiteral("Tea"), QStringLiteral("10"), QStringLiteral("2"), 20);
    tea.orderItemId = QStringLiteral("L2");
    OrderItems juice = line(QStringLiteral("Juice"), QStringLiteral("12.5"), QStringLiteral("4"), 50);
    juice.orderItemId = QStringLiteral("L3");
    juice.itemNotes = QList<AdditionalNotes>{addon("Ice", QString(), 3, 1), addon("Mint", "", 1, 1)};
    o.orderItemList = QList<OrderItems>{burger, tea, juice};
    return o;
}

// Returned items: (orderItemId, returnQty).
inline QList<Items> items(const QList<QPair<QString, QString>>& returned) {
    // Pairs are copied as typed, neither checked nor merged, so a test can pass a repeated id, an
    // unknown one or a quantity such as "two".
    QList<Items> out;
    for (const auto& [id, qty] : returned) {
        Items item;
        item.orderItemId = id;
        item.returnQty = qty;
        out << item;
    }
    return out;
}

// The refund is not worked out from the returned pairs: unless a test gives its own, it is 46 with
// 6 of tax.
inline CreditNoteData data(const QString& printLanguage, const QList<QPair<QString, QString>>& returned,
                           double totalAmount = 46, double taxAmount = 6) {
    CreditNoteData d;
    d.merchant = receipt_fixture::merchant(printLanguage);
    d.order = returnedOrder();
    d.request.items = items(returned);
    d.request.paymentMode = QStringLiteral("CSH");
    d.saved.returnId = QStringLiteral("CN-0009");
    d.saved.totalAmount = totalAmount;
    d.saved.taxAmount = taxAmount;
    d.cashierName = QStringLiteral("Sara");
    d.now = QDateTime(QDate(2026, 3, 6), QTime(9, 30));
    return d;
}

} // namespace credit_note_fixture

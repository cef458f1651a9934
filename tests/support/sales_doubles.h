#pragma once

// Test doubles shared by the sales test programs: a controller that records
// the printing hooks it is asked to run, and a priced cart line.

#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/order_items.h"

#include <QStringList>

// Records the printing hooks run, in order ("print" for the reprint capture);
// the kitchen tickets' line counts apart.
template <class Base = SalesController> class PrintHookRecorder : public Base {
public:
    QStringList hooks;
    QList<int> ticketLines;
    QCoro::Task<> callPrintFn() override {
        hooks << QStringLiteral("print");
        co_return;
    }
    QCoro::Task<> getpaperWidth() override {
        hooks << QStringLiteral("paperWidth");
        co_return;
    }
    QCoro::Task<> generateTitleSectionImage() override {
        hooks << QStringLiteral("title");
        co_return;
    }
    QCoro::Task<> gernerateImageFromReceipt(bool) override {
        hooks << QStringLiteral("receipt");
        co_return;
    }
    QCoro::Task<> categoriseItems(QList<OrderItems> lines) override {
        hooks << QStringLiteral("tickets");
        ticketLines << int(lines.size());
        co_return;
    }
    QCoro::Task<> generatecategory() override {
        hooks << QStringLiteral("printTickets");
        co_return;
    }
};

// VAT of 15 % on top of the price.
inline TaxCategories vat15() {
    TaxCategories t;
    t.taxId = 1;
    t.taxType = QStringLiteral("E");
    t.taxPercentage = Json(15.0);
    t.taxName = QStringLiteral("VAT");
    t.taxNameArabic = QStringLiteral("ضريبة");
    return t;
}

// A cart line of unit "U1" in group "G1" with 15 % VAT on top.
inline OrderItems cartLine(const char* itemId, const char* name, const char* price, const char* qty) {
    OrderItems l;
    l.itemId = QString::fromUtf8(itemId);
    l.unitId = QStringLiteral("U1");
    l.itemName = QString::fromUtf8(name);
    l.itemNamewithtAR = QStringLiteral("صنف ") + QString::fromUtf8(name);
    l.unit = QStringLiteral("Piece");
    l.groupId = QStringLiteral("G1");
    l.itemPrice = QString::fromUtf8(price);
    l.purchaseCount = QString::fromUtf8(qty);
    l.taxDetails = QList<TaxCategories>{vat15()};
    const double total = QString::fromUtf8(price).toDouble() * QString::fromUtf8(qty).toDouble();
    l.taxAmount = QString::fromUtf8(price).toDouble() * 0.15;
    l.totalAmount = total * 1.15;
    l.itemNotes = QList<AdditionalNotes>();
    return l;
}

// The same line priced with its 15 % VAT inside, as the demo's menu prices are.
inline OrderItems pricedWithVat(const char* itemId, const char* name, const char* price, const char* qty) {
    OrderItems l = cartLine(itemId, name, price, qty);
    TaxCategories vat = vat15();
    vat.taxType = QStringLiteral("I");
    l.taxDetails = QList<TaxCategories>{vat};
    const double total = QString::fromUtf8(price).toDouble() * QString::fromUtf8(qty).toDouble();
    l.totalAmount = total;
    l.taxAmount = total - total / 1.15;
    return l;
}

#pragma once

// What the sales boxes of a user hold, checked whole after a till stopped in
// the middle of its steps (killed, or its power cut) and its start-up pass
// ran: every order has its one request, a paid order its one result and a
// result its request, the returned quantities of a line add up to its
// returns, no intent of a step is left, and every step the cashier was told
// of ("order <display id>", "pay <order id>", "return <return id>") is there.

#include "support/test_support.h"

#include "common/crenn/crenn_adapters.h"
#include "common/crenn/sales_boxes.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
#include "modules/sales/models/return_request_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>

namespace whole_sales {

template <typename T> QList<T> boxValues(const QString& name) {
    auto box = runTask(SalesBoxes::open<T>(name));
    QList<T> all;
    for (const CrennKey& key : box->keys())
        all << *box->get(key);
    return all;
}

// A plain line of two units at the price, without taxes or notes: the
// sales the store tests make.
inline OrderItems plainLine(const char* itemId, const char* price) {
    OrderItems l;
    l.itemId = QString::fromLatin1(itemId);
    l.unitId = QStringLiteral("U1");
    l.itemName = QStringLiteral("Item %1").arg(QString::fromLatin1(itemId));
    l.itemNamewithtAR = QStringLiteral("صنف");
    l.unit = QStringLiteral("Piece");
    l.itemNameUnittAR = QStringLiteral("حبة");
    l.groupId = QStringLiteral("G4");
    l.itemPrice = QString::fromLatin1(price);
    l.purchaseCount = QStringLiteral("2");
    l.taxDetails = QList<TaxCategories>();
    l.taxAmount = 0.0;
    l.totalAmount = l.itemPrice->toDouble() * 2;
    l.itemNotes = QList<AdditionalNotes>();
    return l;
}

inline double quantityOf(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}

// What the boxes hold, checked whole; the problems found, one a line.
inline QStringList halfSteps(const QString& user, const QStringList& reported) {
    QStringList problems;
    const auto orders = boxValues<OrderInitResponseModel>(SalesBoxes::orders(user));
    const auto requests = boxValues<OrderInitRequestModel>(SalesBoxes::orderRequests(user));
    const auto results = boxValues<PaymentResponseModel>(SalesBoxes::paymentResults());
    const auto payRequests = boxValues<PaymentRequestModel>(SalesBoxes::paymentRequests(user));
    const auto returns = boxValues<ReturnRequestModel>(SalesBoxes::returns(user));
    if (runTask(SalesBoxes::open(SalesBoxes::saleSteps()))->isNotEmpty()) problems << "an intent is left";

    std::map<QString, int> requestsOf, ordersOf, resultsOf, payRequestsOf;
    for (const auto& r : requests)
        ++requestsOf[r.displayOrderId.value_or(QString())];
    for (const auto& o : orders)
        ++ordersOf[o.displayOrderId.value_or(QString())];
    for (const auto& r : results)
        ++resultsOf[r.txnRefNo.value_or(QString())];
    for (const auto& r : payRequests)
        ++payRequestsOf[r.txnRefNo.value_or(QString())];

    for (const auto& o : orders) {
        const QString id = o.displayOrderId.value_or(QString());
        if (requestsOf[id] != 1)
            problems << "order " + id + " has " + QString::number(requestsOf[id]) + " requests";
        const bool paid = o.paymentComplete.value_or(false) || o.paymentStatus == QLatin1String("P");
        const int paidBy = resultsOf[o.orderId.value_or(QString())];
        if (paid != (paidBy == 1) || paidBy > 1)
            problems << "order " + id + (paid ? " paid" : " unpaid") + " with " + QString::number(paidBy) +
                            " results";
        for (const OrderItems& line : o.orderItemList.value_or(QList<OrderItems>())) {
            double returned = 0.0;
            for (const auto& r : returns)
                if (r.displayOrderId == id)
                    for (const Items& item : r.items.value_or(QList<Items>()))
                        if (item.offlineOrderItemId == line.offlineOrderItemId)
                            returned += item.returnQty.value_or(QStringLiteral("0")).toDouble();
            if (quantityOf(line.returnedQty) != returned)
                problems << "order " + id + " line returned " +
                                QString::number(quantityOf(line.returnedQty)) + " by returns of " +
                                QString::number(returned);
        }
    }
    for (const auto& [id, n] : requestsOf)
        if (ordersOf[id] != 1) problems << "request " + id + " without its order";
    for (const auto& [id, n] : resultsOf)
        if (payRequestsOf[id] != n)
            problems << "payment " + id + " with " + QString::number(payRequestsOf[id]) + " requests";
    for (const auto& [id, n] : payRequestsOf)
        if (resultsOf[id] != n) problems << "payment request " + id + " without its result";
    for (const auto& r : returns) {
        const QString id = r.displayOrderId.value_or(QString());
        if (ordersOf[id] != 1) problems << "return " + r.returnId.value_or(QString()) + " without its order";
    }

    for (const QString& line : reported) {
        const QString kind = line.section(QLatin1Char(' '), 0, 0), id = line.section(QLatin1Char(' '), 1);
        const bool found = (kind == "order" && ordersOf[id] == 1) || (kind == "pay" && resultsOf[id] == 1) ||
                           (kind == "return" && std::any_of(returns.begin(), returns.end(),
                                                            [&](const auto& r) { return r.returnId == id; }));
        if (!found) problems << "reported " + line + " is gone";
    }
    return problems;
}

} // namespace whole_sales

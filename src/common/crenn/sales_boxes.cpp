#include "common/crenn/sales_boxes.h"

bool SalesBoxes::holdsSales(const QString& name) {
    const QString lower = name.toLower();
    if (lower == paymentResults() || lower == saleSteps()) return true;
    // A user's box: the kind's name followed by the user id. "orderinit_req"
    // starts with "orderinit" and is one of them too.
    for (const QString& kind : {orders(QString()), paymentRequests(QString()), returns(QString())})
        if (lower.startsWith(kind)) return true;
    return false;
}

#pragma once

#include "platform/controller.h"

#include <QImage>
#include <QList>
#include <QString>
#include <qcorotask.h>

// Filled by the sales engine subsystem.
class SalesController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // An "ORDER-INIT" or "COUNTER_ORD" message text: marks its table occupied
    // or free; the sales engine fills it in.
    virtual QCoro::Task<> updateTableListSocket(QString text) {
        Q_UNUSED(text);
        co_return;
    }

    // Starts a new counter order; the sales engine fills it in.
    virtual QCoro::Task<> salesInitialization() { co_return; }
    // Loads the catalogue of the open day; the sales engine fills it in.
    virtual QCoro::Task<> fetchProductItems() { co_return; }

    // The translation key of the chosen order-type tab.
    QString salesTypeLabel = QStringLiteral("");
    // A table reservation handed to sales: its id and order type ("" none).
    QString reservationOrderId = QStringLiteral("");
    QString reservationDeliveryType = QStringLiteral("");
    // Captured receipt item pages; the system printer appends them to a print.
    QList<QImage> receiptPageImages;
};

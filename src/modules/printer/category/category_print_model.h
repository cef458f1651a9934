#pragma once

#include "modules/sales/models/order_items.h"
#include "utils/inline_optional.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ScreenshotController;
struct ReceiptData;

// One kitchen ticket: the lines of an order routed to one printer (address and
// port), with the printer's type and paper width as its first record gave them.
struct CategoryPrintModel {
    // A network printer's IP address, or a system printer's name ("WMP");
    // with the port, the key that groups lines into tickets.
    OptText printerIp;
    // "NP", "WMP", "SP", "IM", "BP" or another code.
    OptText printerType;
    // The TCP port as the record holds it; empty when it has none.
    QString printerPort;
    QList<OrderItems> items;
    // "370", "340" or "240".
    QString paperWidth;
    // The capture region of this ticket's order-time view, made with the ticket.
    std::shared_ptr<ScreenshotController> captureController;
    // The order the lines were routed for, as the till held it then: the
    // ticket is laid out with it whatever order the till shows when it prints.
    std::shared_ptr<const ReceiptData> order;

    CategoryPrintModel(QList<OrderItems> items, QString paperWidth, OptText printerIp,
                       QString printerPort, OptText printerType);
};

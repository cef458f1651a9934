#pragma once

#include "modules/printer/category/category_print_model.h"
#include "platform/escpos/escpos_types.h"
#include "platform/escpos/network_printer.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <chrono>
#include <qcorotask.h>

// How one captured kitchen ticket is printed.
struct KitchenTicketPrint {
    // Copies of the ticket; nothing is printed for 0 or less.
    int copies = 1;
    // The printing controller's paper width: the system printer's page is
    // 212.4 points wide from 370, else 140.4.
    int pagePaperWidth = 370;
    CapabilityProfile profile = CapabilityProfile::defaultProfile();
    // A network printer's connection closes this long after the last cut.
    std::chrono::milliseconds closeDelay{300};
};

// Prints the captured ticket on its own printer, by its type: "NP" the
// column-mode image, a feed and the cut per copy over one connection; "WMP"
// one PDF page per copy on the system printer named by the address; "SP" the
// Sunmi service; "BP" nothing; "IM" and any other code once through the
// native helper channel. The image goes to the encoders as it was rendered;
// only the Sunmi and helper paths, which take image bytes, get it as PNG. The
// outcome names the reason of a failure for the console.
QCoro::Task<PrintResult> printCategoryTicket(QImage image, CategoryPrintModel ticket, KitchenTicketPrint how);
// The same, with a failure written on the console: what the ticket jobs run
// without anyone waiting for them. The lines of a ticket that printed count
// as sent to its printer (kitchen_sent_lines); those of one that failed do not.
QCoro::Task<> printCategoryTicketLogged(QImage image, CategoryPrintModel ticket, KitchenTicketPrint how);

// The ESC/POS bytes of one copy: the image in column mode, ESC d 1, five line
// feeds and the full cut.
QByteArray kitchenTicketCopyBytes(const EscPosGenerator& generator, const QImage& image);

// The system printer's page of a ticket, in points, and where the image lies
// on it: scaled to fit a column that keeps 10 points free on its right, the
// whole centred on the page.
QSizeF kitchenTicketPageSize(int paperWidth);
QRectF kitchenTicketImageRect(const QSizeF& page, const QSizeF& image);

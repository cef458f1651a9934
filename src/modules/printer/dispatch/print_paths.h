#pragma once

// The per-type print paths that both the one-copy dispatch of the common
// controller and the receipt after a payment use. The caller decides what a
// printout holds (which parts, barcode, QR code, copies); a path only sends it.

#include "platform/escpos/escpos_types.h"
#include "platform/escpos/network_printer.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>
#include <qcorotask.h>

struct PdfReceipt;

// One printout as the paths send it. A null image or empty bytes is left out.
// The images go to the raster path, the bytes to the Sunmi and helper paths.
struct PrintParts {
    QImage logo;
    QByteArray logoJpeg;
    QImage title;
    QByteArray titleBytes;
    // The display order id under a Code 128 symbol; none: no barcode.
    std::optional<QString> barcode;
    QImage body;
    QByteArray bodyBytes;
    QList<QImage> pages;
    QList<QByteArray> pageBytes;
    QImage amounts;
    QByteArray amountBytes;
    QImage payment;
    QByteArray paymentBytes;
    // The e-invoice QR text; none: no QR code.
    std::optional<QString> qrText;
    int copies = 1;
};

namespace print_paths {

// The Sunmi printer service, every copy in its own transaction. The logo goes
// as raw raster bytes at the paper size. False when the service did not bind
// (nothing printed) or a step failed (the rest skipped).
QCoro::Task<bool> sunmi(PrintParts parts, PaperSize paper, std::optional<CapabilityProfile> profile, int barWidth);

// The native helper channel, every copy in turn; format is the paper format
// value (1, or 0 for narrow paper). False when a call failed.
QCoro::Task<bool> helper(PrintParts parts, int format);

// The ESC/POS job of one copy as the generator of the printer writes it.
QByteArray networkJob(const PrintParts& parts, const NetworkPrinter& printer);

// Connects the printer to host at port, sends every copy
// over that one connection and closes it after closeDelay. False when the
// printer cannot be reached or took no job. The printer is not deleted here.
QCoro::Task<bool> network(QPointer<NetworkPrinter> printer, PrintParts parts, QString host, QString port,
                          std::chrono::milliseconds closeDelay);
// The same, giving why it failed.
QCoro::Task<PrintResult> networkResult(QPointer<NetworkPrinter> printer, PrintParts parts, QString host,
                                       QString port, std::chrono::milliseconds closeDelay);

// Prints the document on the system printer of that name, one job named
// docName per copy. False when no such printer is installed or it refused.
bool system(const PdfReceipt& document, const QString& printerName, const QString& docName, int copies = 1);

// Prints the draft page (HTML, its script not run) on the system printer of
// that name. False when there is no such printer or it refused the page.
bool draftPage(const QString& html, const QString& printerName);

// The failed toast; an empty title key shows no title.
void failedToast(const QString& titleKey, const QString& textKey);

} // namespace print_paths

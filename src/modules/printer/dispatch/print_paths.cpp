/*
 * Sends one prepared printout to the kind of printer the caller has chosen. The Sunmi and helper
 * paths await one device call after another, and the first failed call ends the remaining copies.
 * The network path first builds the whole job as one byte array and sends that once per copy,
 * while the system paths paint through QPrinter. Failures come back in the return value; the
 * message on screen is a separate call, failedToast.
 */
#include "modules/printer/dispatch/print_paths.h"

#include "modules/printer/dispatch/print_pdf.h"
#include "platform/device_channels/native_helper_channel.h"
#include "platform/device_channels/sunmi_printer_service.h"
#include "platform/escpos/network_printer.h"
#include "platform/feedback.h"
#include "platform/translator.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <stdexcept>

namespace {

// Turns a failed channel reply into an exception, so a run of awaited calls needs no check after
// each one and the catch block of sunmi or helper ends the print.
void step(const ChannelResult& r) {
    if (!r.ok) throw std::runtime_error(r.error.toStdString());
}

} // namespace

namespace print_paths {

// The parts are taken by value because the coroutine outlives the call at its first suspension,
// when a reference could already dangle.
QCoro::Task<bool> sunmi(PrintParts parts, PaperSize paper, std::optional<CapabilityProfile> profile, int barWidth) {
    SunmiPrinterService* s = SunmiPrinterService::instance();
    if (!co_await s->bind()) {
        qWarning("Print: the Sunmi printer service did not bind");
        co_return false;
    }
    try {
        for (int copy = 0; copy < parts.copies; ++copy) {
            step(co_await s->initPrinter());
            step(co_await s->enterTransaction());
            step(co_await s->setAlignment(SunmiPrinterService::Alignment::Center));
            if (!parts.logo.isNull()) {
                // The logo is a decoded image, so it is turned into raster bytes here; the other
                // strips arrive encoded and go through printImage.
                const EscPosGenerator generator(paper, profile.value_or(CapabilityProfile::defaultProfile()));
                step(co_await s->printRaw(generator.imageRaster(parts.logo)));
            }
            if (!parts.titleBytes.isEmpty()) step(co_await s->printImage(parts.titleBytes));
            if (parts.barcode) step(co_await s->printBarcode(*parts.barcode, 8, 2, barWidth, 75));
            // Paper order: body, pages, amounts, payment. With two pages and no payment the list
            // holds five entries, and the empty last one is skipped below.
            QList<QByteArray> strips{parts.bodyBytes};
            strips += parts.pageBytes;
            strips << parts.amountBytes << parts.paymentBytes;
            for (const QByteArray& strip : strips)
                if (!strip.isEmpty()) step(co_await s->printImage(strip));
            if (parts.qrText) step(co_await s->printQrCode(*parts.qrText, 5, 3));
            step(co_await s->lineWrap(5));
            step(co_await s->commitTransaction());
            step(co_await s->cutPaper());
            step(co_await s->exitTransaction());
        }
    } catch (const std::exception& e) {
        qWarning("Print: the Sunmi printer stopped: %s", e.what());
        co_return false;
    }
    co_return true;
}

// False does not mean that nothing was printed: if getStatus fails on the second of three copies,
// the first is already out.
QCoro::Task<bool> helper(PrintParts parts, int format) {
    NativeHelperChannel* h = NativeHelperChannel::instance();
    try {
        for (int copy = 0; copy < parts.copies; ++copy) {
            step(co_await h->sdkInit());
            step(co_await h->getStatus());
            if (!parts.logoJpeg.isEmpty()) step(co_await h->printBitmap(parts.logoJpeg, format));
            if (!parts.titleBytes.isEmpty()) step(co_await h->printBitmap(parts.titleBytes, format));
            // Only this path puts a prefix before the id; the Sunmi and network paths pass it
            // unchanged.
            if (parts.barcode) step(co_await h->barcode(QStringLiteral("{A") + *parts.barcode, format));
            QList<QByteArray> strips{parts.bodyBytes};
            strips += parts.pageBytes;
            strips << parts.amountBytes << parts.paymentBytes;
            for (const QByteArray& strip : strips)
                if (!strip.isEmpty()) step(co_await h->printBitmap(strip, format));
            if (parts.qrText) step(co_await h->qrcode(*parts.qrText, format));
            step(co_await h->paperCut());
        }
    } catch (const std::exception& e) {
        qWarning("Print: the device printer stopped: %s", e.what());
        co_return false;
    }
    co_return true;
}

// Only builds bytes and sends nothing. It ignores parts.copies, which networkResult applies by
// sending the same job repeatedly.
QByteArray networkJob(const PrintParts& parts, const NetworkPrinter& printer) {
    const EscPosGenerator& g = printer.generator();
    QByteArray bytes;
    auto raster = [&](const QImage& image) {
        if (!image.isNull()) bytes += g.imageRaster(image);
    };
    raster(parts.logo);
    raster(parts.title);
    if (parts.barcode) bytes += g.barcode128(*parts.barcode);
    raster(parts.body);
    for (const QImage& page : parts.pages) raster(page);
    raster(parts.amounts);
    raster(parts.payment);
    if (parts.qrText) bytes += g.qrcode(*parts.qrText, 6);
    bytes += g.feed(1);
    // The blank lines must precede the cut so that it falls below the last printed strip.
    bytes += g.emptyLines(5);
    bytes += g.cut();
    return bytes;
}

// Reduces the result of networkResult to its ok flag; the reason is dropped here.
QCoro::Task<bool> network(QPointer<NetworkPrinter> printer, PrintParts parts, QString host, QString port,
                          std::chrono::milliseconds closeDelay) {
    const PrintResult result = co_await networkResult(std::move(printer), std::move(parts), std::move(host),
                                                      std::move(port), closeDelay);
    co_return result.ok;
}

QCoro::Task<PrintResult> networkResult(QPointer<NetworkPrinter> printer, PrintParts parts, QString host,
                                       QString port, std::chrono::milliseconds closeDelay) {
    // Returned whenever the QPointer has become null. The printer object can be deleted while an
    // await is pending, so the pointer is tested again after connect and after each send.
    const PrintResult ended = PrintResult::failure(QStringLiteral("The print job ended"));
    if (!printer) co_return ended;
    const PrintResult reached = co_await printer->connect(host, port);
    if (!printer) co_return ended;
    if (!reached.ok) {
        qWarning("Print: the network printer cannot be reached: %s", qPrintable(reached.error));
        co_return reached;
    }
    // Built once, after connecting, and reused, so every copy starts with the cancelKanji bytes.
    const QByteArray job = printer->generator().cancelKanji() + networkJob(parts, *printer);
    PrintResult result = PrintResult::success();
    // A failed send clears result.ok and stops the loop, so later copies are not tried.
    for (int copy = 0; copy < parts.copies && result.ok; ++copy) {
        result = co_await printer->send(job);
        if (!printer) co_return ended;
        if (!result.ok) qWarning("Print: the network printer took no job: %s", qPrintable(result.error));
    }
    // The delay applies only after success; after a failed send the connection is closed without
    // waiting.
    co_await printer->disconnect(result.ok ? closeDelay : std::chrono::milliseconds(0));
    co_return result;
}

bool system(const PdfReceipt& document, const QString& printerName, const QString& docName, int copies) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        qWarning("Print: no system printer named \"%s\"", qPrintable(printerName));
        return false;
    }
    for (int copy = 0; copy < copies; ++copy) {
        // A new QPrinter per copy gives each its own print job, so a refusal on the second copy
        // leaves the first one queued.
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(docName);
        // Keeps the painter's origin at the corner inside the margins, which print_pdf::paint
        // relies on for its coordinates.
        printer.setFullPage(false);
        if (!print_pdf::paint(printer, document)) {
            qWarning("Print: the system printer \"%s\" refused the document", qPrintable(printerName));
            return false;
        }
    }
    return true;
}

bool draftPage(const QString& html, const QString& printerName) {
    // An empty name gives a null info directly and takes the same failure exit as an unknown
    // printer.
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        qWarning("Print: no system printer named \"%s\" for the draft page", qPrintable(printerName));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("doc"));
    // The rich-text engine lays the page out; it runs no script.
    QTextDocument page;
    page.setHtml(html);
    page.print(&printer);
    // QTextDocument::print returns nothing, so a refusal can only be read from the printer's state
    // afterwards.
    if (printer.printerState() == QPrinter::Error) {
        qWarning("Print: the system printer \"%s\" refused the draft page", qPrintable(printerName));
        return false;
    }
    return true;
}

// Takes translation keys, not finished text. Without a Feedback instance nothing is shown.
void failedToast(const QString& titleKey, const QString& textKey) {
    if (Feedback* f = Feedback::instance()) {
        OkToast t;
        t.text = trKey(textKey);
        t.title = titleKey.isEmpty() ? QString() : trKey(titleKey);
        t.type = ToastType::FAILED;
        f->showOKtoast(t);
    }
}

} // namespace print_paths

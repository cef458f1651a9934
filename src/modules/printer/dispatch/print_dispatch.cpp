// CommonController::printImage: one copy of a captured document on the
// default printer, by the printer's type.

#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/printer/dispatch/print_pdf.h"
#include "modules/printer/model/printer_model.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/device_channels/native_helper_channel.h"
#include "platform/device_channels/sunmi_printer_service.h"
#include "platform/escpos/network_printer.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <chrono>

namespace {

// What the dispatch reads of the order, the merchant and the sales engine.
struct PrintContext {
    QString displayOrderId;
    bool paid = false;
    // The order's e-invoice QR text when the order has payment details.
    std::optional<QString> qrText;
    bool showLogo = false;
    bool showBarcode = false;
    bool isInvoiceList = false;
    QList<QImage> pageImages;
    QList<QByteArray> pageBytes;
};

QImage given(const std::optional<QImage>& image) { return image.value_or(QImage()); }
QByteArray given(const std::optional<QByteArray>& bytes) { return bytes.value_or(QByteArray()); }

PrintContext contextOf(const PrintImageJob& job) {
    PrintContext c;
    std::optional<OrderInitResponseModel> order;
    SalesController* sales = registered<SalesController>();
    if (job.isLiveOrder) {
        if (LiveOrderController* live = registered<LiveOrderController>()) order = live->orderInitResponse.data;
    } else if (sales) {
        order = sales->orderResponse.data;
    }
    if (order) {
        c.displayOrderId = order->displayOrderId.value_or(QString());
        // A credit note or a day-close report has no payment status.
        const std::optional<QString> status =
            job.isReturn || job.isTerminal ? std::nullopt : order->paymentStatus;
        c.paid = status.value_or(QString()) != QLatin1String("A");
        if (order->paymentDetails) c.qrText = order->paymentDetails->zakQrStr.value_or(QString());
    }
    if (AuthController* auth = registered<AuthController>()) {
        const Setting setting = auth->merchantDetailsModel.setting.value_or(Setting());
        c.showLogo = setting.posPrintShowLogo.value_or(QString()) == QLatin1String("A");
        c.showBarcode = setting.posPrintShowBarCode.value_or(QString()) == QLatin1String("A");
    }
    if (sales) {
        c.isInvoiceList = sales->invoiceListMode;
        // The item pages belong to the sales receipt only.
        if (!job.isReturn && !job.isTerminal) {
            c.pageImages = sales->receiptPageImages;
            c.pageBytes = sales->receiptPageBytes;
        }
    }
    return c;
}

// The QR code a document carries: only a paid sales receipt, never a credit
// note or a day-close report.
std::optional<QString> receiptQr(const PrintImageJob& job, const PrintContext& c, bool needsInvoiceList) {
    if (job.isTerminal || job.isReturn || !c.paid) return std::nullopt;
    if (needsInvoiceList && !job.isLiveOrder && !c.isInvoiceList) return std::nullopt;
    return c.qrText;
}

bool barcodeDue(const PrintImageJob& job, const PrintContext& c) {
    return !job.isTerminal && !job.isReturn && c.showBarcode;
}

void toast(const QString& titleKey, const QString& textKey) {
    if (Feedback* f = Feedback::instance()) {
        OkToast t;
        t.text = trKey(textKey);
        t.title = titleKey.isEmpty() ? QString() : trKey(titleKey);
        t.type = ToastType::FAILED;
        f->showOKtoast(t);
    }
}

// The body's bytes for the device paths: a document given only as an image
// (a credit note) is sent as its PNG.
QByteArray bodyBytes(const PrintImageJob& job) {
    const QByteArray bytes = given(job.image2forSunmi);
    return bytes.isEmpty() ? captured_image::png(given(job.image)) : bytes;
}

QCoro::Task<bool> printSunmi(const PrintImageJob& job, const PrintContext& c, const CommonController& common) {
    SunmiPrinterService* s = SunmiPrinterService::instance();
    if (!co_await s->bind()) {
        qWarning("Print: the Sunmi printer service did not bind");
        co_return true;
    }
    auto step = [](ChannelResult r) {
        if (!r.ok) throw std::runtime_error(r.error.toStdString());
    };
    try {
        step(co_await s->initPrinter());
        step(co_await s->enterTransaction());
        step(co_await s->setAlignment(SunmiPrinterService::Alignment::Center));
        const QByteArray title = given(job.image1forSunmi);
        if (!title.isEmpty()) {
            if (c.showLogo && !common.logoImage.isNull()) {
                const EscPosGenerator generator(common.paperSize,
                                                common.profile.value_or(CapabilityProfile::defaultProfile()));
                step(co_await s->printRaw(generator.imageRaster(common.logoImage)));
            }
            step(co_await s->printImage(title));
        }
        if (barcodeDue(job, c)) step(co_await s->printBarcode(c.displayOrderId, 8, 2, 3, 75));
        const QByteArray body = bodyBytes(job);
        if (!body.isEmpty()) step(co_await s->printImage(body));
        for (const QByteArray& page : c.pageBytes)
            if (!page.isEmpty()) step(co_await s->printImage(page));
        const QByteArray amounts = given(job.amountSunmi);
        if (!title.isEmpty() && !amounts.isEmpty()) step(co_await s->printImage(amounts));
        const QByteArray payment = given(job.paymentsectionSunmi);
        if (!payment.isEmpty()) {
            step(co_await s->printImage(payment));
            if (const std::optional<QString> qr = receiptQr(job, c, false)) step(co_await s->printQrCode(*qr, 5, 3));
        }
        step(co_await s->lineWrap(5));
        step(co_await s->commitTransaction());
        step(co_await s->cutPaper());
        step(co_await s->exitTransaction());
    } catch (const std::exception& e) {
        qWarning("Print: the Sunmi printer stopped: %s", e.what());
    }
    co_return true;
}

// False when the helper failed: the cashier is told.
QCoro::Task<bool> printHelper(const PrintImageJob& job, const PrintContext& c, const CommonController& common) {
    NativeHelperChannel* h = NativeHelperChannel::instance();
    const int format = common.paperWidth == 320 ? 0 : 1;
    auto step = [](ChannelResult r) {
        if (!r.ok) throw std::runtime_error(r.error.toStdString());
    };
    try {
        step(co_await h->sdkInit());
        step(co_await h->getStatus());
        if (c.showLogo && !common.logoJpeg.isEmpty()) step(co_await h->printBitmap(common.logoJpeg, format));
        QList<QByteArray> parts{given(job.image1forSunmi), bodyBytes(job)};
        parts += c.pageBytes;
        parts << given(job.amountSunmi);
        for (const QByteArray& part : parts)
            if (!part.isEmpty()) step(co_await h->printBitmap(part, format));
        step(co_await h->paperCut());
    } catch (const std::exception& e) {
        qWarning("Print: the device printer stopped: %s", e.what());
        co_return false;
    }
    co_return true;
}

QByteArray networkJob(const PrintImageJob& job, const PrintContext& c, const CommonController& common,
                      const EscPosGenerator& g) {
    QByteArray bytes;
    auto raster = [&](const QImage& image) {
        if (!image.isNull()) bytes += g.imageRaster(image);
    };
    const QImage title = given(job.image1);
    if (!title.isNull()) {
        if (c.showLogo) raster(common.logoImage);
        raster(title);
    }
    if (barcodeDue(job, c)) bytes += g.barcode128(c.displayOrderId);
    raster(given(job.image));
    for (const QImage& page : c.pageImages) raster(page);
    if (!title.isNull()) raster(given(job.amountSectionWindows));
    raster(given(job.paymentSection));
    if (const std::optional<QString> qr = receiptQr(job, c, true)) bytes += g.qrcode(*qr, 6);
    bytes += g.feed(1);
    bytes += g.emptyLines(5);
    bytes += g.cut();
    return bytes;
}

// False when the printer could not be reached.
QCoro::Task<bool> printNetwork(CommonController& common, const PrintImageJob& job, const PrintContext& c,
                               const Json& record) {
    common.update({QStringLiteral("payment-screen")});
    QPointer<CommonController> self(&common);
    // Each job has its own connection and closes only that one.
    QPointer<NetworkPrinter> printer(new NetworkPrinter(
        common.paperSize, common.profile.value_or(CapabilityProfile::defaultProfile()), &common));
    common.networkPrinter = printer;
    const int closeDelay = common.networkCloseDelayMs;
    const PrintResult connected =
        co_await printer->connect(printer_list::text(record, "printerIp"), printer_list::text(record, "printerPort"));
    if (!self || !printer) co_return true;
    bool ok = connected.ok;
    if (ok) {
        const QByteArray bytes = printer->generator().cancelKanji() + networkJob(job, c, common, printer->generator());
        const PrintResult sent = co_await printer->send(bytes);
        if (!self || !printer) co_return true;
        if (!sent.ok) qWarning("Print: the network printer took no job: %s", qPrintable(sent.error));
        ok = sent.ok;
        co_await printer->disconnect(std::chrono::milliseconds(ok ? closeDelay : 0));
    } else {
        qWarning("Print: the network printer cannot be reached: %s", qPrintable(connected.error));
    }
    if (printer) printer->deleteLater();
    co_return ok;
}

// False when the named printer is not installed or refused the document.
bool printSystem(const PrintImageJob& job, const PrintContext& c, const CommonController& common,
                 const Json& record) {
    const QString name = printer_list::text(record, "printerIp");
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        qWarning("Print: no system printer named \"%s\"", qPrintable(name));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Document"));
    printer.setFullPage(false);
    PdfReceipt r;
    r.pageWidth = common.paperWidth >= 370 ? print_pdf::kWideWidth : print_pdf::kNarrowWidth;
    r.title = given(job.image1);
    if (c.showLogo) r.logo = r.title.isNull() ? QImage() : common.logoImage;
    if (barcodeDue(job, c)) r.barcode = c.displayOrderId;
    r.body = given(job.image);
    r.pages = c.pageImages;
    r.amounts = given(job.amountSectionWindows);
    r.payment = given(job.paymentSection);
    r.qrText = receiptQr(job, c, false);
    if (!print_pdf::paint(printer, r)) {
        qWarning("Print: the system printer \"%s\" refused the document", qPrintable(name));
        return false;
    }
    return true;
}

} // namespace

QCoro::Task<> CommonController::printImage(PrintImageJob job) {
    QPointer<CommonController> self(this);
    auto finish = [this] {
        isPrinting = false;
        update({QStringLiteral("print-load")});
    };
    try {
        ensureRegistered<HomeController>();
        if (!defaultPrinter) co_await loadDefaultPrinter();
        if (!self) co_return;
        const PrinterRecordPtr record = defaultPrinter;
        if (!record) {
            toast(QStringLiteral("error_label"), QStringLiteral("default_printer_not_added_label"));
            finish();
            co_return;
        }
        const PrintContext context = contextOf(job);
        const QString type = printer_list::text(*record, "printerType");
        bool reached = true;
        if (type == QLatin1String("NP")) {
            reached = co_await printNetwork(*this, job, context, *record);
        } else if (type == QLatin1String("WMP")) {
            reached = printSystem(job, context, *this, *record);
        } else if (type == QLatin1String("SP")) {
            reached = co_await printSunmi(job, context, *this);
        } else if (type == QLatin1String("BP")) {
            // Nothing is sent to a Bluetooth printer.
            qWarning("Print: a Bluetooth printer takes no print here");
        } else {
            reached = co_await printHelper(job, context, *this);
        }
        if (!self) co_return;
        finish();
        if (!reached) toast(QString(), QStringLiteral("failed_label"));
    } catch (const std::exception& e) {
        qWarning("Print: the print stopped: %s", e.what());
        if (self) finish();
    }
}

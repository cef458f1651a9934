// CommonController::printImage: one copy of a captured document on the
// default printer, by the printer's type.

#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/printer/dispatch/print_paths.h"
#include "modules/printer/dispatch/print_pdf.h"
#include "modules/printer/receipt/html/draft_print.h"
#include "modules/printer/model/printer_model.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/escpos/network_printer.h"
#include "platform/registry.h"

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

// The body's bytes for the device paths: a document given only as an image
// (a credit note) is sent as its PNG.
QByteArray bodyBytes(const PrintImageJob& job) {
    const QByteArray bytes = given(job.image2forSunmi);
    return bytes.isEmpty() ? captured_image::png(given(job.image)) : bytes;
}

// The parts every path shares: a title brings the logo and the amounts.
PrintParts partsOf(const PrintImageJob& job, const PrintContext& c) {
    PrintParts p;
    p.title = given(job.image1);
    p.titleBytes = given(job.image1forSunmi);
    if (barcodeDue(job, c)) p.barcode = c.displayOrderId;
    p.body = given(job.image);
    p.bodyBytes = bodyBytes(job);
    p.pages = c.pageImages;
    p.pageBytes = c.pageBytes;
    p.amounts = p.title.isNull() ? QImage() : given(job.amountSectionWindows);
    p.amountBytes = p.titleBytes.isEmpty() ? QByteArray() : given(job.amountSunmi);
    p.payment = given(job.paymentSection);
    p.paymentBytes = given(job.paymentsectionSunmi);
    return p;
}

QCoro::Task<bool> printSunmi(const PrintImageJob& job, const PrintContext& c, const CommonController& common) {
    PrintParts p = partsOf(job, c);
    if (c.showLogo && !p.titleBytes.isEmpty()) p.logo = common.logoImage;
    if (!p.paymentBytes.isEmpty()) p.qrText = receiptQr(job, c, false);
    // A Sunmi error ends the print without a message.
    co_await print_paths::sunmi(p, common.paperSize, common.profile, 3);
    co_return true;
}

// False when the helper failed: the cashier is told.
QCoro::Task<bool> printHelper(const PrintImageJob& job, const PrintContext& c, const CommonController& common) {
    PrintParts p = partsOf(job, c);
    // No barcode, QR code or payment strip on this path.
    p.barcode.reset();
    p.paymentBytes.clear();
    p.amountBytes = given(job.amountSunmi);
    if (c.showLogo) p.logoJpeg = common.logoJpeg;
    co_return co_await print_paths::helper(p, common.paperWidth == 320 ? 0 : 1);
}

// False when the printer could not be reached.
QCoro::Task<bool> printNetwork(CommonController& common, const PrintImageJob& job, const PrintContext& c,
                               const Json& record) {
    common.update({QStringLiteral("payment-screen")});
    QPointer<CommonController> self(&common);
    PrintParts p = partsOf(job, c);
    if (c.showLogo && !p.title.isNull()) p.logo = common.logoImage;
    p.qrText = receiptQr(job, c, true);
    // Each job has its own connection and closes only that one.
    QPointer<NetworkPrinter> printer(new NetworkPrinter(
        common.paperSize, common.profile.value_or(CapabilityProfile::defaultProfile()), &common));
    common.networkPrinter = printer;
    const bool ok = co_await print_paths::network(printer, p, printer_list::text(record, "printerIp"),
                                                  printer_list::text(record, "printerPort"),
                                                  std::chrono::milliseconds(common.networkCloseDelayMs));
    if (!self) co_return true;
    if (printer) printer->deleteLater();
    co_return ok;
}

// False when the named printer is not installed or refused the document.
bool printSystem(const PrintImageJob& job, const PrintContext& c, const CommonController& common,
                 const Json& record) {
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
    return print_paths::system(r, printer_list::text(record, "printerIp"), QStringLiteral("Document"));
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
            print_paths::failedToast(QStringLiteral("error_label"), QStringLiteral("default_printer_not_added_label"));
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
        } else if (type == QLatin1String("WEBP")) {
            // The draft page, on the system printer the record names.
            const QString html = co_await createDraftHtml();
            if (!self) co_return;
            reached = print_paths::draftPage(html, printer_list::text(*record, "printerName"));
        } else if (type == QLatin1String("BP")) {
            // Nothing is sent to a Bluetooth printer.
            qWarning("Print: a Bluetooth printer takes no print here");
        } else {
            reached = co_await printHelper(job, context, *this);
        }
        if (!self) co_return;
        finish();
        if (!reached) print_paths::failedToast(QString(), QStringLiteral("failed_label"));
    } catch (const std::exception& e) {
        qWarning("Print: the print stopped: %s", e.what());
        if (self) finish();
    }
}

// The receipt after a payment: the payment strip captured from the success
// dialog, then the paid receipt printed in the merchant's number of copies.

#include "modules/payment/controllers/payment_controller.h"

#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/printer/dispatch/print_paths.h"
#include "modules/printer/dispatch/print_pdf.h"
#include "modules/printer/model/printer_model.h"
#include "modules/printer/receipt/html/draft_print.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/escpos/network_printer.h"
#include "platform/registry.h"

#include <qcorosignal.h>
#include <algorithm>

namespace {

// Two coroutines work in turn. The first captures the payment strip, renewing the order's amounts
// strip beforehand when the success dialog shows it, and leaves the PNG in receiptImage. It then
// detaches the second, which waits for the order's own captures, gathers every strip into one
// PrintParts and picks a print path by the default printer's type. Either may outlive the
// controller, so self is tested after an await before members are touched again. Network jobs also
// share isNetworkPrinterBusy and the networkPrinterFreed signal, which make them take turns.
const QString kFailed = QStringLiteral("failed_label");

} // namespace

QCoro::Task<> PaymentController::generateReceipt() {
    QPointer<PaymentController> self(this);
    std::optional<QByteArray> payment;
    try {
        QPointer<SalesController> sales = salesController ? salesController : QPointer(registered<SalesController>());
        // The amounts strip changes with a reduction: capture it again as laid
        // out in the success dialog, its PNG kept as it is.
        if (sales && sales->orderResponse.data && paymentDialogShowsAmounts(*sales->orderResponse.data) &&
            sales->amountCapture) {
            // The local shared pointer keeps the capture object alive through the await, even if
            // the sales controller drops or replaces its own.
            const std::shared_ptr<ScreenshotController> capture = sales->amountCapture;
            const std::optional<QByteArray> amounts = co_await capture->capture(receiptCaptureDelay);
            if (!self) co_return;
            QImage reduced;
            if (amounts) reduced = co_await captured_image::reducedOnWorker(*amounts);
            if (!self) co_return;
            // The sales controller may have gone during the two awaits, so it is tested again. The
            // PNG and its reduced image are replaced together, so both come from the same capture.
            if (amounts && sales) {
                sales->amountBytes = *amounts;
                sales->amountImage = reduced;
            } else {
                qWarning("Receipt: the amounts strip was not captured again; the order's capture is printed");
            }
        }
        const std::shared_ptr<ScreenshotController> capture = paymentScreenshotController;
        payment = co_await capture->capture(receiptCaptureDelay);
        if (!self) co_return;
    } catch (const std::exception& e) {
        qWarning("Receipt: the capture stopped: %s", e.what());
        if (!self) co_return;
        // One try covers both captures, so a failure while renewing the amounts strip also ends
        // here with no payment strip. Falling through instead of returning lets the code below
        // release the dialog's buttons and show the toast.
        payment.reset();
    }
    // The success dialog's buttons come back whatever the capture gave.
    isPrintLoading = false;
    update({QStringLiteral("print-wait")});
    if (!payment || payment->isEmpty()) {
        qWarning("Receipt: the payment strip was not captured; nothing printed");
        print_paths::failedToast(QString(), kFailed);
        co_return;
    }
    // Stored before the print starts, because printRecipt takes the strip from this member and not
    // from a parameter.
    receiptImage = *payment;
    sales_reply::detach(printRecipt(), "the receipt print");
}

// Used for the "WMP" type only. It passes on the decoded images without their encoded bytes; the
// copy count is not part of the result, and the caller hands it over separately.
PdfReceipt PaymentController::getpdfWidgetList(const PrintParts& parts) {
    PdfReceipt r;
    r.pageWidth = print_pdf::kWideWidth;
    r.margins = QMarginsF(3, 3, 3, 5);
    if (!parts.logo.isNull()) r.logo = parts.logo;
    r.logoSize = QSizeF(75, 50);
    r.stripWidth = 190;
    r.title = parts.title;
    r.barcode = parts.barcode;
    r.body = parts.body;
    r.pages = parts.pages;
    r.amounts = parts.amounts;
    r.payment = parts.payment;
    r.qrText = parts.qrText;
    return r;
}

QCoro::Task<> PaymentController::printRecipt() {
    QPointer<PaymentController> self(this);
    // Stays true unless a print path returns false or an exception is caught. The early returns
    // below show their own toast, so they leave it alone.
    bool ok = true;
    try {
        ensureRegistered<HomeController>();
        if (!defaultPrinter) co_await loadCapabiltyProfileAndDefaultPrinter();
        if (!self) co_return;
        // Type, name and address are all read from this one record, even if another default
        // printer is chosen during an await.
        const PrinterRecordPtr record = defaultPrinter;
        if (!record) {
            print_paths::failedToast(QStringLiteral("error_label"), QStringLiteral("default_printer_not_added_label"));
            co_return;
        }
        QPointer<SalesController> sales = salesController ? salesController : QPointer(registered<SalesController>());
        // The order's strips may still be captured beside the payment screen.
        if (sales) {
            co_await sales->capturesDone();
            if (!self) co_return;
        }
        const QByteArray paymentPng = receiptImage.value_or(QByteArray());
        // Title, details and payment strips are required. Logo, barcode, amounts and extra pages
        // are not tested here, so their absence does not stop the print.
        if (!sales || sales->finalTitleImage.isNull() || sales->orderDetailsImage.isNull() || paymentPng.isEmpty()) {
            qWarning("Receipt: the title, details or payment capture is missing; nothing printed");
            print_paths::failedToast(QString(), kFailed);
            co_return;
        }
        AuthController* auth = authController ? authController.data() : registered<AuthController>();
        const Setting setting = auth ? auth->merchantDetailsModel.setting.value_or(Setting()) : Setting();
        // Only the exact text "A" switches the logo on; an unset value becomes an empty string and
        // counts as off. The barcode follows the same rule.
        const bool showLogo = setting.posPrintShowLogo.value_or(QString()) == QLatin1String("A");
        const bool showBarcode = setting.posPrintShowBarCode.value_or(QString()) == QLatin1String("A");
        const CommonController* common = registered<CommonController>();

        PrintParts p;
        if (showLogo && common) {
            p.logo = common->logoImage;
            p.logoJpeg = common->logoJpeg;
        }
        // All that is needed from the sales controller is copied before the next await, since it
        // is not tested or read again in this method afterwards.
        p.title = sales->finalTitleImage;
        p.titleBytes = sales->finalTitleBytes;
        if (showBarcode && sales->orderResponse.data)
            p.barcode = sales->orderResponse.data->displayOrderId.value_or(QString());
        p.body = sales->orderDetailsImage;
        p.bodyBytes = sales->orderDetailsBytes;
        p.pages = sales->receiptPageImages;
        p.pageBytes = sales->receiptPageBytes;
        p.amounts = sales->amountImage;
        p.amountBytes = sales->amountBytes;
        // Decoded and reduced on a worker: on the window's thread it held the
        // success dialog's first frame back.
        p.payment = co_await captured_image::reducedOnWorker(paymentPng);
        if (!self) co_return;
        p.paymentBytes = paymentPng;
        // The e-invoice QR code of the payment, whatever its status.
        if (paymentResponse.data) {
            const QString qr = paymentResponse.data->zakQrStr.value_or(QString());
            // An empty text leaves qrText unset, the same as having no payment response.
            if (!qr.isEmpty()) p.qrText = qr;
        }
        // A receipt is printed at least once.
        p.copies = int(std::clamp<long long>(setting.invoicePrintCountInPos.value_or(1), 1, 99));

        const QString type = printer_list::text(*record, "printerType");
        if (type == QLatin1String("WEBP")) {
            const QString html = co_await createDraftHtml();
            if (!self) co_return;
            // The draft is printed from its own HTML; the strips gathered in p are not passed to
            // it.
            ok = print_paths::draftPage(html, printer_list::text(*record, "printerName"));
        } else if (type == QLatin1String("SP")) {
            // The last argument depends on a threshold: a paper width of 370 gives 3, and 369
            // gives 2.
            ok = co_await print_paths::sunmi(p, paperSize, profile, paperWidth >= 370 ? 3 : 2);
        } else if (type == QLatin1String("WMP")) {
            ok = print_paths::system(getpdfWidgetList(p), printer_list::text(*record, "printerName"),
                                     QStringLiteral("doc"), p.copies);
        } else if (type == QLatin1String("BP")) {
            qWarning("Receipt: a Bluetooth printer takes no print here");
        } else if (type == QLatin1String("NP")) {
            update({QStringLiteral("payment-screen")});
            // Set before the printer is built below, which dereferences profile.
            profile = CapabilityProfile::defaultProfile();
            // One job holds the connection at a time: a reprint waits for it.
            while (isNetworkPrinterBusy) {
                // The condition is tested again after each wake-up: one signal can wake several
                // waiting reprints, and the first to go on sets the flag again.
                co_await qCoro(this, &PaymentController::networkPrinterFreed);
                if (!self) co_return;
            }
            // The controller is the printer's parent, so the printer is destroyed with it; the
            // QPointer then reads null instead of dangling.
            QPointer<NetworkPrinter> printer(new NetworkPrinter(paperSize, *profile, this));
            networkPrinter = printer;
            isNetworkPrinterBusy = true;
            // The closing delay grows with the copies: 3 copies still take the short one, 4 take
            // the long one.
            ok = co_await print_paths::network(printer, p, printer_list::text(*record, "printerIp"),
                                               printer_list::text(*record, "printerPort"),
                                               p.copies > 3 ? receiptCloseDelayLong : receiptCloseDelayShort);
            if (!self) co_return;
            if (printer) printer->deleteLater();
            // Cleared before the signal is emitted, otherwise a woken reprint would still find the
            // connection busy and wait again.
            isNetworkPrinterBusy = false;
            emit networkPrinterFreed();
        } else if (type == QLatin1String("IM")) {
            // Only a width of exactly 320 gives 0; any other, such as 370, gives 1.
            ok = co_await print_paths::helper(p, paperWidth == 320 ? 0 : 1);
        } else {
            qWarning("Receipt: no print path for printer type \"%s\"", qPrintable(type));
        }
        if (!self) co_return;
    } catch (const std::exception& e) {
        qWarning("Receipt: the print stopped: %s", e.what());
        if (!self) co_return;
        // An exception is reported like a path that returned false, through the single toast
        // below.
        ok = false;
    }
    if (!ok) print_paths::failedToast(QString(), kFailed);
}

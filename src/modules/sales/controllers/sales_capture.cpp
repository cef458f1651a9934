// The receipt capture: the hidden receipt strips rendered into images after
// their delays, kept as PNG bytes and as the reduced images the raster and PDF
// print paths print.

#include "common/controllers/common_controller.h"
#include "common/services/app_flags.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/model/printer_model.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <qcorosignal.h>
#include <chrono>

namespace {

using std::chrono::milliseconds;

// Starts the task and lets it run on by itself.
void startDetached(QCoro::Task<> task, const char* what) {
    runDetached(std::move(task), QStringLiteral("Receipt capture: ") + QLatin1String(what));
}

QCoro::Task<std::optional<QByteArray>> captureOf(std::shared_ptr<ScreenshotController> controller, int delayMs) {
    if (!controller) co_return std::nullopt;
    co_return co_await controller->capture(milliseconds(delayMs));
}

} // namespace

void SalesController::startCapture(QCoro::Task<> task, const char* what) {
    ++capturesRunning_;
    auto tracked = [](QPointer<SalesController> self, QCoro::Task<> inner) -> QCoro::Task<> {
        // The count drops however the capture ends, a failure included.
        struct Ended {
            QPointer<SalesController> sales;
            ~Ended() {
                if (sales && --sales->capturesRunning_ == 0) emit sales->capturesSettled();
            }
        } ended{self};
        co_await std::move(inner);
    };
    startDetached(tracked(QPointer<SalesController>(this), std::move(task)), what);
}

QCoro::Task<> SalesController::capturesDone() {
    QPointer<SalesController> self(this);
    while (self && capturesRunning_ > 0) co_await qCoro(this, &SalesController::capturesSettled);
}

QCoro::Task<> SalesController::getpaperWidth() {
    QPointer<SalesController> self(this);
    QPointer<HomeController> home = homeController ? homeController : QPointer(ensureRegistered<HomeController>());
    if (!home) co_return;
    const PrinterRecordPtr printer = co_await home->getDefaultPrinter();
    if (!self || !printer) co_return;
    paperWidth = printer_list::paperWidth(*printer);
}

QCoro::Task<> SalesController::callPrintFn() {
    QPointer<SalesController> self(this);
    co_await getpaperWidth();
    if (!self) co_return;
    // Retail stores on the desktop capture their receipt at the pay button;
    // a paid order opened from the invoice list has none, and is captured
    // here for its reprint.
    const bool store = authController && authController->merchantType == QLatin1String("STORE") && !appIsMobile();
    if (store && !invoiceListMode) co_return;
    startCapture(generateTitleSectionImage(), "the title strip");
    startCapture(gernerateImageFromReceipt(false), "the receipt strips");
    if (store) co_return;
    // The kitchen tickets wait and print on their own: the receipt, which
    // waits for the strips above, must not wait for the kitchen.
    runDetached(generatecategory(), QStringLiteral("Kitchen tickets"));
}

QCoro::Task<> SalesController::generateTitleSectionImage() {
    QPointer<SalesController> self(this);
    const int run = ++titleCaptureRun_;
    const std::optional<QByteArray> png = co_await captureOf(titleCapture, titleCaptureDelayMs);
    if (!self || run != titleCaptureRun_) co_return;
    if (!png) {
        qWarning("Receipt capture: the title strip is not laid out");
        co_return;
    }
    const QImage reduced = co_await captured_image::reducedOnWorker(*png);
    if (!self || run != titleCaptureRun_) co_return;
    if (reduced.isNull()) {
        qWarning("Receipt capture: the title strip could not be decoded");
        co_return;
    }
    // The status when the capture is done decides: an order paid during the
    // wait gets the final title.
    const QString status = orderRequest.orderStatus.value_or(QString());
    if (status == QLatin1String(OrderInitRequestModel::kSaveOrder) ||
        status == QLatin1String(OrderInitRequestModel::kAddMore)) {
        draftTitleBytes = *png;
        draftTitleImage = reduced;
    } else {
        finalTitleBytes = *png;
        finalTitleImage = reduced;
    }
}

QCoro::Task<> SalesController::gernerateImageFromReceipt(bool isLiveOrder) {
    QPointer<SalesController> self(this);
    const int run = ++receiptCaptureRun_;
    // A run that cannot capture a strip still ends the wait of the print
    // button: it stays usable and prints what the last good run kept.
    auto fail = [this](const char* what) {
        qWarning("Receipt capture: %s is not laid out; the capture stops", what);
        receiptCapturePending = false;
        update({QStringLiteral("cart-update")});
    };
    auto current = [&] { return self && run == receiptCaptureRun_; };

    // Every conversion of a strip runs on a worker; a newer run started
    // while it ran takes over.
    std::optional<QByteArray> png = co_await captureOf(headerCapture, detailsCaptureDelayMs);
    if (!current()) co_return;
    QImage reduced;
    if (png) reduced = co_await captured_image::reducedOnWorker(*png);
    if (!current()) co_return;
    if (reduced.isNull()) co_return fail("the order-details strip");
    orderDetailsBytes = *png;
    orderDetailsImage = reduced;

    receiptPageImages = QList<QImage>();
    receiptPageBytes = QList<QByteArray>();
    const QList<std::shared_ptr<ScreenshotController>> pages = itemPageCaptureControllers;
    for (const std::shared_ptr<ScreenshotController>& page : pages) {
        png = co_await captureOf(page, stripCaptureDelayMs);
        if (!current()) co_return;
        reduced = QImage();
        if (png) reduced = co_await captured_image::reducedOnWorker(*png);
        if (!current()) co_return;
        if (reduced.isNull()) co_return fail("an item page");
        receiptPageBytes.append(*png);
        receiptPageImages.append(reduced);
    }

    png = co_await captureOf(amountCapture, stripCaptureDelayMs);
    if (!current()) co_return;
    captured_image::StripForms amounts;
    if (png) amounts = co_await captured_image::stripFormsOnWorker(*png, 100);
    if (!current()) co_return;
    if (amounts.reduced.isNull() || amounts.jpeg.isEmpty()) co_return fail("the amounts strip");
    amountBytes = amounts.jpeg;
    amountImage = amounts.reduced;

    if (invoiceListMode || isLiveOrder) {
        png = co_await captureOf(paymentCapture, stripCaptureDelayMs);
        if (!current()) co_return;
        captured_image::StripForms payment;
        if (png) payment = co_await captured_image::stripFormsOnWorker(*png, 100);
        if (!current()) co_return;
        // A missing payment strip leaves the last one in place.
        if (!payment.reduced.isNull() && !payment.jpeg.isEmpty()) {
            paymentBytes = payment.jpeg;
            paymentImage = payment.reduced;
        } else {
            qWarning("Receipt capture: the payment strip is not laid out");
        }
    }
    receiptCapturePending = false;
    update({QStringLiteral("cart-update")});
}

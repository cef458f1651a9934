/*
 * Builds a printable receipt without showing a window and gives tests the means to send it and to
 * check the result. SetUp only fills in the order and the payment; a test then calls layOut,
 * captureAll and setPrinter before it prints receiptJob. The steps are joined through the sales
 * controller: layOut attaches widgets to its capture controllers, captureAll has it produce images
 * and bytes, and receiptJob copies those into a job. thresholded stands apart and turns a captured
 * image into the black and white picture expected on paper.
 */
#pragma once

// A signed-in till with the template-1 strips of a paid 40-line order laid
// out hidden and attached to the sales engine's capture controllers, short
// capture delays, and helpers to set the default printer.

#include "common/components/app_fonts.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "receipt/receipt_fixture.h"
#include "support/sales_till_fixture.h"

#include <memory>

namespace print_fixture {

class PrintTill : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest<SalesController>::SetUp();
        AppFonts::install();
        auto* terminal = Registry::instance().put<TerminalController>(new TerminalController());
        terminal->cashierName = QStringLiteral("Sara");
        bool reset = false;
        PaymentController* payment = ensureRegistered<PaymentController>();
        // The payment mode and type are set only after the first payment-types announcement, so
        // whatever is done up to that announcement cannot overwrite them.
        onUpdate(payment, {QStringLiteral("payment-types")}, payment, [&reset] { reset = true; });
        ASSERT_TRUE(waitUntil([&] { return reset; }));
        payment->paymentRequest.paymentMode = QStringLiteral("CSH");
        payment->selectedPaymentType = QStringLiteral("cash_label");
        auth->merchantDetailsModel = receipt_fixture::merchant(QStringLiteral("EN"));
        OrderInitResponseModel o = receipt_fixture::order();
        QList<OrderItems> items;
        for (int i = 0; i < 40; ++i)
            items << receipt_fixture::line(QStringLiteral("Item %1").arg(i + 1), QStringLiteral("2.5"),
                                           QStringLiteral("1"), 2.5);
        // Replaces the lines that came with the fixture's order; 40 lines at 18 a page give three
        // item pages.
        o.orderItemList = items;
        PaymentDetails details;
        details.zakQrStr = QStringLiteral("AQ1RYW1hciBLaXRjaGVu");
        o.paymentDetails = details;
        sales->orderResponse.data = o;
        sales->orderRequest.orderStatus = QStringLiteral("SAVEORDER");
        sales->titleCaptureDelayMs = 0;
        sales->detailsCaptureDelayMs = 0;
        sales->stripCaptureDelayMs = 0;
        common->networkCloseDelayMs = 0;
    }

    void TearDown() override {
        // The widgets go before the base class tears down; left to the member's destructor, they
        // would outlive that teardown.
        views.clear();
        SalesTillTest<SalesController>::TearDown();
    }

    // Lays the strips out at width and attaches them; item pages of 18 lines.
    void layOut(double width, bool arabic = false) {
        views.clear();
        // Takes ownership of the widget and hands back the same pointer, so one expression can
        // create, store and attach it.
        auto keep = [this](QWidget* w) {
            views.emplace_back(w);
            return w;
        };
        if (arabic) {
            sales->titleCapture->attach(keep(new ReceiptLogoSection(width, false, false)));
            sales->headerCapture->attach(keep(new ReceiptPrintPreviewArabic(width, false)));
            sales->amountCapture->attach(keep(new AmountSectionReceiptWindows(width, false)));
            sales->paymentCapture->attach(keep(new PAymentSectionArabic(width, false, true)));
        } else {
            sales->titleCapture->attach(keep(new ReceiptLogoSectionEnglish(width)));
            sales->headerCapture->attach(keep(new ReceiptPrintPreview(width, false)));
            sales->amountCapture->attach(keep(new AmountSectionWindowsEn(false, width)));
            sales->paymentCapture->attach(keep(new PaymentSectionReceipt(width, false, true)));
        }
        // Without this a second layOut, as for another language, would add its pages to the
        // earlier ones: six controllers instead of three for 40 lines.
        sales->itemPageCaptureControllers.clear();
        const QList<OrderItems> lines = sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>());
        // For 40 lines first takes 0, 18 and 36, and mid cuts the last page to the 4 lines left.
        // An order without lines gets no page.
        for (qsizetype first = 0; first < lines.size(); first += 18) {
            auto page = std::make_shared<ScreenshotController>();
            QWidget* view = arabic ? static_cast<QWidget*>(new ItemsDetailSection(width, lines.mid(first, 18)))
                                   : new ItemDetailSectionWindowsEn(width, lines.mid(first, 18));
            page->attach(keep(view));
            sales->itemPageCaptureControllers << page;
        }
    }

    // Captures every strip of the laid-out receipt.
    void captureAll() {
        // Both captures have to finish before receiptJob is called, since it copies what the sales
        // controller holds at that moment. Laying out again does not capture by itself.
        runTask(sales->generateTitleSectionImage());
        runTask(sales->gernerateImageFromReceipt());
    }

    // The address is a host for type NP and a queue name for WMP. The port stays text so that a
    // test can pass one that is not a number. The strips keep the width given to layOut, whatever
    // width is set here.
    void setPrinter(const char* type, const QString& address, const QString& port = QStringLiteral("9100"),
                    int width = 370) {
        common->defaultPrinter = std::make_shared<const Json>(Json{{"printerName", "Till"},
                                                                   {"printerIp", address.toStdString()},
                                                                   {"printerType", type},
                                                                   {"printerPort", port.toStdString()},
                                                                   {"defaultFlag", "Y"},
                                                                   {"paperWidth", std::to_string(width)}});
        // The width is held twice, as text in the printer record and as a number here; both must
        // change together.
        common->paperWidth = width;
    }

    // Print-load announcements seen since watchPrints.
    void watchPrints() {
        onUpdate(common, {QStringLiteral("print-load")}, common, [this] { ++printLoads; });
        // Set as if a print were under way, so that a test can see the flag cleared at the end.
        common->isPrinting = true;
    }

    // The receipt job the cart panel sends for the captured order.
    PrintImageJob receiptJob() const {
        // The item pages are not part of the job, though they are printed with it; they stay in
        // the sales controller. Each strip goes twice, as an image and as the bytes that the Sunmi
        // and helper calls take.
        PrintImageJob job;
        job.image = sales->orderDetailsImage;
        job.image2forSunmi = sales->orderDetailsBytes;
        job.image1 = sales->draftTitleImage;
        job.image1forSunmi = sales->draftTitleBytes;
        job.amountSectionWindows = sales->amountImage;
        job.amountSunmi = sales->amountBytes;
        job.paymentSection = sales->paymentImage;
        job.paymentsectionSunmi = sales->paymentBytes;
        return job;
    }

    void setMerchantFlags(const char* logo, const char* barcode) {
        // Changes a copy and stores it back, which keeps the other settings; a merchant without
        // settings starts from defaults. Replacing the merchant model drops these flags, so call
        // this afterwards.
        Setting s = auth->merchantDetailsModel.setting.value_or(Setting());
        s.posPrintShowLogo = QString::fromLatin1(logo);
        s.posPrintShowBarCode = QString::fromLatin1(barcode);
        auth->merchantDetailsModel.setting = s;
    }

    // Owns the strips' widgets; the capture controllers are given plain pointers to them.
    std::vector<std::unique_ptr<QWidget>> views;
    int printLoads = 0;
};

// Black where the luminance is below 128, as the printer prints it.
inline QImage thresholded(const QImage& image) {
    QImage gray = image.convertToFormat(QImage::Format_ARGB32);
    // The same format as the images read back from the printer bytes, because QImage finds images
    // of different formats unequal.
    QImage out(gray.size(), QImage::Format_RGB32);
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x) {
            const QRgb p = gray.pixel(x, y);
            // A pixel less than half opaque counts as paper whatever its colour. Among opaque
            // ones, grey 127 prints black and 128 stays white; pure red has a luminance of 87 and
            // prints black.
            const bool black = qAlpha(p) >= 128 && qGray(p) < 128;
            out.setPixel(x, y, black ? 0xff000000u : 0xffffffffu);
        }
    return out;
}

} // namespace print_fixture

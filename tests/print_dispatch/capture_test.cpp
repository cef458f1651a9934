// The receipt capture: which strips, at which width, into which fields, and
// what a failed or overtaken run leaves.
#include "print_dispatch/print_fixture.h"

#include "modules/printer/capture/captured_image.h"
#include "modules/printer/model/printer_model.h"
#include "utils/background_pool.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <optional>

using namespace print_fixture;

namespace {

class CaptureTest : public PrintTill {};

bool isJpeg(const QByteArray& b) { return b.startsWith("\xFF\xD8"); }
bool isPng(const QByteArray& b) { return b.startsWith("\x89PNG"); }

} // namespace

// Every strip comes out as wide as the paper it is laid out for; a 40-line
// order gives three pages and the details field keeps the details strip.
TEST_F(CaptureTest, StripsAreCapturedAtThePaperWidthIntoTheirFields) {
    for (int width : {370, 340, 240}) {
        SCOPED_TRACE(width);
        layOut(width);
        sales->receiptCapturePending = true;
        int cartUpdates = 0;
        onUpdate(sales, {QStringLiteral("cart-update")}, sales, [&] { ++cartUpdates; });
        sales->invoiceListMode = true;
        captureAll();
        EXPECT_EQ(sales->draftTitleImage.width(), width);
        EXPECT_TRUE(isPng(sales->draftTitleBytes));
        EXPECT_EQ(QImage::fromData(sales->orderDetailsBytes).size(), sales->headerCapture->view()->size());
        ASSERT_EQ(sales->receiptPageImages.size(), 3);
        ASSERT_EQ(sales->receiptPageBytes.size(), 3);
        for (const QImage& page : sales->receiptPageImages) EXPECT_EQ(page.width(), width);
        // The third page has four lines: shorter than the full ones.
        EXPECT_LT(sales->receiptPageImages[2].height(), sales->receiptPageImages[0].height());
        EXPECT_TRUE(isJpeg(sales->amountBytes));
        EXPECT_EQ(sales->amountImage.width(), width);
        EXPECT_TRUE(isJpeg(sales->paymentBytes));
        EXPECT_EQ(sales->paymentImage.width(), width);
        EXPECT_FALSE(sales->receiptCapturePending);
        EXPECT_EQ(cartUpdates, 1);
        QObject::disconnect(sales, nullptr, sales, nullptr);
    }
}

// The reduced image is the PNG passed through JPEG at quality 30: close to
// the capture but not equal to it.
TEST_F(CaptureTest, ReducedImagesAreTheJpegRoundTripOfTheCapture) {
    layOut(370);
    captureAll();
    const QImage png = QImage::fromData(sales->draftTitleBytes, "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage reduced = sales->draftTitleImage.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), reduced.size());
    EXPECT_NE(png, reduced);
    EXPECT_EQ(thresholded(png).size(), thresholded(reduced).size());
}

// Outside the invoice list the payment strip is not captured and the last
// one stays.
TEST_F(CaptureTest, PaymentStripOnlyFromTheInvoiceListOrALiveOrder) {
    layOut(370);
    sales->paymentBytes = "earlier";
    sales->invoiceListMode = false;
    runTask(sales->gernerateImageFromReceipt(false));
    EXPECT_EQ(sales->paymentBytes, QByteArray("earlier"));
    runTask(sales->gernerateImageFromReceipt(true));
    EXPECT_TRUE(isJpeg(sales->paymentBytes));
}

// The title goes to the draft or final fields by the status read when the
// capture ends, and leaves the other pair alone.
TEST_F(CaptureTest, TitleIsDraftOrFinalByTheStatusAtCompletion) {
    struct Row {
        const char* atStart;
        const char* atEnd;
        bool draft;
    };
    for (const Row& row : {Row{"SAVEORDER", "SAVEORDER", true}, Row{"ADDMORE", "ADDMORE", true},
                           Row{"SAVEORDER", "PAYORDER", false}, Row{"PAYORDER", "ADDMORE", true}}) {
        SCOPED_TRACE(std::string(row.atStart) + " -> " + row.atEnd);
        layOut(370);
        sales->draftTitleBytes = "old draft";
        sales->finalTitleBytes = "old final";
        sales->titleCaptureDelayMs = 30;
        sales->orderRequest.orderStatus = QString::fromLatin1(row.atStart);
        auto capture = sales->generateTitleSectionImage();
        sales->orderRequest.orderStatus = QString::fromLatin1(row.atEnd);
        runTask(std::move(capture));
        EXPECT_EQ(isPng(sales->draftTitleBytes), row.draft);
        EXPECT_EQ(isPng(sales->finalTitleBytes), !row.draft);
        EXPECT_EQ(sales->draftTitleBytes == "old draft", !row.draft);
    }
}

// A strip that is not laid out stops the run but never leaves the print
// button waiting.
TEST_F(CaptureTest, AFailedRunClearsThePendingFlag) {
    layOut(370);
    sales->amountBytes = "earlier";
    views.erase(views.begin() + 1); // the order-details strip
    int cartUpdates = 0;
    onUpdate(sales, {QStringLiteral("cart-update")}, sales, [&] { ++cartUpdates; });
    sales->receiptCapturePending = true;
    runTask(sales->gernerateImageFromReceipt());
    EXPECT_FALSE(sales->receiptCapturePending);
    EXPECT_EQ(cartUpdates, 1);
    EXPECT_EQ(sales->amountBytes, QByteArray("earlier"));
}

// An older run that ends after a newer one writes nothing.
TEST_F(CaptureTest, ANewerRunWinsOverAnOlderOneThatEndsLater) {
    layOut(370);
    const auto threePages = sales->itemPageCaptureControllers;
    sales->detailsCaptureDelayMs = 200;
    auto older = sales->gernerateImageFromReceipt();
    sales->detailsCaptureDelayMs = 0;
    runTask(sales->gernerateImageFromReceipt());
    EXPECT_EQ(sales->receiptPageImages.size(), 3);
    // Had the older run gone on, it would now capture a single page.
    sales->itemPageCaptureControllers = threePages.mid(0, 1);
    runTask(std::move(older));
    EXPECT_EQ(sales->receiptPageImages.size(), 3);
}

// callPrintFn reads the paper width; a retail store on the desktop captures
// nothing here, on the mobile layout it does.
TEST_F(CaptureTest, CallPrintFnSkipsRetailStoresOnTheDesktop) {
    struct Row {
        const char* merchant;
        bool mobile;
        bool captures;
    };
    ASSERT_TRUE(runTask(printer_list::store(Json::array({{{"printerName", "Till"},
                                                          {"printerIp", "10.0.0.9"},
                                                          {"printerType", "NP"},
                                                          {"printerPort", "9100"},
                                                          {"defaultFlag", "Y"},
                                                          {"paperWidth", "240"}}}))));
    for (const Row& row : {Row{"STORE", false, false}, Row{"STORE", true, true}, Row{"RESTAURANT", false, true}}) {
        SCOPED_TRACE(std::string(row.merchant) + (row.mobile ? " mobile" : " desktop"));
        layOut(240);
        sales->paperWidth = 370;
        sales->draftTitleBytes.clear();
        sales->receiptCapturePending = true;
        auth->merchantType = QString::fromLatin1(row.merchant);
        common->isMobile = row.mobile;
        runTask(sales->callPrintFn());
        EXPECT_EQ(sales->paperWidth, 240);
        if (row.captures) {
            EXPECT_TRUE(waitUntil([&] { return !sales->receiptCapturePending && !sales->draftTitleBytes.isEmpty(); }));
        } else {
            // A title capture started by callPrintFn would end before this
            // one, whose wait of the same length starts later.
            runTask(sales->titleCapture->capture(std::chrono::milliseconds(0)));
            EXPECT_TRUE(sales->receiptCapturePending);
            EXPECT_TRUE(sales->draftTitleBytes.isEmpty());
        }
    }
}

// A strip's conversions (PNG, JPEG at quality 30 and 100, decoding) take far
// longer than a frame for a long receipt: each is made on a worker, so the
// task hands the interface thread back to its event loop at once, and what
// it gives is what the conversion in place gives.
// Every worker of the pool the conversions run on busy for as long as it
// lives: work handed to the pool waits until it is gone, whatever the speed
// of the machine.
class HeldWorkers {
public:
    HeldWorkers() : count_(backgroundPool()->maxThreadCount()) {
        for (int i = 0; i < count_; ++i)
            backgroundPool()->start([gates = gates_] {
                gates->started.release();
                gates->open.acquire();
            });
        gates_->started.acquire(count_);
    }
    ~HeldWorkers() { gates_->open.release(count_); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

private:
    struct Gates {
        QSemaphore started;
        QSemaphore open;
    };
    int count_;
    // Shared with the held workers, which let go of it after this is gone.
    std::shared_ptr<Gates> gates_ = std::make_shared<Gates>();
};

namespace {
// The interface thread's event loop runs a timer's ticks.
bool eventLoopTurns() {
    int ticks = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start();
    return waitUntil([&ticks] { return ticks >= 3; });
}
} // namespace

TEST_F(CaptureTest, StripConversionsLeaveTheInterfaceThreadFree) {
    layOut(370);
    const std::optional<QImage> image = runTask(sales->amountCapture->captureImage(std::chrono::milliseconds(0)));
    ASSERT_TRUE(image);
    const QByteArray png = captured_image::png(*image);
    ASSERT_TRUE(isPng(png));

    // The workers are held while each task starts, so the conversion cannot
    // be made before they are let go: a conversion made in place would show
    // as a ready task, and the interface thread goes on turning its event
    // loop meanwhile; let go, the worker makes it.
    std::optional<HeldWorkers> held(std::in_place);
    auto encoding = captured_image::pngOnWorker(*image);
    EXPECT_FALSE(encoding.isReady());
    EXPECT_TRUE(eventLoopTurns());
    EXPECT_FALSE(encoding.isReady());
    held.reset();
    EXPECT_EQ(runTask(std::move(encoding)), png);

    held.emplace();
    auto reducing = captured_image::reducedOnWorker(png);
    EXPECT_FALSE(reducing.isReady());
    EXPECT_TRUE(eventLoopTurns());
    held.reset();
    EXPECT_EQ(runTask(std::move(reducing)), captured_image::reduced(png));

    held.emplace();
    auto both = captured_image::stripFormsOnWorker(png, 100);
    EXPECT_FALSE(both.isReady());
    EXPECT_TRUE(eventLoopTurns());
    held.reset();
    const captured_image::StripForms forms = runTask(std::move(both));
    EXPECT_EQ(forms.reduced, captured_image::reduced(png));
    EXPECT_EQ(forms.jpeg, captured_image::jpeg(QImage::fromData(png, "PNG"), 100));
    EXPECT_TRUE(isJpeg(forms.jpeg));

    // Bytes that are no image give the null forms the capture treats as a failure.
    const captured_image::StripForms none = runTask(captured_image::stripFormsOnWorker("not an image", 100));
    EXPECT_TRUE(none.reduced.isNull());
    EXPECT_TRUE(none.jpeg.isEmpty());
    EXPECT_TRUE(runTask(captured_image::reducedOnWorker("not an image")).isNull());
}

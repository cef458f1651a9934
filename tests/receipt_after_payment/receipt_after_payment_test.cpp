// The receipt after a payment: the captures of generateReceipt, the copies on
// every printer type read back from the printer double, the print daemon and
// the recording device channels, and the failures' toasts.
#include "print_dispatch/print_fixture.h"

#include "escpos_printer_double.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/device_channels/native_helper_channel.h"
#include "platform/device_channels/sunmi_printer_service.h"
#include "support/backend_payment.h"
#include "support/escpos_reader.h"
#include "support/print_daemon.h"

#include <QProcess>
#include <QRegularExpression>
#include <ZXing/ReadBarcode.h>

using namespace print_fixture;
using namespace std::chrono_literals;

namespace receipt_after_payment {

// SetUp() puts this string into the payment result, and the print tests compare the printed QR
// code with it. The order's payment details are cleared there, so a match can only come from the
// payment result.
const QString kPaymentQr = QStringLiteral("UGF5bWVudCBRUiAxMjM=");

// Adds the state of a paid order to the print fixture: a final title, a captured payment strip and
// a payment result with its QR string. The tests then choose a printer with setPaymentPrinter(),
// print through the payment controller and read back what the chosen double, channel or daemon
// received. The daemon and its job counter are static because they outlive a single test, while
// all other state is set up again each time.
class ReceiptAfterPaymentTest : public PrintTill {
protected:
    // The printing library reads its server once per process.
    static void SetUpTestSuite() {
        // Without a daemon program the pointer stays null, which is what the system printer tests
        // check before they skip.
        const QString program = printDaemonProgram();
        if (program.isEmpty()) return;
        daemon = new PrintDaemon();
        // The variable is set only once the daemon has started, and before any test of this suite
        // can print.
        if (daemon->start(program)) qputenv("CUPS_SERVER", daemon->socket().toLocal8Bit());
    }
    static void TearDownTestSuite() {
        delete daemon;
        daemon = nullptr;
    }
    static inline PrintDaemon* daemon = nullptr;
    // Jobs the tests have sent to the shared daemon so far. The daemon numbers its jobs across
    // tests, so a test that prints n copies reads jobs daemonJobs + 1 to daemonJobs + n and must
    // add n here, or the next test reads the wrong documents.
    static inline int daemonJobs = 0;

    void SetUp() override {
        PrintTill::SetUp();
        layOut(370);
        captureAll();
        // The title of a paid order.
        sales->finalTitleBytes = sales->draftTitleBytes;
        sales->finalTitleImage = sales->draftTitleImage;
        payment = registered<PaymentController>();
        ASSERT_TRUE(payment);
        auto* strip = new PaymentSectionReceipt(370, false, true);
        views.emplace_back(strip);
        // The strip has to be attached before capture() runs below. With a null strip the capture
        // fails, which CapturesThenHandsTheButtonsBack uses on purpose.
        payment->paymentScreenshotController->attach(strip);
        payment->receiptCaptureDelay = 0ms;
        payment->receiptImage = runTask(payment->paymentScreenshotController->capture(0ms));
        // Stops here when the capture gave nothing, because DeviceChannelsPrintEveryCopyAndPage
        // dereferences the optional without a check.
        ASSERT_TRUE(payment->receiptImage.has_value());
        PaymentResponseModel result;
        result.zakQrStr = kPaymentQr;
        payment->paymentResponse.data = result;
        // The payment result's QR code is printed whatever the order says.
        sales->orderResponse.data->paymentStatus = QStringLiteral("A");
        sales->orderResponse.data->paymentDetails.reset();
        // The second flag decides on the barcode: "A" prints it and "N" leaves it out, as the
        // helper channel rows show.
        setMerchantFlags("N", "A");
    }
    void TearDown() override {
        // The recording doubles are locals of a test, so a test that returns early on a failed
        // ASSERT, or never resets the instance itself, would leave a dangling pointer behind for
        // the next one.
        SunmiPrinterService::setInstance(nullptr);
        NativeHelperChannel::setInstance(nullptr);
        PrintTill::TearDown();
    }

    // Replaces the payment controller's printer record. The address serves as both name and IP, so
    // one argument can be the host of a network printer or the queue name of a system printer.
    void setPaymentPrinter(const char* type, const QString& address, const QString& port = "9100", int width = 370) {
        payment->defaultPrinter = std::make_shared<const Json>(Json{{"printerName", address.toStdString()},
                                                                    {"printerIp", address.toStdString()},
                                                                    {"printerType", type},
                                                                    {"printerPort", port.toStdString()},
                                                                    {"defaultFlag", "Y"},
                                                                    {"paperWidth", std::to_string(width)}});
        // The width is held twice, as text in the record and as a number in the controller, and
        // both are set so that they agree.
        payment->paperWidth = width;
    }
    void setCopies(int copies) {
        // Starts from the settings already there, or from default ones if the merchant has none,
        // so that only the copy count changes.
        Setting s = auth->merchantDetailsModel.setting.value_or(Setting());
        s.invoicePrintCountInPos = copies;
        auth->merchantDetailsModel.setting = s;
    }
    // Joins title and text with a bar, so a toast without a title reads "|Failed".
    QStringList toasts() const {
        QStringList out;
        for (const auto& call : feedback.calls()) out << call.title + "|" + call.text;
        return out;
    }

    PaymentController* payment = nullptr;
};

// Returns the data of the last QR command that carries any, or an empty array if there is none.
// The same command code also sets the symbol up and prints it, hence the test for data. With
// several copies the code of the last one is returned.
QByteArray qrPayload(const QList<EscPosCommand>& commands) {
    QByteArray data;
    for (const EscPosCommand& c : commands)
        if (c.name == QLatin1String("GS ( k") && !c.data.isEmpty()) data = c.data;
    return data;
}

} // namespace receipt_after_payment

using namespace receipt_after_payment;

// Every copy goes over one connection, which closes after the short hold for
// up to three copies and after the long one beyond; the QR code is the
// payment result's. The hold not due is set far out, so a wrong choice keeps
// the connection open past the wait.
TEST_F(ReceiptAfterPaymentTest, NetworkCopiesShareOneConnectionAndItsHold) {
    struct Row {
        int copies;
        std::chrono::milliseconds shortHold, longHold;
    };
    for (const Row& r : {Row{2, 0ms, 20s}, Row{4, 20s, 0ms}}) {
        SCOPED_TRACE(r.copies);
        // A new printer for each row, so that the connection count and connections()[0] belong to
        // this row alone.
        EscPosPrinterDouble printer;
        ASSERT_TRUE(printer.start());
        setPaymentPrinter("NP", printer.host(), QString::number(printer.port()));
        setCopies(r.copies);
        payment->receiptCloseDelayShort = r.shortHold;
        payment->receiptCloseDelayLong = r.longHold;
        feedback.clear();
        // The print is detached instead of run to its end, so the test can watch the connection
        // from the printer's side while the job is going on.
        sales_reply::detach(payment->printRecipt(), "the test print");
        ASSERT_TRUE(waitUntil([&] { return !printer.connections().isEmpty() && printer.connections()[0].isClosed(); }));
        // The till may clear its busy flag a little after the printer sees the connection close,
        // so the flag is waited for, not read once.
        EXPECT_TRUE(waitUntil([&] { return !payment->isNetworkPrinterBusy; }));
        ASSERT_EQ(printer.connections().size(), 1);
        const QList<EscPosCommand> commands = EscPosReader::read(printer.connections()[0].bytes);
        const QStringList names = EscPosReader::names(commands);
        // GS V cuts the paper, GS k prints a barcode and FS . leaves Kanji mode. Each is expected
        // once per copy, so four copies on the one connection give four of each.
        EXPECT_EQ(names.count("GS V"), r.copies);
        EXPECT_EQ(names.count("GS k"), r.copies);
        EXPECT_EQ(names.count("FS ."), r.copies);
        EXPECT_EQ(qrPayload(commands), kPaymentQr.toLatin1());
        EXPECT_TRUE(toasts().isEmpty());
    }
}

// The receipt of a payment the backend took prints the backend's e-invoice
// QR: its fields carry the paid order's total and VAT.
TEST_F(ReceiptAfterPaymentTest, TheReceiptPrintsTheBackendsEInvoiceQrOfThePaidOrder) {
    const DioResult paid = payTwoPlatesAtTheBackend();
    ASSERT_EQ(paid.statusCode(), 200);
    // Takes the place of the fixture's payment result, so the QR code printed below is the
    // backend's and not kPaymentQr.
    payment->paymentResponse.data = PaymentResponseModel::fromJson(paid.data()["data"]);

    EscPosPrinterDouble printer;
    ASSERT_TRUE(printer.start());
    setPaymentPrinter("NP", printer.host(), QString::number(printer.port()));
    setCopies(1);
    payment->receiptCloseDelayShort = 0ms;
    sales_reply::detach(payment->printRecipt(), "the paid order's receipt");
    ASSERT_TRUE(waitUntil([&] { return !printer.connections().isEmpty() && printer.connections()[0].isClosed(); }));
    const QByteArray tlv = QByteArray::fromBase64(qrPayload(EscPosReader::read(printer.connections()[0].bytes)));
    QMap<int, QString> fields;
    // Each field is a tag byte, a length byte and the value, so the step is two plus the length:
    // "50.60" has length 5 and the next field starts 7 bytes on. The casts to uchar keep lengths
    // above 127 from turning negative, and the loop condition makes sure both header bytes exist.
    for (qsizetype at = 0; at + 2 <= tlv.size(); at += 2 + uchar(tlv[at + 1]))
        fields[uchar(tlv[at])] = QString::fromUtf8(tlv.mid(at + 2, uchar(tlv[at + 1])));
    // QMap sorts its keys, so this checks which tags are there and not their order. Tag 3 only has
    // to be present, since its value is not compared.
    EXPECT_EQ(fields.keys(), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(fields.value(1), "Falcon Grill - Olaya");
    EXPECT_EQ(fields.value(2), "300000000000003");
    EXPECT_EQ(fields.value(4), "50.60"); // 46.00 and the 10 % service charge with its VAT
    // The VAT is contained in the total: 50.60 less 6.60 leaves 44.00, and 15 % of 44.00 is 6.60.
    EXPECT_EQ(fields.value(5), "6.60");
}

// A reprint while the last job still holds the connection is printed once
// that connection has closed.
TEST_F(ReceiptAfterPaymentTest, AReprintDuringTheHoldIsPrintedAfterIt) {
    EscPosPrinterDouble printer;
    ASSERT_TRUE(printer.start());
    setPaymentPrinter("NP", printer.host(), QString::number(printer.port()));
    setCopies(1);
    // Long enough for the reprint to start while the first connection is still open.
    payment->receiptCloseDelayShort = 300ms;
    sales_reply::detach(payment->printRecipt(), "the first print");
    // Waits for bytes and not only for the connection, so the first job is really under way when
    // the reprint is asked for.
    ASSERT_TRUE(waitUntil([&] { return !printer.connections().isEmpty() && !printer.connections()[0].bytes.isEmpty(); }));
    // The precondition of the test: if the printer were free already, the reprint would have
    // nothing to wait for.
    ASSERT_TRUE(payment->isNetworkPrinterBusy);
    sales_reply::detach(payment->printRecipt(), "the reprint");
    ASSERT_TRUE(waitUntil([&] { return printer.connections().size() == 2 && printer.connections()[1].isClosed(); }));
    const auto& first = printer.connections()[0];
    const auto& second = printer.connections()[1];
    // Equal times pass, because the second connection may open in the same millisecond in which
    // the first one closed.
    EXPECT_GE(second.openedMs, first.closedMs);
    EXPECT_EQ(EscPosReader::names(EscPosReader::read(second.bytes)).count("GS V"), 1);
    EXPECT_TRUE(toasts().isEmpty());
}

// The Sunmi service and the helper channel print every copy with the details
// strip and every item page; the barcode follows the merchant's flag, its
// bars narrower on narrow paper.
TEST_F(ReceiptAfterPaymentTest, DeviceChannelsPrintEveryCopyAndPage) {
    // The strips in the order they must be printed: title, order details, three item pages,
    // amounts and the payment strip. The lists are compared whole, so a missing, repeated or
    // misplaced strip fails the test.
    const QList<QByteArray> strips{sales->finalTitleBytes,     sales->orderDetailsBytes, sales->receiptPageBytes[0],
                                   sales->receiptPageBytes[1], sales->receiptPageBytes[2], sales->amountBytes,
                                   *payment->receiptImage};
    setCopies(2);
    {
        RecordingSunmiPrinterService service;
        SunmiPrinterService::setInstance(&service);
        setPaymentPrinter("SP", "", "", 240);
        // runTask() finishes the print before the recorded calls are read, so no polling is needed
        // here.
        runTask(payment->printRecipt());
        EXPECT_EQ(service.methods().count("commitTransaction"), 2);
        QList<QByteArray> images;
        QList<int> barWidths;
        QStringList qr;
        for (const auto& call : service.calls()) {
            if (call.method == QLatin1String("printImage")) images << call.arguments.value(0).toByteArray();
            if (call.method == QLatin1String("printBarcode")) barWidths << call.arguments.value(3).toInt();
            if (call.method == QLatin1String("printQrCode")) qr << call.arguments.value(0).toString();
        }
        // Seven strips for each of two copies, 14 images in all, with the first copy complete
        // before the second begins.
        EXPECT_EQ(images, strips + strips);
        EXPECT_EQ(barWidths, QList<int>({2, 2}));
        EXPECT_EQ(qr, QStringList({kPaymentQr, kPaymentQr}));
        // Has to happen before the closing brace destroys the service.
        SunmiPrinterService::setInstance(nullptr);
    }
    for (const char* flag : {"A", "N"}) {
        SCOPED_TRACE(flag);
        setMerchantFlags("N", flag);
        RecordingNativeHelperChannel channel;
        NativeHelperChannel::setInstance(&channel);
        setPaymentPrinter("IM", "");
        runTask(payment->printRecipt());
        const QStringList methods = channel.methods();
        EXPECT_EQ(methods.count("sdkInit"), 2);
        EXPECT_EQ(methods.count("paperCut"), 2);
        // The flag is wrapped for the comparison because == on two char pointers would compare
        // addresses and not text.
        EXPECT_EQ(methods.count("barcode"), QLatin1String(flag) == "A" ? 2 : 0);
        QList<QByteArray> images;
        QStringList qr;
        for (const auto& call : channel.calls()) {
            // The helper channel's arguments are looked up by name, where the Sunmi calls above go
            // by position.
            if (call.method == QLatin1String("printBitmap")) images << call.arguments.value("image").toByteArray();
            if (call.method == QLatin1String("qrcode")) qr << call.arguments.value("qrcode").toString();
        }
        EXPECT_EQ(images, strips + strips);
        EXPECT_EQ(qr, QStringList({kPaymentQr, kPaymentQr}));
        NativeHelperChannel::setInstance(nullptr);
    }
    // The toasts are not cleared in between, so this covers the Sunmi print and both helper
    // channel prints.
    EXPECT_TRUE(toasts().isEmpty());
}

// A system printer gets one job named "doc" per copy: flowing pages 212.4
// points wide whatever the paper, then the QR page whose code reads back.
TEST_F(ReceiptAfterPaymentTest, SystemPrinterGetsOneDocJobPerCopy) {
    if (!daemon || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "no print daemon or poppler-utils (scripts/setup installs them)";
    setPaymentPrinter("WMP", "Office_PDF", "", 240);
    setCopies(3);
    runTask(payment->printRecipt());
    EXPECT_TRUE(toasts().isEmpty());
    const int first = daemonJobs + 1;
    // Moved on before the checks, because a failed ASSERT in the loop leaves the test and would
    // otherwise put the job numbers of a later test out of step.
    daemonJobs += 3;
    for (int job = first; job < first + 3; ++job) {
        SCOPED_TRACE(job);
        const QString out = daemon->jobDocument(job);
        // The file can exist before it is completely written, so the wait goes on until pdfinfo
        // can also read it.
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(out).size() > 0 && QProcess::execute("pdfinfo", {out}) == 0; }))
            << daemon->log().toStdString();
        // The job's name attribute as the daemon keeps it.
        EXPECT_TRUE(waitUntil([&] { return daemon->jobControl(job).contains(QByteArray("job-name\x00\x03" "doc", 13)); }));
        QProcess info;
        // Given a page range, pdfinfo lists the size of each page in it. The 99 is just an upper
        // bound, as the range ends with the document.
        info.start("pdfinfo", {"-f", "1", "-l", "99", out});
        ASSERT_TRUE(info.waitForFinished(kWaitBoundMs));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QList<QSizeF> sizes;
        const QRegularExpression line("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts", QRegularExpression::MultilineOption);
        for (auto m = line.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            sizes << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
        }
        // Half a point of tolerance absorbs the rounding of page sizes on the way through the
        // daemon.
        auto near = [](QSizeF a, QSizeF b) {
            return std::abs(a.width() - b.width()) <= 0.5 && std::abs(a.height() - b.height()) <= 0.5;
        };
        // At least one receipt page and the QR page. This also guarantees that sizes.last() below
        // has an element to return.
        ASSERT_GE(sizes.size(), 2) << text.toStdString();
        for (qsizetype i = 0; i + 1 < sizes.size(); ++i) EXPECT_TRUE(near(sizes[i], QSizeF(212.4, 963.78))) << i;
        EXPECT_TRUE(near(sizes.last(), QSizeF(212.4, 100)));
        // The sizes are checked for every copy, but the QR code is rendered and decoded for the
        // first one only.
        if (job != first) continue;
        const QString png = daemon->folder() + "/payment-qr";
        // Renders just the last page, which holds the QR code. With -singlefile the output name
        // gets ".png" but no page number, so the path loaded below is known beforehand.
        QProcess::execute("pdftoppm", {"-png", "-r", "300", "-singlefile", "-f", QString::number(sizes.size()), "-l",
                                       QString::number(sizes.size()), out, png});
        QImage page(png + ".png");
        ASSERT_FALSE(page.isNull());
        // The Lum format of the barcode reader expects one byte per pixel.
        page = page.convertToFormat(QImage::Format_Grayscale8);
        // QImage pads its lines to a multiple of four bytes, so the line length is passed along
        // with the width. The view only points into the image, which must therefore stay alive and
        // unchanged until the code is read.
        const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                    int(page.bytesPerLine()));
        const ZXing::Result read = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
        EXPECT_EQ(QString::fromStdWString(read.text()), kPaymentQr);
    }
}

// The draft page goes to the system printer the record names, after a
// payment and through the common dispatch alike; a missing queue is told.
TEST_F(ReceiptAfterPaymentTest, DraftPagePrintsOnTheNamedSystemPrinter) {
    if (!daemon) GTEST_SKIP() << "no print daemon (scripts/setup installs it)";
    setPaymentPrinter("WEBP", "Office_PDF");
    runTask(payment->printRecipt());
    setPrinter("WEBP", "");
    // Both ways of printing now share one record, so the two jobs go to the same queue.
    common->defaultPrinter = payment->defaultPrinter;
    runTask(common->printImage(receiptJob()));
    EXPECT_TRUE(toasts().isEmpty());
    for (int job = daemonJobs + 1; job <= daemonJobs + 2; ++job) {
        const QString out = daemon->jobDocument(job);
        EXPECT_TRUE(waitUntil([&] { return QFileInfo(out).size() > 0; })) << daemon->log().toStdString();
    }
    // Adding the jobs after the loop is enough here, since an EXPECT does not leave the test.
    daemonJobs += 2;

    setPaymentPrinter("WEBP", "No_Such_Queue");
    runTask(payment->printRecipt());
    common->defaultPrinter = payment->defaultPrinter;
    runTask(common->printImage(receiptJob()));
    // One toast from each of the two ways. None was shown before, so the whole list can be
    // compared.
    EXPECT_EQ(toasts(), QStringList({"|Failed", "|Failed"}));
}

// generateReceipt captures the amounts strip again only for an order with a
// reduction, keeps the payment strip, and gives the success dialog its
// buttons back on success and on a failed capture alike.
TEST_F(ReceiptAfterPaymentTest, CapturesThenHandsTheButtonsBack) {
    struct Row {
        const char* name;
        double discount;
        bool stripAttached;
        bool recaptured;
        QStringList toasts;
    };
    setPaymentPrinter("BP", "");
    // Stand-out bytes that are not a PNG, so a new capture can be told from amounts that were left
    // alone.
    const QByteArray earlier("amounts captured with the order");
    // The last row detaches the payment strip and nothing attaches it again, so a row that needs
    // the strip must come before it.
    for (const Row& r : {Row{"no reduction", 0, true, false, {}}, Row{"a discount", 2.5, true, true, {}},
                         Row{"payment strip gone", 0, false, false, {"|Failed"}}}) {
        SCOPED_TRACE(r.name);
        feedback.clear();
        sales->orderResponse.data->totalDiscountAmt = r.discount;
        sales->amountBytes = earlier;
        payment->receiptImage.reset();
        if (!r.stripAttached) payment->paymentScreenshotController->attach(nullptr);
        // Set by hand so that the check after generateReceipt() proves it was cleared there.
        payment->isPrintLoading = true;
        int waits = 0;
        // Declared after waits and so destroyed before it, which matters because the listener
        // holds a reference to waits.
        QObject context;
        onUpdate(payment, {QStringLiteral("print-wait")}, &context, [&] { ++waits; });
        runTask(payment->generateReceipt());
        EXPECT_FALSE(payment->isPrintLoading);
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(sales->amountBytes != earlier, r.recaptured);
        if (r.recaptured) {
            EXPECT_TRUE(sales->amountBytes.startsWith("\x89PNG"));
            // The image is derived from the bytes, so a new capture has to replace both or the two
            // would show different amounts.
            EXPECT_EQ(sales->amountImage, captured_image::reduced(sales->amountBytes));
        }
        EXPECT_EQ(payment->receiptImage.has_value(), r.stripAttached);
        if (r.stripAttached) {
            EXPECT_TRUE(payment->receiptImage->startsWith("\x89PNG"));
        }
        EXPECT_TRUE(waitUntil([&] { return toasts() == r.toasts; }));
    }
}

// A receipt is never silently not printed: each way it cannot be shows a toast.
TEST_F(ReceiptAfterPaymentTest, EveryFailureIsTold) {
    EscPosPrinterDouble refusing;
    ASSERT_TRUE(refusing.start());
    // Switched over only after start(), which gives the row below a real host and port to be
    // refused at.
    ASSERT_TRUE(refusing.setMode(EscPosPrinterDouble::Mode::Refuse));
    RecordingSunmiPrinterService unbound;
    unbound.binds = false;
    const QString failed = QStringLiteral("|Failed");
    struct Row {
        const char* name;
        std::function<void()> arrange;
        QString toast;
    };
    // The functions run later, one at a time in the loop, and each builds on the state the
    // previous row left. They capture by reference, so the doubles above must outlive the loop.
    const QList<Row> rows{
        {"no default printer", [&] { payment->defaultPrinter.reset(); }, "Error|Default Printer not added"},
        {"no title image",
         [&] {
             setPaymentPrinter("BP", "");
             sales->finalTitleImage = QImage();
         },
         failed},
        {"unreachable network printer",
         [&] { setPaymentPrinter("NP", refusing.host(), QString::number(refusing.port())); }, failed},
        {"system printer not installed", [&] { setPaymentPrinter("WMP", "No_Such_Queue"); }, failed},
        {"helper on this desktop", [&] { setPaymentPrinter("IM", ""); }, failed},
        {"sunmi service not bound",
         [&] {
             SunmiPrinterService::setInstance(&unbound);
             setPaymentPrinter("SP", "");
         },
         failed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        feedback.clear();
        // Undoes the "no title image" row, whose missing title would otherwise be a second cause
        // of failure in the rows after it.
        sales->finalTitleImage = sales->draftTitleImage;
        row.arrange();
        runTask(payment->printRecipt());
        // Comparing the whole list also rules out a second toast for the same failure.
        EXPECT_EQ(toasts(), QStringList{row.toast});
        // A busy flag left set by a failed job would hold up later network prints, since a reprint
        // waits for the job before it.
        EXPECT_FALSE(payment->isNetworkPrinterBusy);
    }
}

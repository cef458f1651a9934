// Print dispatch by printer type: the network job read back from the printer
// double, the system printer's PDF from a print daemon's queue, the Sunmi and
// helper calls, and every failure's toast.
#include "support/test_support.h"
#include "print_dispatch/print_fixture.h"

#include "escpos_printer_double.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "platform/device_channels/native_helper_channel.h"
#include "platform/device_channels/sunmi_printer_service.h"
#include "support/escpos_reader.h"
#include "support/print_daemon.h"

#include <QPainter>
#include <QProcess>
#include <ZXing/ReadBarcode.h>

using namespace print_fixture;

namespace {

class DispatchTest : public PrintTill {
protected:
    // The printing library reads its server once per process: one daemon
    // serves every test here, started before any printer is looked up.
    static void SetUpTestSuite() {
        const QString program = printDaemonProgram();
        if (program.isEmpty()) return;
        daemon = new PrintDaemon();
        if (daemon->start(program)) qputenv("CUPS_SERVER", daemon->socket().toLocal8Bit());
    }
    static void TearDownTestSuite() {
        delete daemon;
        daemon = nullptr;
    }
    static inline PrintDaemon* daemon = nullptr;

    void SetUp() override {
        PrintTill::SetUp();
        layOut(370);
        sales->invoiceListMode = true;
        captureAll();
        setMerchantFlags("A", "A");
        watchPrints();
    }
    void TearDown() override {
        SunmiPrinterService::setInstance(nullptr);
        NativeHelperChannel::setInstance(nullptr);
        PrintTill::TearDown();
    }

    // Prints the job on a network printer double; its bytes, after the connection closed.
    QByteArray printOnDouble(const PrintImageJob& job) {
        EscPosPrinterDouble printer;
        EXPECT_TRUE(printer.start());
        setPrinter("NP", printer.host(), QString::number(printer.port()));
        runTask(common->printImage(job));
        EXPECT_TRUE(waitUntil([&] { return !printer.connections().isEmpty() && printer.connections()[0].isClosed(); }));
        return printer.connections().isEmpty() ? QByteArray() : printer.connections()[0].bytes;
    }

    QStringList toasts() const {
        QStringList out;
        for (const auto& call : feedback.calls()) out << call.title + "|" + call.text;
        return out;
    }
};

// The printed images: a tall image goes as several bands in a row.
QList<QImage> rasters(const QList<EscPosCommand>& commands) {
    QList<QImage> out;
    QList<EscPosCommand> bands;
    auto close = [&] {
        if (!bands.isEmpty()) out << EscPosReader::rasterImage(bands).convertToFormat(QImage::Format_RGB32);
        bands.clear();
    };
    for (const EscPosCommand& c : commands) {
        if (c.name == QLatin1String("GS v 0")) bands << c;
        else close();
    }
    close();
    return out;
}

} // namespace

// The receipt goes as rasters that equal the thresholded captures, in the
// strips' order, with the barcode after the title and the QR code last.
TEST_F(DispatchTest, NetworkJobHoldsTheCapturesInOrder) {
    common->logoImage = QImage(40, 20, QImage::Format_Grayscale8);
    common->logoImage.fill(Qt::black);
    const QByteArray bytes = printOnDouble(receiptJob());
    const QList<EscPosCommand> commands = EscPosReader::read(bytes);
    QStringList names = EscPosReader::names(commands);
    names.removeAll(QStringLiteral("ESC a"));
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(0, 2), QStringList({"ESC @", "FS ."}));
    const QList<QImage> expected{thresholded(common->logoImage), thresholded(sales->draftTitleImage),
                                 thresholded(sales->orderDetailsImage), thresholded(sales->receiptPageImages[0]),
                                 thresholded(sales->receiptPageImages[1]), thresholded(sales->receiptPageImages[2]),
                                 thresholded(sales->amountImage), thresholded(sales->paymentImage)};
    const QList<QImage> printed = rasters(commands);
    ASSERT_EQ(printed.size(), expected.size());
    // The printer takes whole bytes of dots: a row is padded with white.
    for (qsizetype i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i].copy(QRect(QPoint(0, 0), expected[i].size())), expected[i]) << "image " << i;
    const qsizetype barcode = names.indexOf("GS k");
    const qsizetype qr = names.lastIndexOf("GS ( k");
    ASSERT_GE(barcode, 0);
    // After the title, before the order details.
    const qsizetype firstAfter = names.indexOf("GS v 0", barcode);
    EXPECT_GT(barcode, names.indexOf("GS v 0"));
    EXPECT_GT(firstAfter, barcode);
    ASSERT_GE(qr, 0);
    EXPECT_EQ(names.mid(names.size() - 7), QStringList({"ESC d", "LF", "LF", "LF", "LF", "LF", "GS V"}));
    QByteArray qrData;
    for (const EscPosCommand& c : commands)
        if (c.name == QLatin1String("GS ( k") && !c.data.isEmpty()) qrData = c.data;
    EXPECT_EQ(qrData, QByteArray("AQ1RYW1hciBLaXRjaGVu"));
}

// A merchant's logo drawn on a transparent field prints only its mark: what is
// transparent comes out as paper, whatever colour its hidden pixels hold, and
// a half-transparent dark shade as light as it looks on white.
TEST_F(DispatchTest, ALogoWithTransparencyPrintsOnlyItsMark) {
    struct Case {
        const char* name;
        QRgb field; // the pixels around the mark, as stored
    };
    const Case cases[] = {{"clear black", qRgba(0, 0, 0, 0)},
                          {"clear red", qRgba(255, 0, 0, 0)},
                          {"faint black", qRgba(0, 0, 0, 40)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 60 by 40, a black mark over columns 20-39 and rows 10-29; it is
        // scaled to 200 by 150, so the mark covers about (67-133, 38-112).
        QImage picture(60, 40, QImage::Format_ARGB32);
        picture.fill(c.field);
        for (int y = 10; y < 30; ++y)
            for (int x = 20; x < 40; ++x) picture.setPixel(x, y, qRgba(0, 0, 0, 255));
        common->logoImage = HomeController::printLogo(picture);
        ASSERT_EQ(common->logoImage.size(), QSize(200, 150));
        const QList<QImage> printed = rasters(EscPosReader::read(printOnDouble(receiptJob())));
        ASSERT_FALSE(printed.isEmpty());
        const QImage logo = printed[0];
        ASSERT_GE(logo.width(), 200);
        ASSERT_EQ(logo.height(), 150);
        int blackOutside = 0, whiteInside = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool black = qGray(logo.pixel(x, y)) < 128;
                const bool inMark = x >= 70 && x < 130 && y >= 40 && y < 110;
                const bool nearMark = x >= 64 && x < 136 && y >= 35 && y < 115;
                if (inMark && !black) ++whiteInside;
                if (!nearMark && black) ++blackOutside;
            }
        EXPECT_EQ(blackOutside, 0);
        EXPECT_EQ(whiteInside, 0);
    }
}

// Barcode and QR code by the document's flags, the paid status, the live
// order and the invoice list.
TEST_F(DispatchTest, BarcodeAndQrFollowTheFlags) {
    struct Row {
        const char* name;
        bool isReturn, isTerminal, live, invoiceList;
        const char* status;
        const char* showBarcode;
        bool barcode, qr;
    };
    auto* live = Registry::instance().put<LiveOrderController>(new LiveOrderController());
    live->orderInitResponse.data = sales->orderResponse.data;
    for (const Row& r : {Row{"paid receipt", false, false, false, true, "P", "A", true, true},
                         Row{"unpaid receipt", false, false, false, true, "A", "A", true, false},
                         Row{"outside the invoice list", false, false, false, false, "P", "A", true, false},
                         Row{"live order", false, false, true, false, "P", "A", true, true},
                         Row{"barcode off", false, false, false, true, "P", "N", false, true},
                         Row{"credit note", true, false, false, true, "P", "A", false, false},
                         Row{"day-close report", false, true, false, true, "P", "A", false, false}}) {
        SCOPED_TRACE(r.name);
        sales->orderResponse.data->paymentStatus = QString::fromLatin1(r.status);
        live->orderInitResponse.data->paymentStatus = QString::fromLatin1(r.status);
        sales->invoiceListMode = r.invoiceList;
        setMerchantFlags("N", r.showBarcode);
        PrintImageJob job = receiptJob();
        job.isReturn = r.isReturn;
        job.isTerminal = r.isTerminal;
        job.isLiveOrder = r.live;
        const QStringList names = EscPosReader::names(EscPosReader::read(printOnDouble(job)));
        EXPECT_EQ(names.contains("GS k"), r.barcode);
        EXPECT_EQ(names.contains("GS ( k"), r.qr);
    }
}

// Every failure ends the print with the button usable again and at most one toast.
TEST_F(DispatchTest, FailuresClearThePrintingFlagWithTheirToast) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        QString toast;
    };
    EscPosPrinterDouble refusing;
    ASSERT_TRUE(refusing.start());
    ASSERT_TRUE(refusing.setMode(EscPosPrinterDouble::Mode::Refuse));
    const QString failed = QStringLiteral("|Failed");
    const QList<Row> rows{
        {"no default printer", [&] { common->defaultPrinter.reset(); }, "Error|Default Printer not added"},
        {"refused connection", [&] { setPrinter("NP", refusing.host(), QString::number(refusing.port())); }, failed},
        {"port not a number", [&] { setPrinter("NP", "127.0.0.1", "91OO"); }, failed},
        {"system printer not installed", [&] { setPrinter("WMP", "No_Such_Queue"); }, failed},
        {"helper on this desktop", [&] { setPrinter("IM", ""); }, failed},
        {"html draft without its system printer", [&] { setPrinter("WEBP", ""); }, failed},
        {"bluetooth", [&] { setPrinter("BP", ""); }, QString()},
        {"sunmi service absent", [&] { setPrinter("SP", ""); }, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        feedback.clear();
        row.arrange();
        printLoads = 0;
        common->isPrinting = true;
        runTask(common->printImage(receiptJob()));
        EXPECT_FALSE(common->isPrinting);
        EXPECT_GE(printLoads, 1);
        EXPECT_EQ(toasts(), row.toast.isNull() ? QStringList() : QStringList{row.toast});
    }
}

// The Sunmi service prints the details strip and every item page; a credit
// note goes as its PNG and never with the sales order's QR code.
TEST_F(DispatchTest, SunmiCallsInOrder) {
    RecordingSunmiPrinterService service;
    SunmiPrinterService::setInstance(&service);
    setPrinter("SP", "");
    common->logoImage = QImage(16, 8, QImage::Format_Grayscale8);
    common->logoImage.fill(Qt::black);
    runTask(common->printImage(receiptJob()));
    EXPECT_EQ(service.methods(),
              QStringList({"bind", "initPrinter", "enterTransaction", "setAlignment", "printRaw", "printImage",
                           "printBarcode", "printImage", "printImage", "printImage", "printImage", "printImage",
                           "printImage", "printQrCode", "lineWrap", "commitTransaction", "cutPaper",
                           "exitTransaction"}));
    QList<QByteArray> images;
    for (const auto& call : service.calls())
        if (call.method == QLatin1String("printImage")) images << call.arguments.value(0).toByteArray();
    EXPECT_EQ(images, QList<QByteArray>({sales->draftTitleBytes, sales->orderDetailsBytes, sales->receiptPageBytes[0],
                                         sales->receiptPageBytes[1], sales->receiptPageBytes[2], sales->amountBytes,
                                         sales->paymentBytes}));

    service.clear();
    const QImage note = sales->orderDetailsImage;
    PrintImageJob credit;
    credit.image = note;
    credit.paymentsectionSunmi = sales->paymentBytes;
    credit.isReturn = true;
    runTask(common->printImage(credit));
    EXPECT_FALSE(service.methods().contains("printQrCode"));
    EXPECT_FALSE(service.methods().contains("printBarcode"));
    ASSERT_GE(service.calls().size(), 5);
    const QByteArray body = service.calls()[4].arguments.value(0).toByteArray();
    EXPECT_EQ(QImage::fromData(body, "PNG").size(), note.size());
}

// The helper prints logo, title, details, each page and the amounts, then cuts.
TEST_F(DispatchTest, HelperChannelPrintsEveryPart) {
    RecordingNativeHelperChannel channel;
    NativeHelperChannel::setInstance(&channel);
    setPrinter("IM", "", "", 240);
    common->logoJpeg = "logo";
    runTask(common->printImage(receiptJob()));
    EXPECT_EQ(channel.methods(), QStringList({"sdkInit", "getStatus", "printBitmap", "printBitmap", "printBitmap",
                                              "printBitmap", "printBitmap", "printBitmap", "printBitmap", "paperCut"}));
    QList<QByteArray> printed;
    for (const auto& call : channel.calls())
        if (call.method == QLatin1String("printBitmap")) {
            printed << call.arguments.value(QStringLiteral("image")).toByteArray();
            EXPECT_EQ(call.arguments.value(QStringLiteral("format")).toInt(), 1);
        }
    EXPECT_EQ(printed.mid(1), QList<QByteArray>({sales->draftTitleBytes, sales->orderDetailsBytes,
                                                 sales->receiptPageBytes[0], sales->receiptPageBytes[1],
                                                 sales->receiptPageBytes[2], sales->amountBytes}));
    EXPECT_TRUE(feedback.calls().isEmpty());
}

// The system printer gets the PDF: flowing pages of the paper's width, then
// the QR page whose code reads back as the order's QR text.
TEST_F(DispatchTest, SystemPrinterGetsThePdfWithItsQrPage) {
    if (!daemon || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "no print daemon or poppler-utils (scripts/setup installs them)";
    int job = 0;
    struct Row {
        int width;
        const char* status;
        double pageWidth;
        bool qrPage;
    };
    for (const Row& r : {Row{370, "P", 212.4, true}, Row{240, "A", 140.4, false}}) {
        SCOPED_TRACE(r.width);
        const QString out = daemon->jobDocument(++job);
        sales->orderResponse.data->paymentStatus = QString::fromLatin1(r.status);
        setPrinter("WMP", "Office_PDF", "", r.width);
        feedback.clear();
        runTask(common->printImage(receiptJob()));
        EXPECT_TRUE(feedback.calls().isEmpty());
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(out).size() > 0 && QProcess::execute("pdfinfo", {out}) == 0; }))
            << daemon->log().toStdString();
        QProcess info;
        info.start("pdfinfo", {"-f", "1", "-l", "99", out});
        ASSERT_TRUE(info.waitForFinished(kWaitBoundMs));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // Each page's size in points; the PDF writer keeps whole points.
        QList<QSizeF> sizes;
        const QRegularExpression line("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts", QRegularExpression::MultilineOption);
        for (auto m = line.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            sizes << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
        }
        auto near = [](QSizeF a, QSizeF b) {
            return std::abs(a.width() - b.width()) <= 0.5 && std::abs(a.height() - b.height()) <= 0.5;
        };
        ASSERT_GE(sizes.size(), r.qrPage ? 2 : 1) << text.toStdString();
        for (qsizetype i = 0; i < sizes.size() - (r.qrPage ? 1 : 0); ++i)
            EXPECT_TRUE(near(sizes[i], QSizeF(r.pageWidth, 963.78))) << i;
        EXPECT_EQ(near(sizes.last(), QSizeF(212.4, 100)), r.qrPage);
        if (!r.qrPage) continue;
        const QString png = daemon->folder() + "/qr";
        QProcess::execute("pdftoppm", {"-png", "-r", "300", "-singlefile", "-f", QString::number(sizes.size()),
                                       "-l", QString::number(sizes.size()), out, png});
        QImage page(png + ".png");
        ASSERT_FALSE(page.isNull());
        page = page.convertToFormat(QImage::Format_Grayscale8);
        const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                    int(page.bytesPerLine()));
        const ZXing::Result read = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
        EXPECT_EQ(read.text(), std::wstring(L"AQ1RYW1hciBLaXRjaGVu"));
    }
}

// Gallery: the network job as the printer would print it, read back from the
// double's bytes, and the system printer's first PDF page, in both languages.
TEST_F(DispatchTest, GalleryOfPrintedReceipts) {
    const QString gallery = galleryDir();
    for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        const bool arabic = QByteArray(lang) == "ar";
        auth->merchantDetailsModel = receipt_fixture::merchant(arabic ? QStringLiteral("AR") : QStringLiteral("EN"));
        setMerchantFlags("N", "A");
        layOut(370, arabic);
        captureAll();
        const QList<EscPosCommand> commands = EscPosReader::read(printOnDouble(receiptJob()));
        QList<QImage> parts = rasters(commands);
        ASSERT_FALSE(parts.isEmpty());
        int height = 0;
        for (const QImage& part : parts) height += part.height() + 8;
        QImage paper(parts.first().width(), height, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        int y = 0;
        for (const QImage& part : parts) {
            painter.drawImage(0, y, part);
            y += part.height() + 8;
        }
        painter.end();
        EXPECT_TRUE(paper.save(gallery + QStringLiteral("/receipt_np_%1.png").arg(QString::fromLatin1(lang))));

        if (!daemon || QStandardPaths::findExecutable("pdftoppm").isEmpty()) continue;
        // The new job's document is the one file the spool did not hold before.
        const QDir spool(daemon->folder() + "/spool");
        const QStringList before = spool.entryList({"d*-001"});
        setPrinter("WMP", "Office_PDF");
        runTask(common->printImage(receiptJob()));
        QString document;
        ASSERT_TRUE(waitUntil([&] {
            const QStringList now = spool.entryList({"d*-001"});
            for (const QString& name : now)
                if (!before.contains(name)) document = spool.filePath(name);
            return !document.isEmpty() && QProcess::execute("pdfinfo", {"-f", "1", "-l", "1", document}) == 0;
        }));
        QProcess::execute("pdftoppm", {"-png", "-r", "144", "-singlefile", "-f", "1", "-l", "1", document,
                                       gallery + QStringLiteral("/receipt_pdf_%1").arg(QString::fromLatin1(lang))});
        EXPECT_TRUE(QFile::exists(gallery + QStringLiteral("/receipt_pdf_%1.png").arg(QString::fromLatin1(lang))));
    }
}

// Printing the kitchen tickets at order time and after payment: the copy
// rules, the bytes a network printer gets, the Sunmi and helper calls, and
// tickets that fail on their own.
#include "kitchen_tickets/kitchen_fixture.h"

#include "escpos_printer_double.h"
#include "support/console_lines.h"
#include "support/escpos_reader.h"
#include "support/print_daemon.h"

#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/category/category_print_view.h"
#include "modules/printer/category/kitchen_ticket_print.h"
#include "modules/printer/receipt/receipt_data.h"
#include "utils/detached_task.h"

#include <QApplication>
#include <QImage>
#include <QStandardPaths>
#include <algorithm>
#include <functional>

using namespace kitchen_fixture;

namespace {

class KitchenPrinting : public KitchenTill {
protected:
    void SetUp() override {
        KitchenTill::SetUp();
        bool reset = false;
        payment = ensureRegistered<PaymentController>();
        onUpdate(payment, {QStringLiteral("payment-types")}, payment, [&reset] { reset = true; });
        ASSERT_TRUE(waitUntil([&] { return reset; }));
        payment->categoryCaptureDelay = std::chrono::milliseconds(0);
        ASSERT_TRUE(payment->salesController);
    }

    // Routes the order's lines as a save does.
    void routeOrder(const QString& displayId = QStringLiteral("INV-1")) {
        useOrder(displayId, lines);
        runTask(sales->categoriseItems(lines));
    }
    int sunmiCuts() const { return int(sunmi.methods().count(QStringLiteral("cutPaper"))); }

    const QList<OrderItems> lines{line(QStringLiteral("Burger"), QStringLiteral("G1")),
                                  line(QStringLiteral("Soup"), QStringLiteral("G2"), QStringLiteral("3"))};
    PaymentController* payment = nullptr;
};

QCoro::Task<> generateCategoryThen(SalesController* sales, bool* ended) {
    co_await sales->generatecategory();
    *ended = true;
}

// The captured view thresholded as a printer prints it: black below half grey.
QImage thresholded(const QImage& capture) {
    const QImage argb = capture.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            const int lum = (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
            out.setPixel(x, y, lum < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    return out;
}

QImage blackWhite(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// The ticket of those lines as its view captures it at that width, as PNG
// bytes and decoded.
QByteArray ticketPng(const QList<OrderItems>& items, double width) {
    std::unique_ptr<QWidget> view(makeCategoryTicketView(items, width));
    ScreenshotController capture;
    capture.attach(view.get());
    return runTask(capture.capture(std::chrono::milliseconds(0))).value_or(QByteArray());
}
QImage ticketCapture(const QList<OrderItems>& items, double width) {
    const QByteArray png = ticketPng(items, width);
    return png.isEmpty() ? QImage() : QImage::fromData(png);
}
// The same, laid out for that order as the till held it.
QImage ticketCapture(const ReceiptData& order, const QList<OrderItems>& items, double width) {
    std::unique_ptr<QWidget> view(makeCategoryTicketView(order, items, width));
    ScreenshotController capture;
    capture.attach(view.get());
    const QByteArray png = runTask(capture.capture(std::chrono::milliseconds(0))).value_or(QByteArray());
    return png.isEmpty() ? QImage() : QImage::fromData(png);
}

// The commands of each copy, the connection's reset left out: a copy ends
// with its cut.
QList<QList<EscPosCommand>> copiesOf(const QByteArray& bytes) {
    QList<QList<EscPosCommand>> copies;
    QList<EscPosCommand> current;
    for (const EscPosCommand& c : EscPosReader::read(bytes)) {
        if (c.name == QLatin1String("ESC @")) continue;
        current << c;
        if (c.name == QLatin1String("GS V")) copies << std::exchange(current, {});
    }
    EXPECT_TRUE(current.isEmpty()) << "bytes after the last cut";
    return copies;
}

// Checks one copy's commands and gives its reassembled picture.
QImage checkedCopy(const QList<EscPosCommand>& copy) {
    const QStringList names = EscPosReader::names(copy);
    const int spacing = int(names.indexOf(QStringLiteral("ESC 3")));
    EXPECT_EQ(copy.value(spacing).params, QList<int>{16});
    int stripes = 0;
    for (const EscPosCommand& c : copy) {
        if (c.name != QLatin1String("ESC *")) continue;
        ++stripes;
        EXPECT_EQ(c.params.value(0), 33);
    }
    EXPECT_GT(stripes, 0);
    // The end: ESC d 1, five line feeds and the full cut.
    EXPECT_EQ(names.mid(names.size() - 7), QStringList({"ESC d", "LF", "LF", "LF", "LF", "LF", "GS V"}));
    EXPECT_EQ(copy.value(names.lastIndexOf(QStringLiteral("ESC d"))).params, QList<int>{1});
    return EscPosReader::columnImage(copy);
}

void expectPicture(const QImage& printed, const QImage& capture) {
    ASSERT_FALSE(capture.isNull());
    ASSERT_EQ(printed.width(), capture.width());
    ASSERT_GE(printed.height(), capture.height());
    EXPECT_LT(printed.height() - capture.height(), 24); // the last stripe's padding only
    EXPECT_EQ(blackWhite(printed.copy(0, 0, capture.width(), capture.height())), thresholded(capture));
}

// Against the system's printing service itself: one PDF job per copy on the
// queue the address names; a queue the system does not have prints nothing. The printing library reads
// its server once per process, so this comes before any other system print.
TEST_F(KitchenPrinting, SystemPrinterTicketsAreOnePdfJobPerCopyOnTheNamedQueue) {
    const QString program =
        QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/local/sbin"});
    if (program.isEmpty()) GTEST_SKIP() << "no print daemon installed (scripts/setup installs cups-daemon)";
    PrintDaemon daemon;
    ASSERT_TRUE(daemon.start(program)) << daemon.log().toStdString();
    qputenv("CUPS_SERVER", daemon.socket().toLocal8Bit());
    storePrinters(Json::array({printer(QStringLiteral("No_Such_Queue"), "WMP", "", "370", {"G1"}),
                               printer(QStringLiteral("Kitchen_PDF"), "WMP", "", "370", {"G2"})}));
    setCounts(2, 1);
    routeOrder();
    ASSERT_EQ(sales->categoryPrintList.size(), 2);
    runTask(sales->generatecategory());
    const auto jobs = [&] {
        return int(daemon.accessLog().count(QStringLiteral("Send-Document successful-ok")));
    };
    ASSERT_TRUE(waitUntil([&] { return jobs() == 2; }))
        << daemon.accessLog().toStdString() << daemon.log().toStdString();
    EXPECT_FALSE(daemon.accessLog().contains(QStringLiteral("No_Such_Queue")));
}

TEST_F(KitchenPrinting, OrderTimeAndAfterPaymentTicketsReachTwoNetworkPrinters) {
    EscPosPrinterDouble grill, bar;
    ASSERT_TRUE(grill.start());
    ASSERT_TRUE(bar.start());
    // Two addresses of the one loopback interface: two tickets.
    storePrinters(Json::array(
        {printer(grill.host(), "NP", QString::number(grill.port()), "370", {"G1"}),
         printer(QStringLiteral("localhost"), "NP", QString::number(bar.port()), "240", {"G2"})}));

    // At order time: two copies each, laid out at the default printer's width.
    setCounts(2, 1);
    routeOrder();
    ASSERT_EQ(sales->categoryPrintList.size(), 2);
    runTask(sales->generatecategory());
    ASSERT_TRUE(waitUntil([&] {
        return grill.connections().size() == 1 && grill.connections()[0].isClosed() &&
               bar.connections().size() == 1 && bar.connections()[0].isClosed();
    }));
    const struct {
        EscPosPrinterDouble* printer;
        QList<OrderItems> items;
    } orderTime[] = {{&grill, {lines[0]}}, {&bar, {lines[1]}}};
    for (const auto& expected : orderTime) {
        const EscPosPrinterDouble::Connection& job = expected.printer->connections()[0];
        const QList<QList<EscPosCommand>> copies = copiesOf(job.bytes);
        ASSERT_EQ(copies.size(), 2);
        const QImage capture = ticketCapture(expected.items, sales->paperWidth);
        for (const auto& copy : copies)
            expectPicture(checkedCopy(copy), capture);
        EXPECT_GE(job.closedMs - job.lastByteMs, 280);
    }

    // After an online payment with 0/1: once each, at each ticket's own width,
    // and nothing opened on the navigator.
    setCounts(0, 1);
    runTask(payment->kitchenTicketsAfterPayment());
    EXPECT_EQ(payment->categoryScreenshotControllers.size(), 2);
    ASSERT_TRUE(waitUntil([&] {
        return grill.connections().size() == 2 && grill.connections()[1].isClosed() &&
               bar.connections().size() == 2 && bar.connections()[1].isClosed();
    }));
    const struct {
        EscPosPrinterDouble* printer;
        QList<OrderItems> items;
        double width;
    } afterPayment[] = {{&grill, {lines[0]}, 370}, {&bar, {lines[1]}, 240}};
    for (const auto& expected : afterPayment) {
        const QList<QList<EscPosCommand>> copies = copiesOf(expected.printer->connections()[1].bytes);
        ASSERT_EQ(copies.size(), 1);
        expectPicture(checkedCopy(copies[0]), ticketCapture(expected.items, expected.width));
    }
    EXPECT_TRUE(navigation.calls.isEmpty()) << navigation.calls.join(", ").toStdString();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                             [](QWidget* w) { return w->isVisible(); }));
}

// A print server's printers share its address, one port each: each printer
// gets the ticket of its own group and nothing of the other's.
TEST_F(KitchenPrinting, PrintersOnOneAddressGetTheirOwnGroupByPort) {
    EscPosPrinterDouble grill, bar;
    ASSERT_TRUE(grill.start());
    ASSERT_TRUE(bar.start());
    ASSERT_EQ(grill.host(), bar.host());
    storePrinters(Json::array({printer(grill.host(), "NP", QString::number(grill.port()), "370", {"G1"}),
                               printer(bar.host(), "NP", QString::number(bar.port()), "370", {"G2"})}));
    routeOrder();
    runTask(sales->generatecategory());
    const auto oneJob = [](const EscPosPrinterDouble& p) {
        return p.connections().size() == 1 && p.connections()[0].isClosed();
    };
    ASSERT_TRUE(waitUntil([&] { return oneJob(grill) && oneJob(bar); }))
        << grill.connections().size() << " " << bar.connections().size();
    const struct {
        EscPosPrinterDouble* printer;
        QList<OrderItems> items;
    } expected[] = {{&grill, {lines[0]}}, {&bar, {lines[1]}}};
    for (const auto& e : expected) {
        const QList<QList<EscPosCommand>> copies = copiesOf(e.printer->connections()[0].bytes);
        ASSERT_EQ(copies.size(), 1);
        expectPicture(checkedCopy(copies[0]), ticketCapture(e.items, sales->paperWidth));
    }
}

// Copies per moment: the order-time count, and after payment only when no
// ticket is printed at order time. Missing settings print nothing.
TEST_F(KitchenPrinting, CopyCountsDecideWhenTicketsPrint) {
    struct Case {
        std::optional<qint64> atOrder, afterPayment;
        std::optional<QString> language;
        int orderTimeCopies, afterPaymentCopies;
    };
    const Case cases[] = {{2, 1, "EN", 2, 0},
                          {0, 1, "AR", 0, 1},
                          {-1, 3, "BT", 0, 3},
                          {0, 0, "EN", 0, 0},
                          {std::nullopt, 1, "EN", 0, 0},
                          {1, 1, std::nullopt, 0, 0}};
    storePrinters(Json::array({printer(QStringLiteral("sunmi"), "SP", "", "370", {"G1", "G2"})}));
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QString("%1/%2").arg(c.atOrder.value_or(-99)).arg(c.afterPayment.value_or(-99)).toStdString());
        setCounts(c.atOrder, c.afterPayment, c.language);
        sunmi.clear();
        routeOrder();
        runTask(sales->generatecategory());
        // A print starts by binding the service, before generatecategory ends.
        if (c.orderTimeCopies == 0) {
            EXPECT_TRUE(sunmi.calls().isEmpty()) << sunmi.methods().join(",").toStdString();
        } else {
            EXPECT_TRUE(waitUntil([&] { return sunmiCuts() == c.orderTimeCopies; }));
        }

        sunmi.clear();
        payment->categoryScreenshotControllers.clear();
        runTask(payment->kitchenTicketsAfterPayment());
        if (c.afterPaymentCopies == 0) {
            // No ticket laid out, captured or printed.
            EXPECT_TRUE(payment->categoryScreenshotControllers.isEmpty());
        } else {
            EXPECT_TRUE(waitUntil([&] { return sunmiCuts() == c.afterPaymentCopies; }));
            EXPECT_EQ(sunmi.methods().count(QStringLiteral("commitTransaction")), 1);
        }
    }
}

TEST_F(KitchenPrinting, SunmiHelperAndBluetoothPrintersGetTheirOwnCalls) {
    setCounts(2, 1);
    storePrinters(Json::array({printer(QStringLiteral("sunmi"), "SP", "", "370", {"G1"}),
                               printer(QStringLiteral("device"), "IM", "", "240", {"G2"}),
                               printer(QStringLiteral("bt"), "BP", "", "370", {"G1", "G2"})}));
    routeOrder();
    ASSERT_EQ(sales->categoryPrintList.size(), 3);
    runTask(sales->generatecategory());
    ASSERT_TRUE(waitUntil([&] { return helper.methods().contains(QStringLiteral("paperCut")); }));
    EXPECT_EQ(sunmi.methods(),
              QStringList({"bind", "initPrinter", "enterTransaction", "setAlignment", "printImage",
                           "lineWrap", "cutPaper", "setAlignment", "printImage", "lineWrap", "cutPaper",
                           "commitTransaction", "exitTransaction"}));
    EXPECT_EQ(sunmi.calls()[3].arguments, QVariantList{int(SunmiPrinterService::Alignment::Center)});
    EXPECT_EQ(sunmi.calls()[5].arguments, QVariantList{5});
    // The helper prints once, an image without a "format" entry, never the
    // network path of an empty port.
    EXPECT_EQ(helper.methods(), QStringList({"sdkInit", "getStatus", "printBitmap", "paperCut"}));
    EXPECT_EQ(helper.calls()[2].arguments.keys(), QStringList{"image"});
    // The device paths get the capture's PNG, as its controller encodes it.
    EXPECT_EQ(helper.calls()[2].arguments["image"].toByteArray(), ticketPng({lines[1]}, sales->paperWidth));
    EXPECT_EQ(sunmi.calls()[4].arguments.value(0).toByteArray(), ticketPng({lines[0]}, sales->paperWidth));
    EXPECT_EQ(helper.maxInFlight(), 1);

    // After payment: the same calls, one Sunmi copy.
    setCounts(0, 1);
    sunmi.clear();
    helper.clear();
    runTask(payment->kitchenTicketsAfterPayment());
    ASSERT_TRUE(waitUntil([&] {
        return helper.methods().contains(QStringLiteral("paperCut")) &&
               sunmi.methods().contains(QStringLiteral("exitTransaction"));
    }));
    EXPECT_EQ(helper.methods(), QStringList({"sdkInit", "getStatus", "printBitmap", "paperCut"}));
    EXPECT_EQ(helper.calls()[2].arguments.keys(), QStringList{"image"});
    EXPECT_EQ(sunmi.methods().count(QStringLiteral("cutPaper")), 1);
}

// A network copy is encoded from the rendered image itself, with no PNG
// between: the same bytes as from the capture's PNG decoded, for a ticket in
// both languages with add-ons and notes, at both paper widths.
TEST_F(KitchenPrinting, NetworkCopyFromTheRenderedImageEqualsTheCopyFromItsPng) {
    setCounts(1, 0, QStringLiteral("BT"));
    QList<OrderItems> items;
    for (int n = 0; n < 12; ++n) {
        OrderItems l = line(QStringLiteral("Dish %1").arg(n), QStringLiteral("G1"), QStringLiteral("2"));
        if (n % 4 == 0) {
            AdditionalNotes note;
            note.noteType = QStringLiteral("NOTE");
            note.noteEn = QStringLiteral("No ice");
            note.noteAr = QString::fromUtf8("بدون ثلج");
            l.itemNotes = QList<AdditionalNotes>{note};
        }
        items << l;
    }
    useOrder(QStringLiteral("INV-9"), items);
    for (const double width : {370.0, 240.0}) {
        SCOPED_TRACE(width);
        std::unique_ptr<QWidget> view(makeCategoryTicketView(items, width));
        ScreenshotController capture;
        capture.attach(view.get());
        const std::optional<QImage> image = runTask(capture.captureImage(std::chrono::milliseconds(0)));
        const std::optional<QByteArray> png = runTask(capture.capture(std::chrono::milliseconds(0)));
        ASSERT_TRUE(image && png);
        EXPECT_EQ(captured_image::png(*image), *png);
        const EscPosGenerator generator(PaperSize::mm80);
        const QByteArray direct = kitchenTicketCopyBytes(generator, *image);
        EXPECT_GT(direct.size(), 1000);
        EXPECT_TRUE(direct == kitchenTicketCopyBytes(generator, QImage::fromData(*png)));
    }
}

// An unreachable printer or a failing service ends its own ticket only.
TEST_F(KitchenPrinting, OneFailingTicketStopsNoOther) {
    EscPosPrinterDouble kitchen;
    ASSERT_TRUE(kitchen.start());
    helper.failOn(QStringLiteral("sdkInit"));
    storePrinters(
        Json::array({printer(QStringLiteral("10.0.0.9"), "NP", "91OO", "370", {"G1"}),
                     printer(QStringLiteral("device"), "IM", "", "370", {"G1"}),
                     printer(kitchen.host(), "NP", QString::number(kitchen.port()), "370", {"G1"})}));
    for (const auto& [atOrder, afterPayment] : {std::pair{1, 0}, std::pair{0, 1}}) {
        setCounts(atOrder, afterPayment);
        const qsizetype before = kitchen.connections().size();
        routeOrder();
        if (atOrder > 0) {
            runTask(sales->generatecategory());
        } else {
            runTask(payment->kitchenTicketsAfterPayment());
        }
        ASSERT_TRUE(waitUntil([&] {
            return kitchen.connections().size() == before + 1 && kitchen.connections().last().isClosed();
        }));
        EXPECT_EQ(copiesOf(kitchen.connections().last().bytes).size(), 1);
    }
}

// A ticket list routed for another order is never printed; the payment
// routes the paid order's own lines before printing.
TEST_F(KitchenPrinting, TicketsOfAnotherOrderAreNeverPrinted) {
    storePrinters(Json::array({printer(QStringLiteral("sunmi"), "SP", "", "370", {"G1", "G2"})}));
    setCounts(1, 1);
    routeOrder(QStringLiteral("INV-1"));
    useOrder(QStringLiteral("INV-2"), {line(QStringLiteral("Cake"), QStringLiteral("G2"))});
    runTask(sales->generatecategory());
    EXPECT_TRUE(sunmi.calls().isEmpty());
    runTask(payment->printCategory());
    EXPECT_TRUE(payment->categoryScreenshotControllers.isEmpty());

    setCounts(0, 1);
    runTask(payment->kitchenTicketsAfterPayment());
    ASSERT_EQ(sales->categoryPrintList.size(), 1);
    EXPECT_EQ(names(sales->categoryPrintList[0].items), QStringList{"Cake"});
    EXPECT_TRUE(waitUntil([&] { return sunmiCuts() == 1; }));
}

// A saved order's tickets print after the wait even when the cashier has
// moved on to the next order meanwhile, with the saved order's lines.
TEST_F(KitchenPrinting, ASavedOrdersTicketsPrintWhenTheNextOrderStartsDuringTheWait) {
    storePrinters(Json::array({printer(QStringLiteral("sunmi"), "SP", "", "370", {"G1"})}));
    setCounts(1, 0);
    sales->categoryPrintWait = std::chrono::milliseconds(500);
    routeOrder(QStringLiteral("INV-1"));
    bool ended = false;
    runDetached(generateCategoryThen(sales, &ended), "the kitchen tickets");
    // The next order, with only a drink, is routed before the wait ends.
    const QList<OrderItems> next{line(QStringLiteral("Cake"), QStringLiteral("G2"))};
    useOrder(QStringLiteral("INV-2"), next);
    runTask(sales->categoriseItems(next));
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(waitUntil([&] { return sunmiCuts() == 1; }));
}

// The cashier taps New Order on the success dialog (and opens the next order)
// while the paid order's tickets are still being routed or its receipt
// captured: by the print at the save and by the print after the payment, the
// kitchen gets the paid order's ticket once, its number over its own lines,
// and nothing of the next order.
TEST_F(KitchenPrinting, APaidOrdersTicketsPrintOnceForItWhenTheCashierStartsTheNextOrder) {
    struct Road {
        const char* name;
        qint64 atOrder, afterPayment;
        std::function<void()> start;
    };
    const Road roads[] = {
        {"the print at the save", 1, 0,
         [this] {
             // The saved order's receipt capture, whose end prints the tickets.
             sales->titleCapture = std::make_shared<ScreenshotController>();
             sales->titleCaptureDelayMs = 400;
             runTask(sales->categoriseItems(lines));
             runTask(sales->orderDetailsSettings(false, false));
         }},
        {"the print after the payment", 0, 1,
         [this] { runDetached(payment->kitchenTicketsAfterPayment(), "the paid order's tickets"); }},
    };
    const QList<OrderItems> next{line(QStringLiteral("Cake"), QStringLiteral("G1"))};
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        EscPosPrinterDouble kitchen;
        ASSERT_TRUE(kitchen.start());
        storePrinters(Json::array({printer(kitchen.host(), "NP", QString::number(kitchen.port()), "370", {"G1", "G2"})}));
        setCounts(road.atOrder, road.afterPayment);
        sales->titleCaptureDelayMs = 0;
        sales->titleCapture = nullptr;
        useOrder(QStringLiteral("INV-1"), lines);
        const ReceiptData paid = ReceiptData::read(false, false);
        road.start();
        runTask(payment->newOrderAfterPayment());
        useOrder(QStringLiteral("INV-2"), next);
        const ReceiptData opened = ReceiptData::read(false, false);

        ASSERT_TRUE(waitUntil([&] { return !kitchen.connections().isEmpty() && kitchen.connections()[0].isClosed(); }));
        const QList<QList<EscPosCommand>> copies = copiesOf(kitchen.connections()[0].bytes);
        ASSERT_EQ(copies.size(), 1);
        const QImage printed = checkedCopy(copies[0]);
        const QImage asPaid = ticketCapture(paid, lines, 370);
        expectPicture(printed, asPaid);
        // The same lines under the next order's number would be another picture.
        EXPECT_NE(thresholded(ticketCapture(opened, lines, 370)), thresholded(asPaid));

        // The next order's own print comes next, and only it: the paid one's
        // tickets went out once.
        setCounts(1, 0);
        runTask(sales->categoriseItems(next));
        runTask(sales->generatecategory());
        ASSERT_TRUE(waitUntil([&] { return kitchen.connections().size() == 2 && kitchen.connections()[1].isClosed(); }));
        expectPicture(checkedCopy(copiesOf(kitchen.connections()[1].bytes).value(0)), ticketCapture(opened, next, 370));
        EXPECT_EQ(kitchen.connections().size(), 2);
        sales->titleCapture = nullptr;
    }
}

// The receipt of a paid order waits for the order's strips only: kitchen
// tickets still in their wait do not hold it, whichever road started them
// (the print after a pay, or the settling of a saved order).
TEST_F(KitchenPrinting, TheReceiptsCapturesDoNotWaitForTheKitchenTickets) {
    const std::function<void(SalesController*)> roads[] = {
        [](SalesController* s) { runTask(s->callPrintFn()); },
        [](SalesController* s) { runTask(s->orderDetailsSettings(false, false)); },
    };
    storePrinters(Json::array({printer(QStringLiteral("sunmi"), "SP", "", "370", {"G1"})}));
    setCounts(1, 0);
    sales->categoryPrintWait = std::chrono::milliseconds(60000);
    for (const auto& road : roads) {
        routeOrder(QStringLiteral("INV-1"));
        road(sales);
        bool settled = false;
        runDetached([](SalesController* s, bool* done) -> QCoro::Task<> {
            co_await s->capturesDone();
            *done = true;
        }(sales, &settled), "the receipt's wait");
        EXPECT_TRUE(waitUntil([&] { return settled; }));
        EXPECT_EQ(sunmiCuts(), 0);
    }
}

TEST(KitchenTicketPage, SystemPrinterPageFitsTheImageLeavingTenPointsOnItsRight) {
    struct Case {
        int paperWidth;
        QSizeF image;
        QRectF expected;
    };
    const Case cases[] = {
        {370, {370, 740}, {0, (963.78 - 404.8) / 2, 202.4, 404.8}}, // wider than the column: scaled down
        {340, {370, 370}, {0, (963.78 - 130.4) / 2, 130.4, 130.4}},
        {240, {100, 2000}, {(140.4 - 10 - 48.189) / 2, 0, 48.189, 963.78}}, // taller than the page
    };
    for (const Case& c : cases) {
        const QSizeF page = kitchenTicketPageSize(c.paperWidth);
        EXPECT_DOUBLE_EQ(page.width(), c.paperWidth >= 370 ? 212.4 : 140.4);
        EXPECT_DOUBLE_EQ(page.height(), 963.78);
        const QRectF r = kitchenTicketImageRect(page, c.image);
        EXPECT_NEAR(r.left(), c.expected.left(), 0.01);
        EXPECT_NEAR(r.top(), c.expected.top(), 0.01);
        EXPECT_NEAR(r.width(), c.expected.width(), 0.01);
        EXPECT_NEAR(r.height(), c.expected.height(), 0.01);
        EXPECT_NEAR(page.width() - r.right(), r.left() + 10, 0.01);
    }
}

} // namespace

namespace {

// The backend's order of that id, or nullptr.
TestBackend::Json* backendOrder(TestBackend& backend, const std::string& orderId) {
    for (TestBackend::Json& o : backend.state()["orders"])
        if (o["orderId"] == orderId) return &o;
    return nullptr;
}

} // namespace

// Reopening a saved order prints on each kitchen printer only the lines that
// printer has not printed: everything the first time, nothing when nothing was
// added, then only the added line. A ticket that did not reach its printer
// leaves its lines unsent: they print on the next load.
TEST_F(KitchenPrinting, ReopeningPrintsOnlyWhatTheKitchenPrinterHasNotPrinted) {
    EscPosPrinterDouble grill;
    ASSERT_TRUE(grill.start());
    storePrinters(Json::array({printer(grill.host(), "NP", QString::number(grill.port()), "370", {"1"})}));
    setCounts(1, 0);
    TestBackend::Json* order = backendOrder(*backend, "ORD-5001");
    ASSERT_TRUE(order);
    const auto ticketNames = [&] {
        QStringList out;
        for (const CategoryPrintModel& ticket : sales->categoryPrintList) out << names(ticket.items);
        return out;
    };
    const auto printed = [&](qsizetype jobs) {
        return waitUntil([&] {
            return grill.connections().size() == jobs && grill.connections().last().isClosed();
        });
    };

    // The first load: the grill line (the other line has no kitchen group).
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-5001")));
    EXPECT_EQ(ticketNames(), QStringList{"Chicken Kebab"});
    ASSERT_TRUE(printed(1));
    ASSERT_TRUE(waitUntil([] {
        return SettingsStore::instance().string(QStringLiteral("KITCHEN_SENT_LINES")).value_or(QString()).contains("OI-1");
    }));

    // Again: the kitchen has it all.
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-5001")));
    EXPECT_TRUE(ticketNames().isEmpty());

    // A line added since, while the printer is unplugged: its ticket does not
    // reach the kitchen, so the next load prints it, and only it.
    TestBackend::Json added = (*order)["orderItemList"][0];
    added["orderItemId"] = "OI-9";
    added["itemDetails"]["itemName"] = "Lamb Chops";
    (*order)["orderItemList"].push_back(added);
    ASSERT_TRUE(grill.setMode(EscPosPrinterDouble::Mode::Refuse));
    {
        ConsoleLines console;
        runTask(sales->fetchOrderDetails(QStringLiteral("ORD-5001")));
        EXPECT_EQ(ticketNames(), QStringList{"Lamb Chops"});
        ASSERT_TRUE(waitUntil([&] { return console.count(QStringLiteral("not printed")) == 1; }));
    }
    ASSERT_TRUE(grill.setMode(EscPosPrinterDouble::Mode::Accept));
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-5001")));
    EXPECT_EQ(ticketNames(), QStringList{"Lamb Chops"});
    ASSERT_TRUE(printed(2));
    expectPicture(checkedCopy(copiesOf(grill.connections()[1].bytes).value(0)),
                  ticketCapture({sales->orderResponse.data->orderItemList->value(2)}, sales->paperWidth));
    ASSERT_TRUE(waitUntil([] {
        return SettingsStore::instance().string(QStringLiteral("KITCHEN_SENT_LINES")).value_or(QString()).contains("OI-9");
    }));
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-5001")));
    EXPECT_TRUE(ticketNames().isEmpty());

    // A second kitchen printer for the same group has printed nothing yet:
    // it gets every line once; the grill nothing more.
    EscPosPrinterDouble pass;
    ASSERT_TRUE(pass.start());
    storePrinters(Json::array({printer(grill.host(), "NP", QString::number(grill.port()), "370", {"1"}),
                               printer(QStringLiteral("localhost"), "NP", QString::number(pass.port()), "370", {"1"})}));
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-5001")));
    ASSERT_EQ(sales->categoryPrintList.size(), 1);
    EXPECT_EQ(sales->categoryPrintList[0].printerPort, QString::number(pass.port()));
    EXPECT_EQ(ticketNames(), (QStringList{"Chicken Kebab", "Lamb Chops"}));
}

// An order taken offline prints at its save. Once synced, the backend holds
// it with line ids of its own and the offline id on each line: reopening it
// prints nothing again.
TEST_F(KitchenPrinting, AnOfflineOrderSyncedAndReopenedDoesNotPrintAgain) {
    EscPosPrinterDouble grill;
    ASSERT_TRUE(grill.start());
    storePrinters(Json::array({printer(grill.host(), "NP", QString::number(grill.port()), "370", {"1"})}));
    setCounts(1, 0);
    const QString offlineId = QStringLiteral("2026121612000001011");
    OrderItems offlineLine = line(QStringLiteral("Chicken Kebab"), QStringLiteral("1"));
    offlineLine.offlineOrderItemId = QStringLiteral("OID") + offlineId.left(18) + QStringLiteral("7");
    useOrder(offlineId, {offlineLine});
    runTask(sales->categoriseItems({offlineLine}));
    runTask(sales->generatecategory());
    ASSERT_TRUE(waitUntil([&] { return grill.connections().size() == 1 && grill.connections()[0].isClosed(); }));
    ASSERT_TRUE(waitUntil([&] {
        return SettingsStore::instance().string(QStringLiteral("KITCHEN_SENT_LINES")).value_or(QString()).contains(
            *offlineLine.offlineOrderItemId);
    }));

    // The synced order as the backend gives it back.
    TestBackend::Json synced = *backendOrder(*backend, "ORD-5001");
    synced["orderId"] = "ORD-7001";
    synced["displayOrderId"] = offlineId.toStdString();
    synced["orderItemList"] = TestBackend::Json::array({synced["orderItemList"][0]});
    synced["orderItemList"][0]["orderItemId"] = "OI-71";
    synced["orderItemList"][0]["offlineOrderItemId"] = offlineLine.offlineOrderItemId->toStdString();
    backend->state()["orders"].push_back(synced);
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-7001")));
    ASSERT_TRUE(sales->hasOrderDetails);
    EXPECT_TRUE(sales->categoryPrintList.isEmpty());
}

// The pending list and the table card open an order through the short load:
// it routes the order's lines as the full one does, so the kitchen gets only
// what it has not printed, whichever way the order is opened and whatever
// order was routed in between.
TEST_F(KitchenPrinting, OpeningFromThePendingListOrTheTableCardPrintsOnlyWhatTheKitchenHasNot) {
    EscPosPrinterDouble grill;
    ASSERT_TRUE(grill.start());
    storePrinters(Json::array({printer(grill.host(), "NP", QString::number(grill.port()), "370", {"1"})}));
    setCounts(1, 0);
    TestBackend::Json* order = backendOrder(*backend, "ORD-5001");
    ASSERT_TRUE(order);
    (*order)["paymentStatus"] = "A";
    const auto settled = [&](qsizetype jobs) {
        return waitUntil([&] {
            return grill.connections().size() == jobs && grill.connections().last().isClosed() &&
                   !sales->receiptCapturePending;
        });
    };
    const auto ticketOf = [&](qsizetype job) {
        return checkedCopy(copiesOf(grill.connections()[job].bytes).value(0));
    };
    const auto sentHas = [](const char* lineId) {
        return waitUntil([&] {
            return SettingsStore::instance().string(QStringLiteral("KITCHEN_SENT_LINES")).value_or(QString()).contains(
                QLatin1String(lineId));
        });
    };
    // Opened from the pending list (no order type) or from its table's card
    // (the order's own type).
    const auto openFromList = [&] { runTask(sales->pendingItemClick(QStringLiteral("ORD-5001"), false)); };
    const auto openFromTable = [&] {
        runTask(sales->pendingItemClick(QStringLiteral("ORD-5001"), false, QStringLiteral("EFR")));
    };

    // The first opening: the grill line, never printed, prints once.
    openFromList();
    ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderItemList);
    ASSERT_TRUE(settled(1));
    expectPicture(ticketOf(0), ticketCapture({sales->orderResponse.data->orderItemList->value(0)}, sales->paperWidth));
    ASSERT_TRUE(sentHas("OI-1"));

    // Unchanged, opened again from the list and from the card: nothing.
    openFromList();
    openFromTable();
    EXPECT_TRUE(sales->categoryPrintList.isEmpty());
    // Another order routed in between leaves no ticket of its own behind for
    // this one either.
    useOrder(QStringLiteral("2002"), {line(QStringLiteral("Falafel"), QStringLiteral("1"))});
    runTask(sales->categoriseItems(sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>())));
    ASSERT_EQ(sales->categoryPrintList.size(), 1);
    openFromTable();
    EXPECT_TRUE(sales->categoryPrintList.isEmpty());

    // Lines added since (as an add-more on another till saves them): only
    // the new one prints, then nothing more.
    TestBackend::Json added = (*order)["orderItemList"][0];
    added["orderItemId"] = "OI-9";
    added["itemDetails"]["itemName"] = "Lamb Chops";
    (*order)["orderItemList"].push_back(added);
    openFromTable();
    // The capture of an earlier opening, ending only now, reaches the
    // kitchen step too (as it can on a busy till): the new line still prints
    // once.
    runTask(sales->generatecategory());
    ASSERT_TRUE(settled(2));
    ASSERT_EQ(sales->orderResponse.data->orderItemList->size(), 3);
    expectPicture(ticketOf(1), ticketCapture({sales->orderResponse.data->orderItemList->value(2)}, sales->paperWidth));
    ASSERT_TRUE(sentHas("OI-9"));
    openFromList();
    EXPECT_TRUE(sales->categoryPrintList.isEmpty());

    // An add-more on this till: its line prints once, at the add-more; the
    // order reopened prints nothing more.
    OrderItems more = line(QStringLiteral("Mixed Grill"));
    more.itemId = QStringLiteral("1002");
    more.groupId = QStringLiteral("1");
    more.itemPrice = QStringLiteral("30");
    more.totalAmount = 30.0;
    sales->orderRequest.orderStatus = QStringLiteral("ADDMORE");
    sales->addMoreItems = {more};
    runTask(sales->addMoreOrder());
    ASSERT_TRUE(settled(3));
    ASSERT_EQ(sales->categoryPrintList.size(), 1);
    EXPECT_EQ(names(sales->categoryPrintList[0].items), QStringList{"Mixed Grill"});
    ASSERT_TRUE(waitUntil([&] {
        // The backend's id of the added line.
        return SettingsStore::instance().string(QStringLiteral("KITCHEN_SENT_LINES")).value_or(QString()).contains(
            QStringLiteral("ORD-5001-"));
    }));
    openFromTable();
    EXPECT_TRUE(sales->categoryPrintList.isEmpty())
        << (sales->categoryPrintList.isEmpty() ? std::string() : names(sales->categoryPrintList[0].items).join(", ").toStdString());
    openFromList();
    EXPECT_TRUE(sales->categoryPrintList.isEmpty());
    runTask(sales->capturesDone());
    EXPECT_EQ(grill.connections().size(), 3);
}

// An eat-in order saved on this till prints its kitchen ticket at the save.
// Opened again, from the pending list or from its table's card, unchanged, it
// prints nothing; after an add-more (made at once after the save, or after
// the order was opened again) only the added line prints, and once.
TEST_F(KitchenPrinting, AnOrderSavedHereAndOpenedAgainPrintsEachLineOnce) {
    EscPosPrinterDouble grill;
    ASSERT_TRUE(grill.start());
    storePrinters(Json::array({printer(grill.host(), "NP", QString::number(grill.port()), "370", {"G1", "G2"})}));
    setCounts(1, 0);
    runTask(sales->fetchProducts(catalogueRequest()));
    // An item as its tile in its group's tab adds it: with that group.
    const auto entry = [&](const char* itemId) {
        for (const ProductResponseModel& group : sales->productListResponse.data.value_or(QList<ProductResponseModel>()))
            for (const StoreItemsModel& item : group.itemList.value_or(QList<StoreItemsModel>()))
                if (item.itemId == QLatin1String(itemId))
                    for (StoreItemsModel e : sales->restaurantItems)
                        if (e.itemId == item.itemId) {
                            e.notes.reset();
                            e.itemgroupId = group.itemgroupId;
                            return std::optional<StoreItemsModel>(e);
                        }
        return std::optional<StoreItemsModel>();
    };
    const auto jobsSettled = [&](qsizetype jobs) {
        return waitUntil([&] {
            return grill.connections().size() == jobs && grill.connections().last().isClosed() &&
                   !sales->receiptCapturePending;
        });
    };
    const auto sentLines = [] {
        return SettingsStore::instance().string(QStringLiteral("KITCHEN_SENT_LINES")).value_or(QString());
    };
    const auto ticketNames = [&] {
        QStringList out;
        for (const CategoryPrintModel& ticket : sales->categoryPrintList) out << names(ticket.items);
        return out;
    };

    struct Case {
        const char* table;
        bool openedBeforeAddMore;
    };
    for (const Case& c : {Case{"3", false}, Case{"4", true}}) {
        SCOPED_TRACE(c.openedBeforeAddMore ? "opened again before the add-more" : "add-more at once");
        const qsizetype jobsBefore = grill.connections().size();
        const QString sentBeforeSave = sentLines();
        sales->clearItemsFromCart();
        sales->selectedOrderType = QStringLiteral("eat_in_label");
        sales->orderRequest.orderStatus = QStringLiteral("INITORDER");
        sales->orderRequest.tableId = QString::fromLatin1(c.table);
        sales->orderRequest.tableName = QStringLiteral("T") + QString::fromLatin1(c.table);
        for (const char* id : {"1002", "2001"}) {
            const std::optional<StoreItemsModel> e = entry(id);
            ASSERT_TRUE(e) << id;
            runTask(sales->addItemsTocart(*e));
        }
        ASSERT_EQ(sales->cartItems.size(), 2);
        bool saved = false;
        runTask(sales->intOrder([&saved](bool ok, QString) { saved = ok; }));
        ASSERT_TRUE(saved);
        sales->orderRequest.orderStatus = QStringLiteral("SAVEORDER");
        const QString orderId = sales->orderResponse.data->orderId.value_or(QString());
        ASSERT_FALSE(orderId.isEmpty());
        ASSERT_TRUE(jobsSettled(jobsBefore + 1));
        EXPECT_EQ(ticketNames(), (QStringList{"Lamb Kofta", "Fresh Lemon Mint"}));
        ASSERT_EQ(sales->categoryPrintList.size(), 1);
        expectPicture(checkedCopy(copiesOf(grill.connections().last().bytes).value(0)),
                      ticketCapture(sales->categoryPrintList[0].items, sales->paperWidth));
        // The kitchen has noted what it printed.
        ASSERT_TRUE(waitUntil([&] { return sentLines() != sentBeforeSave; }));

        const auto openFromList = [&] { runTask(sales->pendingItemClick(orderId, false)); };
        const auto openFromTable = [&] { runTask(sales->pendingItemClick(orderId, false, QStringLiteral("EFR"))); };
        const auto openedPrintsNothing = [&] {
            for (const auto& open : {std::function<void()>(openFromList), std::function<void()>(openFromTable)}) {
                open();
                ASSERT_TRUE(sales->orderResponse.data);
                ASSERT_EQ(sales->orderResponse.data->orderId.value_or(QString()), orderId);
                EXPECT_TRUE(ticketNames().isEmpty()) << ticketNames().join(", ").toStdString();
                runTask(sales->capturesDone());
            }
        };
        if (c.openedBeforeAddMore) {
            openedPrintsNothing();
            EXPECT_EQ(grill.connections().size(), jobsBefore + 1);
        }

        const QString sentBeforeAddMore = sentLines();
        const std::optional<StoreItemsModel> kebab = entry("1001");
        ASSERT_TRUE(kebab);
        sales->orderRequest.orderStatus = QStringLiteral("ADDMORE");
        sales->addMoreItems.clear();
        runTask(sales->addItemsTocart(*kebab));
        ASSERT_EQ(sales->addMoreItems.size(), 1);
        runTask(sales->addMoreOrder());
        ASSERT_TRUE(jobsSettled(jobsBefore + 2));
        EXPECT_EQ(ticketNames(), QStringList{"Chicken Kebab"});
        ASSERT_TRUE(waitUntil([&] { return sentLines() != sentBeforeAddMore; }));

        openedPrintsNothing();
        EXPECT_EQ(grill.connections().size(), jobsBefore + 2);
    }
}

// However a line gets into the cart (a tile's tap, the item search's pick on
// either width, the scanner), it is the same line and it reaches its
// kitchen printer once, at the save of the order and at the add-more that
// adds it; opening the order again prints nothing more.
TEST_F(KitchenPrinting, ALineAddedByAnyRoadReachesItsKitchenPrinterOnceAtTheSave) {
    EscPosPrinterDouble grill, bar;
    ASSERT_TRUE(grill.start());
    ASSERT_TRUE(bar.start());
    storePrinters(Json::array({printer(grill.host(), "NP", QString::number(grill.port()), "370", {"G1"}),
                               printer(bar.host(), "NP", QString::number(bar.port()), "370", {"G2"})}));
    setCounts(1, 0);
    runTask(sales->fetchProducts(catalogueRequest()));
    ASSERT_FALSE(sales->categoryPages.isEmpty());

    // The unit of that barcode, as each road adds it.
    const auto matches = [](const StoreItemsModel& e, const char* code) {
        return e.selectedUnit && e.selectedUnit->barcode == QLatin1String(code);
    };
    const auto byTile = [&](const char* code) {
        for (const CatalogueEntries& page : std::as_const(sales->categoryPages))
            for (qsizetype i = 0; i < page.size(); ++i)
                if (matches(page.at(i), code)) {
                    runTask(sales->addItemsTocart(page.at(i)));
                    return;
                }
        ADD_FAILURE() << "no tile of " << code;
    };
    const auto bySearch = [&](const char* code) {
        sales->openItemSearch();
        for (qsizetype i = 0; i < sales->searchResults.size(); ++i)
            if (matches(sales->searchResults.at(i), code)) {
                runTask(sales->pickSearchResult(int(i)));
                return;
            }
        ADD_FAILURE() << "no search row of " << code;
    };
    const auto byScanner = [&](const char* code) {
        runTask(sales->findItemWithScanerDeviceRestuarant(QString::fromLatin1(code)));
    };
    const auto jobs = [](const EscPosPrinterDouble& p) {
        qsizetype closed = 0;
        for (const auto& c : p.connections()) closed += c.isClosed() ? 1 : 0;
        return closed;
    };
    const auto settled = [&](qsizetype grillJobs, qsizetype barJobs) {
        return waitUntil([&] {
            return jobs(grill) == grillJobs && jobs(bar) == barJobs && grill.connections().size() == grillJobs &&
                   bar.connections().size() == barJobs && !sales->receiptCapturePending;
        });
    };
    const auto ticketNames = [&] {
        QStringList out;
        for (const CategoryPrintModel& ticket : sales->categoryPrintList) out << names(ticket.items);
        return out;
    };
    // A line's JSON form and the group its kitchen ticket is routed by.
    const auto records = [](const QList<OrderItems>& lines) {
        QList<Json> out;
        for (const OrderItems& l : lines) {
            Json record = l.toJson();
            record["kitchenGroup"] = l.groupId.value_or(QString()).toStdString();
            out << record;
        }
        return out;
    };

    struct Road {
        const char* name;
        std::function<void(const char*)> add;
    };
    const Road roads[] = {{"tile", byTile}, {"item search", bySearch}, {"scanner", byScanner}};
    std::optional<QList<Json>> firstCart;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const qsizetype grillBefore = grill.connections().size(), barBefore = bar.connections().size();
        sales->clearItemsFromCart();
        sales->selectedOrderType = QStringLiteral("take_out_label");
        sales->orderRequest.orderStatus = QStringLiteral("INITORDER");
        road.add("6281002"); // half kebab: the grill
        road.add("6282001"); // lemon mint: the bar
        ASSERT_EQ(sales->cartItems.size(), 2);
        // Every road makes the same lines.
        if (!firstCart) firstCart = records(sales->cartItems);
        else EXPECT_EQ(records(sales->cartItems), *firstCart);
        bool saved = false;
        runTask(sales->intOrder([&saved](bool ok, QString) { saved = ok; }));
        ASSERT_TRUE(saved);
        const QString orderId = sales->orderResponse.data->orderId.value_or(QString());
        ASSERT_TRUE(settled(grillBefore + 1, barBefore + 1)) << ticketNames().join(", ").toStdString();
        EXPECT_EQ(ticketNames(), (QStringList{"Chicken Kebab", "Fresh Lemon Mint"}));

        // More: kofta by the same road; only the grill prints, only it.
        sales->orderRequest.orderStatus = QStringLiteral("SAVEORDER");
        sales->addMoreItems.clear();
        road.add("6281003");
        ASSERT_EQ(sales->addMoreItems.size(), 1);
        runTask(sales->addMoreOrder());
        ASSERT_TRUE(settled(grillBefore + 2, barBefore + 1)) << ticketNames().join(", ").toStdString();
        EXPECT_EQ(ticketNames(), QStringList{"Lamb Kofta"});

        // Opened again: the kitchen has had every line.
        runTask(sales->pendingItemClick(orderId, false));
        EXPECT_TRUE(ticketNames().isEmpty()) << ticketNames().join(", ").toStdString();
        runTask(sales->capturesDone());
        EXPECT_EQ(grill.connections().size(), grillBefore + 2);
        EXPECT_EQ(bar.connections().size(), barBefore + 1);
    }
}

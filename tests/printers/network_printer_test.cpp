/*
 * Connects NetworkPrinter to a printer double that records the bytes of each connection and can be
 * told to refuse, stay silent or stop reading. A job runs connect, send and disconnect, each
 * finished through runTask before the next, and failures come back as results. The printer's end
 * may notice a close later than the job does, so tests wait with waitUntil before they read a
 * closed connection's record.
 */
#include "platform/escpos/network_printer.h"

#include "escpos_printer_double.h"
#include "support/escpos_reader.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class NetworkPrinterTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a printer that
    // did not start.
    void SetUp() override { ASSERT_TRUE(printer.start()); }

    // connect takes the port as text, not as a number.
    QString port() const { return QString::number(printer.port()); }

    EscPosPrinterDouble printer;
};

// A small job with the kinds of command a receipt uses. It holds no reset, because NetworkPrinter
// sends that itself; the test below expects it ahead of these bytes.
QByteArray receiptJob(const EscPosGenerator& g) {
    QImage img(16, 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    return g.cancelKanji() + g.imageRaster(img) + g.barcode128(QStringLiteral("INV-7")) + g.feed(1) +
           g.emptyLines(5) + g.cut();
}

TEST_F(NetworkPrinterTest, JobReachesThePrinterAfterTheResetAndClosesAfterTheDelay) {
    NetworkPrinter job(PaperSize::mm80);
    const PrintResult connected = runTask(job.connect(printer.host(), port()));
    ASSERT_TRUE(connected.ok) << connected.error.toStdString();
    const QByteArray bytes = receiptJob(job.generator());
    ASSERT_TRUE(runTask(job.send(bytes)).ok);
    runTask(job.disconnect(300ms));
    ASSERT_TRUE(
        waitUntil([&] { return printer.connections().size() == 1 && printer.connections()[0].isClosed(); }));

    const auto& received = printer.connections()[0];
    EXPECT_EQ(received.bytes, job.generator().reset() + bytes);
    // The raster and the barcode each bring their own pair of ESC a, so two of them stand next to
    // each other; emptyLines(5) reads back as five LF.
    EXPECT_EQ(EscPosReader::names(EscPosReader::read(received.bytes)),
              QStringList({"ESC @", "FS .", "ESC a", "GS v 0", "ESC a", "ESC a", "GS H", "GS h", "GS w",
                           "GS k", "ESC a", "ESC d", "LF", "LF", "LF", "LF", "LF", "GS V"}));
    // Closed no sooner than the delay after the last byte (with a little
    // slack for the clocks of the two ends).
    EXPECT_GE(received.closedMs - received.lastByteMs, 280);
}

TEST_F(NetworkPrinterTest, OverlappingJobsKeepTheirOwnConnections) {
    NetworkPrinter first, second;
    ASSERT_TRUE(runTask(first.connect(printer.host(), port())).ok);
    ASSERT_TRUE(runTask(second.connect(printer.host(), port())).ok);
    ASSERT_TRUE(runTask(first.send("first")).ok);
    ASSERT_TRUE(runTask(second.send("second")).ok);
    // The job opened last is closed first, so the first one must still be able to finish after the
    // other's connection has gone.
    runTask(second.disconnect());
    runTask(first.disconnect());
    ASSERT_TRUE(waitUntil([&] {
        return printer.connections().size() == 2 && printer.connections()[0].isClosed() &&
               printer.connections()[1].isClosed();
    }));
    // The hex escape ends at @, which is no hex digit, so this is ESC @ followed by the text. Each
    // connection gets its own reset.
    EXPECT_EQ(printer.connections()[0].bytes, QByteArray("\x1b@first"));
    EXPECT_EQ(printer.connections()[1].bytes, QByteArray("\x1b@second"));
}

TEST_F(NetworkPrinterTest, RefusedPrinterFailsAtOnceAsAResult) {
    ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Refuse));
    NetworkPrinter job;
    QElapsedTimer t;
    t.start();
    const PrintResult result = runTask(job.connect(printer.host(), port()));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // Well under the 5 second connect time-out, so the refusal itself must end the wait.
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(job.isConnected());
    EXPECT_FALSE(runTask(job.send("x")).ok);
    runTask(job.disconnect(300ms)); // nothing to close: completes at once
}

TEST_F(NetworkPrinterTest, SilentPrinterTimesOutAfterTheConnectTimeout) {
    ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Silent));
    NetworkPrinter job;
    QElapsedTimer t;
    t.start();
    const PrintResult shortWait = runTask(job.connect(printer.host(), port(), 300ms));
    EXPECT_FALSE(shortWait.ok);
    EXPECT_GE(t.elapsed(), 250); // coarse timers may fire a little early
    // A bound below 5 seconds shows that the 300 ms passed in was used and not the default.
    EXPECT_LT(t.elapsed(), 3000);

    // The till's own time-out is 5 seconds.
    t.restart();
    const PrintResult result = runTask(job.connect(printer.host(), port()));
    EXPECT_FALSE(result.ok);
    EXPECT_GE(t.elapsed(), 4700);
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_TRUE(printer.connections().isEmpty());

    // Back on: the next job goes through.
    ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Accept));
    // The same object is used again after two time-outs, so a failed connect must leave it able to
    // start afresh.
    ASSERT_TRUE(runTask(job.connect(printer.host(), port())).ok);
    runTask(job.disconnect());
}

TEST_F(NetworkPrinterTest, PortThatIsNoNumberFrom1To65535IsAnUnreachablePrinter) {
    // The two texts built from port() hold the double's live port: a lenient parser that accepted
    // the + or stopped at the x would really connect, and the count of connections checked below
    // would no longer be 1.
    const QStringList ports = {QString(),
                               QStringLiteral(""),
                               QStringLiteral("abc"),
                               QStringLiteral("0"),
                               QStringLiteral("65536"),
                               QStringLiteral("-1"),
                               QStringLiteral("+") + port(),
                               port() + QStringLiteral("x"),
                               QStringLiteral("1e3"),
                               QStringLiteral("9100.0")};
    for (const QString& text : ports) {
        SCOPED_TRACE(text.toStdString());
        NetworkPrinter job;
        const PrintResult result = runTask(job.connect(printer.host(), text));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(job.isConnected());
    }
    // A good port's connection is the first one the printer sees: none of
    // the refused texts reached it before.
    NetworkPrinter probe;
    ASSERT_TRUE(runTask(probe.connect(printer.host(), port())).ok);
    runTask(probe.disconnect());
    ASSERT_TRUE(waitUntil([&] { return printer.connections().size() == 1 && printer.connections()[0].isClosed(); }));
    // Spaces round the number are accepted, unlike a sign or a trailing letter.
    EXPECT_EQ(NetworkPrinter::portNumber(QStringLiteral(" 9100 ")), quint16(9100));
    EXPECT_EQ(NetworkPrinter::portNumber(QStringLiteral("65535")), quint16(65535));
}

TEST_F(NetworkPrinterTest, PrinterThatStopsReadingFailsTheSendAfterTheTimeout) {
    // In this mode the connection is made but the printer stops taking data, so the 64 MiB sent
    // below fill the buffers and writing comes to a halt. The 300 ms limit must then end the send
    // with an error instead of leaving it waiting.
    ASSERT_TRUE(printer.setMode(EscPosPrinterDouble::Mode::Stalled));
    NetworkPrinter job;
    ASSERT_TRUE(runTask(job.connect(printer.host(), port())).ok);
    // More than the buffers of both ends hold.
    const PrintResult result = runTask(job.send(QByteArray(64 * 1024 * 1024, '\0'), 300ms));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QLatin1String("took no bytes"))) << result.error.toStdString();
    runTask(job.disconnect());
}

} // namespace

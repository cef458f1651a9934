/*
 * Draws a few lines of text as a black-on-white picture and prints it as the body of a network
 * print job. The paper width text sets both the picture's width and the printer object's paper
 * size.
 */
#include "modules/printer/dispatch/test_page.h"

#include "modules/home/models/paper_width_model.h"
#include "modules/printer/dispatch/print_paths.h"
#include "platform/escpos/network_printer.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <chrono>

namespace {

constexpr int kTestPageMargin = 12;
constexpr int kTestPageLineGap = 6;

// Anything but these three widths, such as "80" or an empty text, gives 370, so the picture is
// never zero wide.
int layoutWidth(const QString& paperWidth) {
    bool ok = false;
    const int width = paperWidth.toInt(&ok);
    return ok && (width == 370 || width == 340 || width == 240) ? width : 370;
}

} // namespace

namespace test_page {

QImage image(const QStringList& lines, const QString& paperWidth) {
    const int width = layoutWidth(paperWidth);
    QFont font = QGuiApplication::font();
    font.setPixelSize(20);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height() + kTestPageLineGap;
    QImage page(width, 2 * kTestPageMargin + lineHeight * int(lines.size()), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = kTestPageMargin;
    for (const QString& line : lines) {
        // At width 240 a line has 216 pixels; a longer one ends in an ellipsis instead of spilling
        // out.
        const QString shown = metrics.elidedText(line, Qt::ElideRight, width - 2 * kTestPageMargin);
        painter.drawText(QRect(kTestPageMargin, y, width - 2 * kTestPageMargin, lineHeight), Qt::AlignCenter, shown);
        y += lineHeight;
    }
    // The painter must let go of the picture before it is returned.
    painter.end();
    return page;
}

QCoro::Task<PrintResult> printNetwork(QString host, QString port, QString paperWidth, QStringList lines) {
    PrintParts parts;
    parts.body = image(lines, paperWidth);
    // The job has its own connection; the printer object lives as long as it.
    auto* owner = new NetworkPrinter(PaperWidthModel::paperSizeOr80(paperWidth));
    // Becomes null if the printer object is deleted during the wait, so the cleanup below cannot
    // delete it twice.
    QPointer<NetworkPrinter> printer(owner);
    const PrintResult result =
        co_await print_paths::networkResult(printer, parts, host, port, std::chrono::milliseconds(300));
    if (printer) printer->deleteLater();
    co_return result;
}

} // namespace test_page

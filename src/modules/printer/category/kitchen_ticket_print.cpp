/*
 * Prints one rendered kitchen ticket on the kind of printer its type code names and reports the
 * outcome as a PrintResult. printCategoryTicket() picks the path: network, system printer, Sunmi
 * service or helper channel. Each path stops at its first failing step and returns that step's
 * reason, so a failure can come after some copies are already out. printCategoryTicketLogged()
 * wraps this for jobs nobody waits for and, after a success, has the ticket's lines remembered as
 * sent.
 */
#include "modules/printer/category/kitchen_ticket_print.h"

#include "modules/home/models/paper_width_model.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/printer/category/category_print_model.h"
#include "modules/printer/category/kitchen_sent_lines.h"
#include "platform/device_channels/native_helper_channel.h"
#include "platform/device_channels/sunmi_printer_service.h"

#include <QDebug>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <memory>

namespace {

constexpr double kWidePagePt = 212.4;
constexpr double kNarrowPagePt = 140.4;
constexpr double kPageHeightPt = 963.78;
constexpr double kRightSpacePt = 10;

// The step name goes in front of the channel's error, as in "cutPaper: ...", so the log shows how
// far the job got.
PrintResult fromChannel(const ChannelResult& result, const char* step) {
    if (result.ok) return PrintResult::success();
    return PrintResult::failure(QString::fromLatin1(step) + QStringLiteral(": ") + result.error);
}

// The order matters: bind first, then initialise, then send the copies between entering and
// committing the transaction. Alignment is set again for each copy, and each copy gets its own
// cut.
QCoro::Task<PrintResult> printOnSunmi(QByteArray png, int copies) {
    SunmiPrinterService* service = SunmiPrinterService::instance();
    if (!co_await service->bind())
        co_return PrintResult::failure(QStringLiteral("the Sunmi printer service did not bind"));
    if (auto r = fromChannel(co_await service->initPrinter(), "initPrinter"); !r.ok) co_return r;
    if (auto r = fromChannel(co_await service->enterTransaction(), "enterTransaction"); !r.ok) co_return r;
    for (int copy = 0; copy < copies; ++copy) {
        if (auto r = fromChannel(co_await service->setAlignment(SunmiPrinterService::Alignment::Center),
                                 "setAlignment");
            !r.ok)
            co_return r;
        if (auto r = fromChannel(co_await service->printImage(png), "printImage"); !r.ok) co_return r;
        if (auto r = fromChannel(co_await service->lineWrap(5), "lineWrap"); !r.ok) co_return r;
        if (auto r = fromChannel(co_await service->cutPaper(), "cutPaper"); !r.ok) co_return r;
    }
    if (auto r = fromChannel(co_await service->commitTransaction(), "commitTransaction"); !r.ok) co_return r;
    co_return fromChannel(co_await service->exitTransaction(), "exitTransaction");
}

// Takes no copy count: one call prints one ticket. The status is asked for before the bitmap is
// sent, so a printer that reports a problem gets no image.
QCoro::Task<PrintResult> printOnHelper(QByteArray png) {
    NativeHelperChannel* channel = NativeHelperChannel::instance();
    if (auto r = fromChannel(co_await channel->sdkInit(), "sdkInit"); !r.ok) co_return r;
    if (auto r = fromChannel(co_await channel->getStatus(), "getStatus"); !r.ok) co_return r;
    if (auto r = fromChannel(co_await channel->printBitmap(png), "printBitmap"); !r.ok) co_return r;
    co_return fromChannel(co_await channel->paperCut(), "paperCut");
}

QCoro::Task<PrintResult> printOnNetwork(QImage image, CategoryPrintModel ticket, KitchenTicketPrint how) {
    const QString host = ticket.printerIp.value_or(QString());
    const QString port = ticket.printerPort;
    // Checked before connecting, so an empty image does not open a connection.
    if (image.isNull()) co_return PrintResult::failure(QStringLiteral("the ticket image is empty"));
    // The job owns its connection; it ends with the coroutine.
    auto printer =
        std::make_unique<NetworkPrinter>(PaperWidthModel::paperSizeOr80(ticket.paperWidth), how.profile);
    const PrintResult connected = co_await printer->connect(host, port);
    if (!connected.ok) co_return connected;
    // The bytes are built once and sent again for each copy, as the copies do not differ.
    const QByteArray copy = kitchenTicketCopyBytes(printer->generator(), image);
    PrintResult outcome = PrintResult::success();
    // The first failed send ends the loop; the copies after it are not tried.
    for (int i = 0; i < how.copies && outcome.ok; ++i)
        outcome = co_await printer->send(copy);
    // Runs after a failed send too. The delay applies only after a success, to give the last cut
    // time before the connection closes; after a failure there is nothing to wait for.
    co_await printer->disconnect(outcome.ok ? how.closeDelay : std::chrono::milliseconds(0));
    co_return outcome;
}

PrintResult printOnSystemPrinter(const QImage& image, const CategoryPrintModel& ticket,
                                 KitchenTicketPrint how) {
    if (image.isNull()) return PrintResult::failure(QStringLiteral("the ticket image is empty"));
    const QString name = ticket.printerIp.value_or(QString());
    const QSizeF page = kitchenTicketPageSize(how.pagePaperWidth);
    // Each copy has its own printer and painter objects and so is a print job of its own; if the
    // second fails, the first has already been handed over.
    for (int copy = 0; copy < how.copies; ++copy) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(name);
        // The name is read back as well, so the job goes ahead only if the printer object really
        // carries the ticket's name.
        if (!printer.isValid() || printer.printerName() != name)
            return PrintResult::failure(QStringLiteral("no system printer named ") + name);
        printer.setDocName(QStringLiteral("Kitchen ticket"));
        printer.setFullPage(true);
        // ExactMatch keeps Qt from replacing the strip's size with a standard page size close to
        // it.
        printer.setPageLayout(QPageLayout(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                          QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&printer))
            return PrintResult::failure(QStringLiteral("the print job did not start"));
        // Painted in points whatever the printer's resolution.
        const QRectF paintRect = printer.pageLayout().fullRectPixels(printer.resolution());
        // At 600 dots per inch the 212.4 point page is 1770 pixels wide, so the scale is about
        // 8.33 and the drawing below can stay in points.
        painter.scale(paintRect.width() / page.width(), paintRect.height() / page.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(kitchenTicketImageRect(page, image.size()), image);
        if (!painter.end()) return PrintResult::failure(QStringLiteral("the print job failed"));
    }
    return PrintResult::success();
}

} // namespace

QByteArray kitchenTicketCopyBytes(const EscPosGenerator& generator, const QImage& image) {
    return generator.image(image) + generator.feed(1) + generator.emptyLines(5) + generator.cut();
}

// The height is the same for both widths. A long ticket is shrunk to it, not continued on a second
// page.
QSizeF kitchenTicketPageSize(int paperWidth) {
    return QSizeF(paperWidth >= 370 ? kWidePagePt : kNarrowPagePt, kPageHeightPt);
}

// On the 212.4 by 963.78 page a 576 by 1000 image is limited by the 202.4 point column: it becomes
// 202.4 by about 351.4, at left 0 and top about 306.2. A 576 by 5760 image is limited by the
// height instead: about 96.4 wide, at left about 53 and top 0. An empty image gives an empty
// rectangle.
QRectF kitchenTicketImageRect(const QSizeF& page, const QSizeF& image) {
    if (image.isEmpty()) return {};
    const QSizeF fitted =
        image.scaled(QSizeF(page.width() - kRightSpacePt, page.height()), Qt::KeepAspectRatio);
    const double left = (page.width() - fitted.width() - kRightSpacePt) / 2;
    const double top = (page.height() - fitted.height()) / 2;
    return QRectF(QPointF(left, top), fitted);
}

QCoro::Task<PrintResult> printCategoryTicket(QImage image, CategoryPrintModel ticket, KitchenTicketPrint how) {
    if (how.copies < 1) co_return PrintResult::success();
    const QString type = ticket.printerType.value_or(QString());
    // Success without printing: to the logged caller this is the same as a printed ticket, so its
    // lines are remembered.
    if (type == QLatin1String("BP")) co_return PrintResult::success();
    if (type == QLatin1String("NP")) co_return co_await printOnNetwork(std::move(image), ticket, how);
    if (type == QLatin1String("WMP")) co_return printOnSystemPrinter(image, ticket, how);
    // The device paths take encoded bytes.
    const QByteArray png = captured_image::png(image);
    if (png.isEmpty()) co_return PrintResult::failure(QStringLiteral("the ticket image cannot be encoded"));
    if (type == QLatin1String("SP")) co_return co_await printOnSunmi(png, how.copies);
    // "IM" and any other code: the device's own printer, one copy.
    co_return co_await printOnHelper(png);
}

QCoro::Task<> printCategoryTicketLogged(QImage image, CategoryPrintModel ticket, KitchenTicketPrint how) {
    // These three are copied before the call because the ticket is moved into it and must not be
    // read afterwards.
    const QString printer = ticket.printerIp.value_or(QString());
    const QString sentTo = kitchen_sent_lines::printerOf(ticket);
    const QList<OrderItems> lines = ticket.items;
    const PrintResult result = co_await printCategoryTicket(std::move(image), std::move(ticket), how);
    if (!result.ok) {
        // Not counted as sent: the lines print again when the order is next loaded.
        qWarning().noquote() << "Kitchen ticket for" << printer << "not printed:" << result.error;
        co_return;
    }
    // Zero copies also come back as success, so the count is checked here; otherwise lines that no
    // printer has had would be remembered as sent.
    if (how.copies > 0) co_await kitchen_sent_lines::remember(lines, sentTo);
}

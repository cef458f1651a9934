#pragma once

// The test page the printer set-up prints on a network printer before it is
// saved: a few lines of text in black on white, as a raster picture, so that
// Arabic shapes as it does on receipts.

#include "platform/escpos/network_printer.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

namespace test_page {

// The page: each line centred, at the paper's layout width ("370", "340" or
// "240"; 370 otherwise).
QImage image(const QStringList& lines, const QString& paperWidth);

// Prints the page once on the ESC/POS printer at host and port, then feeds
// and cuts. Not ok, and why, when the printer cannot be reached, refused the
// connection or took nothing.
QCoro::Task<PrintResult> printNetwork(QString host, QString port, QString paperWidth, QStringList lines);

} // namespace test_page

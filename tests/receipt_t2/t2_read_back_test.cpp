// The bold amounts of the second template, small and monospaced, lose much
// of their shape to the capture's JPEG (a 6 and an 8 come out nearly alike):
// the tests' reader of printed paper reads them back from the printer's bytes
// digit for digit, wherever on the paper they stand.
#include "common/components/app_fonts.h"
#include "modules/printer/capture/captured_image.h"
#include "modules/printer/receipt/T2/template2const.h"
#include "modules/printer/receipt/receipt_rows.h"
#include "platform/escpos/escpos_generator.h"
#include "support/printed_raster.h"

#include <gtest/gtest.h>

TEST(PrintedTemplate2Amounts, EveryBoldDigitIsReadBackWhereverItStands) {
    AppFonts::install();
    // Each digit at several places of its word, the words at the right of
    // cells of several widths, in rows whose gaps set each at another row of
    // the JPEG's blocks; the net amount's style, set left to right and right
    // to left as the layouts set it.
    const QStringList amounts = {QStringLiteral("69.80"), QStringLiteral("68.00"),   QStringLiteral("86.68"),
                                 QStringLiteral("35.09"), QStringLiteral("140.60"),  QStringLiteral("6.66"),
                                 QStringLiteral("8.88"),  QStringLiteral("1234.57"), QStringLiteral("90.36"),
                                 QStringLiteral("7.21"),  QStringLiteral("-58.46"),  QStringLiteral("66.08")};
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        ReceiptStrip strip = receipt_cells::strip("ReadBack", direction, 370);
        for (qsizetype i = 0; i < amounts.size(); ++i) {
            strip.rows << ReceiptRow::gap(int(i % 8) + 2);
            strip.rows << ReceiptRow::of(
                {template2const::buildTableCell(QStringLiteral("Net Amount"), Qt::AlignLeft, Qt::LeftToRight,
                                                template2const::normalBold, 4),
                 template2const::buildTableCell(amounts[i], Qt::AlignRight, Qt::LeftToRight,
                                                template2const::normalBold, 2 + int(i % 5))});
        }
        ReceiptStripView view;
        view.setStrip(strip);
        const QImage printed = captured_image::reduced(captured_image::png(captureReceiptStrip(&view)));
        const QByteArray bytes = EscPosGenerator().imageRaster(printed);
        EXPECT_EQ(printed_raster::readAmounts(printed_raster::paperOf(bytes), AppFonts::kKawkabMono), amounts);
    }
}

#pragma once

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <optional>

class QPagedPaintDevice;

// The PDF form of a printed document: one flowing section of pages, then,
// when the receipt carries one, a page with the e-invoice QR code.
struct PdfReceipt {
    // The page width in points (212.4 or 140.4); pages are 963.78 high.
    double pageWidth = 212.4;
    // The margins of the flowing pages, in points.
    QMarginsF margins;
    std::optional<QImage> logo; // set: a box of logoSize, empty when the image is null
    QSizeF logoSize{100, 100};
    // Set: the body, amounts and payment strips are painted this wide,
    // centred; else fitted to the width less 10 points on the right.
    std::optional<double> stripWidth;
    QImage title;
    std::optional<QString> barcode; // the order id under a Code 128 symbol
    QImage body;
    QList<QImage> pages;
    QImage amounts;
    QImage payment;
    std::optional<QString> qrText; // set: the QR page follows
};

namespace print_pdf {
inline constexpr double kWideWidth = 212.4;
inline constexpr double kNarrowWidth = 140.4;
inline constexpr double kPageHeight = 963.78;
inline constexpr double kQrPageHeight = 100.0;

// Paints the document on the device, which is set to each page's format
// here. False when the device refuses to paint.
bool paint(QPagedPaintDevice& device, const PdfReceipt& receipt);
} // namespace print_pdf

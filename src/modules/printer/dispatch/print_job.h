#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// One document for CommonController::printImage. Every part is optional; a
// part left out, or given as a null image or empty bytes, is not printed.
// The decoded images go to the raster and PDF paths, the encoded bytes to the
// Sunmi and native-helper paths.
struct PrintImageJob {
    // The order-details strip, the credit note or the day-close report.
    std::optional<QImage> image;
    // The title strip.
    std::optional<QImage> image1;
    std::optional<QByteArray> image1forSunmi;
    // The body's bytes; made from image when only the image is given.
    std::optional<QByteArray> image2forSunmi;
    // The amounts strip.
    std::optional<QImage> amountSectionWindows;
    std::optional<QByteArray> amountSunmi;
    // The payment strip.
    std::optional<QImage> paymentSection;
    std::optional<QByteArray> paymentsectionSunmi;
    // The order comes from the live orders board's selected order.
    bool isLiveOrder = false;
    // A credit note: no barcode, no payment status, no order QR code.
    bool isReturn = false;
    // The day-close report: no barcode and no QR code.
    bool isTerminal = false;
};

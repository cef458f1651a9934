#pragma once

#include "platform/escpos/escpos_types.h"

#include <QByteArray>
#include <QString>

class QImage;

// Our ESC/POS command generator. Each call returns the bytes of one command
// group; a job is their concatenation. Images print one pixel per dot, black
// where the luminance is below 128 (transparent counts as white).
class EscPosGenerator {
public:
    enum class Alignment { Left = 0, Center = 1, Right = 2 };
    enum class QrLevel { L = 48, M = 49, Q = 50, H = 51 };

    // GS v 0 takes at most this many rows per command on common printers;
    // taller images go as several commands.
    static constexpr int kRasterBandRows = 256;
    // Column mode prints stripes of this many dots.
    static constexpr int kColumnStripeDots = 24;
    static constexpr int kColumnLineSpacing = 16;

    explicit EscPosGenerator(PaperSize paper = PaperSize::mm80,
                             CapabilityProfile profile = CapabilityProfile::defaultProfile());

    PaperSize paperSize() const { return paper_; }
    const CapabilityProfile& profile() const { return profile_; }

    // ESC @: the printer's initial state.
    QByteArray reset() const;
    // FS .: leaves Kanji character mode.
    QByteArray cancelKanji() const;
    // ESC a n.
    QByteArray setAlignment(Alignment alignment) const;
    // A 1-bit raster image (GS v 0), aligned, then left alignment again.
    QByteArray imageRaster(const QImage& image, Alignment alignment = Alignment::Center) const;
    // A bit image in column mode: line spacing 16, one ESC * 33 per 24-dot
    // stripe each followed by a line feed, then the default line spacing.
    QByteArray image(const QImage& image, Alignment alignment = Alignment::Center) const;
    // A centred Code 128 symbol of the text with its digits below the bars.
    // The text goes in code set A while every character is in it, else in
    // code set B; the module width is the widest from 2 to 6 that fits the
    // paper. Empty bytes for a text that Code 128 cannot carry.
    QByteArray barcode128(const QString& text, int height = 75) const;
    // A centred QR code (model 2) of the text in Latin-1. Empty bytes for a
    // text longer than a QR code holds.
    QByteArray qrcode(const QString& text, int moduleSize = 6, QrLevel level = QrLevel::L) const;
    // ESC d n: prints and feeds n lines.
    QByteArray feed(int lines) const;
    // n line feeds.
    QByteArray emptyLines(int lines) const;
    // GS V 0: full cut.
    QByteArray cut() const;

    // The module width that Code 128 of text gets on this paper.
    int code128ModuleWidth(const QString& text) const;

private:
    PaperSize paper_;
    CapabilityProfile profile_;
};

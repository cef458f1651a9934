#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Reads ESC/POS bytes back into commands, for tests: what a printer would do
// with them, as far as the till's generator uses the command set.
struct EscPosCommand {
    // "ESC @", "FS .", "ESC a", "ESC 3", "ESC 2", "ESC *", "ESC d", "GS v 0",
    // "GS H", "GS h", "GS w", "GS k", "GS ( k", "GS V", "LF", "TEXT", and
    // "UNKNOWN" for a byte the reader does not know (the rest is not read).
    QString name;
    QList<int> params; // the numeric parameters as sent
    QByteArray data;   // barcode or QR data, text bytes
    QImage image;      // "GS v 0" and "ESC *": the dots, black on white
};

class EscPosReader {
public:
    static QList<EscPosCommand> read(const QByteArray& bytes);
    // The names of the commands in order.
    static QStringList names(const QList<EscPosCommand>& commands);
    // The images of consecutive "GS v 0" commands stacked, or of the "ESC *"
    // stripes stacked (each stripe 24 dots), as one picture.
    static QImage rasterImage(const QList<EscPosCommand>& commands);
    static QImage columnImage(const QList<EscPosCommand>& commands);
};

#pragma once

#include <QMap>
#include <QString>

// Paper of an ESC/POS receipt printer. One image pixel is one printer dot, so
// an image wider than the paper's printable dots does not fit.
enum class PaperSize { mm58, mm72, mm80 };

// Printable width in dots (8 dots per mm, less the printer's margins).
constexpr int printableDots(PaperSize size) {
    switch (size) {
    case PaperSize::mm58:
        return 384;
    case PaperSize::mm72:
        return 512;
    case PaperSize::mm80:
        break;
    }
    return 576;
}

// What a printer model supports. The till knows no model of its own, so every
// printer gets the default profile.
struct CapabilityProfile {
    QString name;
    QString description;
    // ESC t code page numbers and their names.
    QMap<int, QString> codePages;

    static CapabilityProfile defaultProfile();
};

#pragma once

#include "platform/escpos/escpos_types.h"
#include "utils/inline_optional.h"

#include <QString>
#include <optional>

// The three receipt widths a printer record can hold ("paperWidth", in
// layout pixels), their names and their ESC/POS paper.
class PaperWidthModel {
public:
    // "370" -> "80 mm", "340" -> "72 mm", "240" -> "58 mm"; none otherwise.
    static OptText getPaperName(const QString& paperWidth);
    // The ESC/POS paper of a width; none for a width not in the table.
    static std::optional<PaperSize> getPaperSize(const QString& paperWidth);
    // The paper of a width, 80 mm for a width not in the table.
    static PaperSize paperSizeOr80(const QString& paperWidth);
    // "80 mm" -> "370", "72 mm" -> "340", "58 mm" -> "240"; none otherwise.
    static OptText getPaperWidth(const QString& paperName);
};

/*
 * Looks up receipt paper in one constant table of three rows: from a width to its name or ESC/POS
 * size, and from a name back to its width. Matching is on the exact text, so "370 " with a
 * trailing space finds no row.
 */
#include "modules/home/models/paper_width_model.h"

#include <array>

namespace {
struct Row {
    const char* width;
    const char* name;
    PaperSize size;
};
constexpr std::array<Row, 3> kRows{{
    {"370", "80 mm", PaperSize::mm80},
    {"340", "72 mm", PaperSize::mm72},
    {"240", "58 mm", PaperSize::mm58},
}};

const Row* byWidth(const QString& width) {
    for (const Row& row : kRows)
        if (width == QLatin1String(row.width)) return &row;
    return nullptr;
}
} // namespace

OptText PaperWidthModel::getPaperName(const QString& paperWidth) {
    const Row* row = byWidth(paperWidth);
    if (!row) return std::nullopt;
    return QString::fromLatin1(row->name);
}

std::optional<PaperSize> PaperWidthModel::getPaperSize(const QString& paperWidth) {
    const Row* row = byWidth(paperWidth);
    if (!row) return std::nullopt;
    return row->size;
}

// "340" gives mm72. "300" has no row, so getPaperSize returns none and value_or turns that into
// mm80.
PaperSize PaperWidthModel::paperSizeOr80(const QString& paperWidth) {
    return getPaperSize(paperWidth).value_or(PaperSize::mm80);
}

OptText PaperWidthModel::getPaperWidth(const QString& paperName) {
    for (const Row& row : kRows)
        if (paperName == QLatin1String(row.name)) return QString::fromLatin1(row.width);
    return std::nullopt;
}

#pragma once

#include <QString>
#include <QStringList>

// The font families the views and printouts name, served by fonts of the
// operating system: each family is substituted by a Latin font and an Arabic
// one, so Arabic text is shaped and joined whichever family a view asks for.
namespace AppFonts {
inline const QString kPoppins = QStringLiteral("Poppins");
inline const QString kArFont = QStringLiteral("ArFont");
inline const QString kKawkabMono = QStringLiteral("KawkabMono");
inline const QString kVazirCode = QStringLiteral("Vazir Code");
// The default family of every other text.
inline const QString kDefault = QStringLiteral("Qorvel Sans");

// Installs the substitutions and makes kDefault the application's font.
// Safe to call more than once.
void install();
// The fonts that stand in for a family, in order of preference.
QStringList substitutesFor(const QString& family);
} // namespace AppFonts

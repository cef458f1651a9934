/*
 * Maps five font family names to ordered lists of system fonts, enters them in QFont's
 * process-wide substitution table, then makes kDefault the application font, which resolves
 * through that table.
 */
#include "common/components/app_fonts.h"

#include <QApplication>
#include <QFont>

namespace AppFonts {
namespace {
const QString kNotoSans = QStringLiteral("Noto Sans");
const QString kNotoSansArabic = QStringLiteral("Noto Sans Arabic");
const QString kNotoNaskhArabic = QStringLiteral("Noto Naskh Arabic");
const QString kNotoKufiArabic = QStringLiteral("Noto Kufi Arabic");
const QString kDejaVuSans = QStringLiteral("DejaVu Sans");
const QString kDejaVuSansMono = QStringLiteral("DejaVu Sans Mono");
} // namespace

QStringList substitutesFor(const QString& family) {
    if (family == kPoppins || family == kDefault) return {kNotoSans, kNotoSansArabic, kNotoKufiArabic, kDejaVuSans};
    // The receipts' Arabic texts: a book face reads best on thermal paper.
    if (family == kArFont) return {kNotoNaskhArabic, kNotoSansArabic, kNotoSans, kDejaVuSans};
    // Monospaced Latin and Arabic: DejaVu Sans Mono carries both scripts.
    if (family == kKawkabMono || family == kVazirCode) return {kDejaVuSansMono, kNotoSansArabic, kNotoKufiArabic};
    return {};
}

void install() {
    for (const QString& family : {kDefault, kPoppins, kArFont, kKawkabMono, kVazirCode}) {
        // insertSubstitutions appends to an existing list, so entries left from before would
        // otherwise come ahead of these.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, substitutesFor(family));
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Starting from the current font keeps its size and weight; only the family changes.
        QFont font = QApplication::font();
        font.setFamilies({kDefault});
        QApplication::setFont(font);
    }
}
} // namespace AppFonts

#include "common/screens/placeholder_screen.h"

#include "platform/translator.h"
#include "utils/languages/app_locale.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& screenName, QWidget* parent)
    : QWidget(parent), screenName_(screenName) {
    setObjectName(screenName);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    // A row laid out in the reading direction: the name at the leading edge
    // (on the right in Arabic), the note at the trailing one.
    auto* row = new QHBoxLayout();
    auto* title = new QLabel(screenName, this);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 6);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    auto* note = new QLabel(this);
    auto retranslate = [note] { note->setText(trKey(QStringLiteral("not_available_label"))); };
    retranslate();
    connect(&AppLocale::instance(), &AppLocale::localeChanged, note, retranslate);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(note);
    layout->addLayout(row);
    layout->addStretch();
}

/*
 * Applies a change of locale to the whole process. setLocale stores the name, switches the message
 * lookup, swaps the translator for Qt's own dialogs, sets the reading direction and only then
 * emits localeChanged, so a directly connected slot finds all of it in place. Both the toolkit
 * texts and the direction go by the part before the underscore: "ar_SA" and "ar" both read right
 * to left.
 */
#include "utils/languages/app_locale.h"

#include "platform/translator.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

// The toolkit's own texts (the file dialog's buttons, the standard buttons
// of its dialogs) in the language of the screens: Qt's translations of its
// base module, as the system installs them. English needs none.
void useToolkitTexts(const QString& locale) {
    // Qt keeps only a pointer to an installed translator, so this static owns it between calls.
    static std::unique_ptr<QTranslator> installed;
    static QString installedFor;
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    const QLocale::Language spoken = QLocale(locale).language();
    const bool wanted = spoken != QLocale::C && spoken != QLocale::English && spoken != QLocale::AnyLanguage;
    if (installed && wanted && installedFor == language) return;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
        installedFor.clear();
    }
    if (!wanted || !QCoreApplication::instance()) return;
    auto translator = std::make_unique<QTranslator>();
    // By now the previous translator is gone, so a failed load leaves Qt's built-in English texts
    // in use.
    if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Remembers the language last reported, so setting it again does not repeat the message.
        static QString told;
        if (told != language)
            qInfo("Language: no toolkit translations for %s; its own dialogs stay in English", qPrintable(locale));
        told = language;
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    installedFor = language;
}

} // namespace

AppLocale& AppLocale::instance() {
    static AppLocale locale;
    return locale;
}

void AppLocale::setLocale(const QString& locale) {
    locale_ = locale;
    Translator::instance().setLocale(locale);
    useToolkitTexts(locale);
    // The cast gives null without an application object or under a plain QCoreApplication, where
    // there is no layout direction to set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(isRightToLeft(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    emit localeChanged(locale);
}

QString AppLocale::deviceLocale() {
    return QLocale::system().name();
}

bool AppLocale::isRightToLeft(const QString& locale) {
    static const QStringList rtl{QStringLiteral("ar"), QStringLiteral("fa"), QStringLiteral("he"),
                                 QStringLiteral("ps"), QStringLiteral("ur")};
    return rtl.contains(locale.section(QLatin1Char('_'), 0, 0));
}

#include "utils/languages/app_locale.h"

#include "platform/translator.h"

#include <QGuiApplication>
#include <QLocale>

AppLocale& AppLocale::instance() {
    static AppLocale locale;
    return locale;
}

void AppLocale::setLocale(const QString& locale) {
    locale_ = locale;
    Translator::instance().setLocale(locale);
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

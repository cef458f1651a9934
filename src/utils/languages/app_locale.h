#pragma once

#include <QObject>
#include <QString>

// The application's current locale ("ar_SA", "en_US", or the device's locale
// until the language controller applies the stored one). Setting it switches
// the translation lookup at once and the reading direction of every window.
class AppLocale : public QObject {
    Q_OBJECT
public:
    static AppLocale& instance();

    QString locale() const { return locale_; }
    void setLocale(const QString& locale);

    // The device's locale as the platform reports it ("en_US", "fr_FR", ...).
    static QString deviceLocale();
    // Right to left for Arabic, Persian, Hebrew, Pashto and Urdu.
    static bool isRightToLeft(const QString& locale);

signals:
    void localeChanged(const QString& locale);

private:
    QString locale_;
};

inline QString appLocale() {
    return AppLocale::instance().locale();
}
inline void setAppLocale(const QString& locale) {
    AppLocale::instance().setLocale(locale);
}

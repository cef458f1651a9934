#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

// Translation lookup by key. A lookup tries the map of the exact locale
// ("en_EN"), then a map of the same language ("en_US" finds "en_EN"), then the
// fallback locale's map, and otherwise answers the key itself.
class Translator {
public:
    using Table = QHash<QString, QString>;

    static Translator& instance();

    void setTables(const QHash<QString, Table>& tables) { tables_ = tables; }
    void addTable(const QString& locale, const Table& table) { tables_[locale] = table; }
    void setLocale(const QString& locale) { locale_ = locale; }
    void setFallbackLocale(const QString& locale) { fallback_ = locale; }
    QString locale() const { return locale_; }
    QString fallbackLocale() const { return fallback_; }
    // The language part of the current locale ("ar" of "ar_SA").
    QString languageCode() const { return locale_.section(QLatin1Char('_'), 0, 0); }

    QString text(const QString& key) const;

private:
    const Table* tableFor(const QString& locale) const;

    QHash<QString, Table> tables_;
    QString locale_ = QStringLiteral("ar_SA");
    QString fallback_ = QStringLiteral("ar_SA");
};

// The translation of key in the current locale.
inline QString trKey(const QString& key) { return Translator::instance().text(key); }

// The mark that ends a question in the current language: Arabic script writes
// the reversed "؟", never the Latin "?".
inline QString questionMark() {
    const QString language = Translator::instance().languageCode();
    const bool arabicScript = language == QLatin1String("ar") || language == QLatin1String("fa") ||
                              language == QLatin1String("ur");
    return arabicScript ? QStringLiteral("\u061F") : QStringLiteral("?");
}

/*
 * Builds the message tables for the two locales from JSON files compiled into the program. A file
 * that is missing or not a JSON object logs a warning and yields an empty table, so the caller
 * still gets both locales.
 */
#include "utils/languages/languages.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

// The resource lives in the static library; name it so the linker keeps it.
static void initTranslationResources() {
    // Q_INIT_RESOURCE does not work inside a namespace, which is why this function stays outside
    // the unnamed one below.
    Q_INIT_RESOURCE(translations);
}

namespace {
Translator::Table readTable(const QString& path) {
    QFile file(path);
    Translator::Table table;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "translations: missing" << path;
        return table;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning() << "translations: unreadable" << path << error.errorString();
        return table;
    }
    const QJsonObject object = doc.object();
    // A value that is not a string becomes an empty text, as toString() does not convert numbers
    // or nested objects.
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}
} // namespace

QHash<QString, Translator::Table> Languages::keys() {
    // Must come before the reads below, which open ":/" paths. Each call reads both files again.
    initTranslationResources();
    return {
        {QStringLiteral("en_EN"), readTable(QStringLiteral(":/translations/en_EN.json"))},
        {QStringLiteral("ar_SA"), readTable(QStringLiteral(":/translations/ar_SA.json"))},
    };
}

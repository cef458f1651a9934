#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The language choices of the customer display, in order: code and label
// ("both_label" is a translation key).
class LanguageModel {
public:
    static QList<QPair<QString, QString>> fetchLanguages() {
        return {{QStringLiteral("en"), QStringLiteral("English")},
                {QStringLiteral("ar"), QStringLiteral("Arabic")},
                {QStringLiteral("both"), QStringLiteral("both_label")}};
    }
};

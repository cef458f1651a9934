#pragma once

#include "platform/translator.h"

#include <QHash>
#include <QString>

// The translation provider: one map per locale ("en_EN", "ar_SA") from message
// key to text. The texts are kept in the JSON files under assets/translations,
// compiled into the program; both maps hold every key.
class Languages {
public:
    static QHash<QString, Translator::Table> keys();
};

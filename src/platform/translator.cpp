/*
 * Resolves a key with up to two table lookups; the fallback is consulted for a key missing from
 * the current locale's table, not only when that table itself is missing.
 */
#include "platform/translator.h"

Translator& Translator::instance() {
    static Translator translator;
    return translator;
}

const Translator::Table* Translator::tableFor(const QString& locale) const {
    auto exact = tables_.constFind(locale);
    if (exact != tables_.constEnd()) return &exact.value();
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    // QHash has no fixed order: with "en_US" and "en_GB" loaded, "en_AU" may get either.
    for (auto it = tables_.constBegin(); it != tables_.constEnd(); ++it) {
        if (it.key().section(QLatin1Char('_'), 0, 0) == language) return &it.value();
    }
    return nullptr;
}

QString Translator::text(const QString& key) const {
    if (const Table* t = tableFor(locale_)) {
        auto it = t->constFind(key);
        if (it != t->constEnd()) return it.value();
    }
    if (const Table* t = tableFor(fallback_)) {
        auto it = t->constFind(key);
        if (it != t->constEnd()) return it.value();
    }
    return key;
}

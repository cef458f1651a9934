/*
 * Answers the interface language id from an installed function or, without one, from the stored
 * language code, read afresh on each call; a stored value of the wrong type counts as Arabic, 3.
 */
#include "common/models/current_language.h"

#include "common/services/shared_preferences.h"

namespace {
std::function<int()>& source() {
    static std::function<int()> s;
    return s;
}
} // namespace

int currentLanguageId() {
    if (source()) return source()();
    try {
        const auto code = SettingsStore::instance().string(QStringLiteral("languageCode"));
        return code && *code == QStringLiteral("en") ? 1 : 3;
    } catch (const SettingsTypeError&) {
        return 3;
    }
}

void setCurrentLanguageIdSource(std::function<int()> s) { source() = std::move(s); }

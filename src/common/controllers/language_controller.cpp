/*
 * Turns the stored language code into a language id and an application locale, and stores the code
 * again on a switch. At start, onInit registers the id source and then runs getLanguage, which
 * applies the locale that getLocale works out. A switch sets id and locale before it awaits the
 * store, and announces "language" afterwards to the listeners added through onLanguageChange.
 */
#include "common/controllers/language_controller.h"

#include "common/models/current_language.h"

#include "common/services/shared_preferences.h"
#include "platform/registry.h"
#include "utils/languages/app_locale.h"

#include <QDebug>
#include <QPointer>

namespace {
const QString kLanguageKey = QStringLiteral("languageCode");
const QString kEnglishLocale = QStringLiteral("en_US");
const QString kArabicLocale = QStringLiteral("ar_SA");
} // namespace

void LanguageController::onInit() {
    QPointer<LanguageController> me(this);
    // The source can outlive the controller; it then answers 3, the value of kArabicId.
    setCurrentLanguageIdSource([me] { return me ? me->languageId : 3; });
    // Reading the settings completes at once, so the stored language is in
    // force before the first screen is built.
    [](QPointer<LanguageController> self) -> QCoro::Task<> {
        // self is a parameter and not a capture, because the coroutine frame keeps parameters
        // while the temporary lambda ends with this statement.
        if (self) co_await self->getLanguage();
        if (self) self->Controller::onInit();
    }(this);
}

QCoro::Task<QString> LanguageController::getLocale() {
    QString code = QStringLiteral("ar");
    try {
        if (auto stored = co_await fetchStringfromSharedPreferrence(kLanguageKey)) code = *stored;
    } catch (const std::exception& e) {
        qWarning() << "language: unreadable stored language:" << e.what();
    }
    // Only "en" selects English: a stored "fr", no stored code or a failed read all give id 3 and
    // "ar_SA".
    const bool english = code == QLatin1String("en");
    languageId = english ? kEnglishId : kArabicId;
    update();
    update({QStringLiteral("language")});
    co_return english ? kEnglishLocale : kArabicLocale;
}

QCoro::Task<> LanguageController::getLanguage() {
    QPointer<LanguageController> self(this);
    const QString locale = co_await getLocale();
    if (!self) co_return;
    setAppLocale(locale);
    update({QStringLiteral("language")});
}

QCoro::Task<> LanguageController::updateToEnglish() {
    QPointer<LanguageController> self(this);
    languageId = kEnglishId;
    setAppLocale(kEnglishLocale);
    co_await storeToSharedPreferrence(kLanguageKey, QStringLiteral("en"));
    if (!self) co_return;
    update({QStringLiteral("language")});
    update();
}

QCoro::Task<> LanguageController::updateToArabic() {
    QPointer<LanguageController> self(this);
    languageId = kArabicId;
    setAppLocale(kArabicLocale);
    co_await storeToSharedPreferrence(kLanguageKey, QStringLiteral("ar"));
    if (!self) co_return;
    update({QStringLiteral("language")});
    update();
}

QCoro::Task<> LanguageController::switchLanguage() {
    QPointer<LanguageController> self(this);
    // Read once, before switching: after updateToArabic a fresh read would give "ar_SA", and the
    // second test would switch straight back to English.
    const QString current = appLocale();
    if (current == kEnglishLocale) co_await updateToArabic();
    if (!self) co_return;
    if (current == kArabicLocale) co_await updateToEnglish();
    if (!self) co_return;
    update({QStringLiteral("language")});
    update();
}

void onLanguageChange(QObject* context, std::function<void()> fn) {
    Registry& registry = Registry::instance();
    // Without a controller fn is not registered, and one created later will not call it.
    if (!registry.isCreated<LanguageController>()) return;
    onUpdate(registry.find<LanguageController>(), {QStringLiteral("language")}, context, std::move(fn));
}

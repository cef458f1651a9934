#pragma once

#include "platform/controller.h"

#include <QString>
#include <functional>
#include <qcorotask.h>

// The current language: Arabic (the default) or English. Applies it as the
// application's locale and keeps it under the settings key "languageCode".
class LanguageController : public Controller {
    Q_OBJECT
public:
    static constexpr int kEnglishId = 1;
    static constexpr int kArabicId = 3;

    using Controller::Controller;

    // Applies the stored language before anything else.
    void onInit() override;

    QCoro::Task<> getLanguage();
    // The locale of the stored language: "en_US" for "en", else "ar_SA".
    QCoro::Task<QString> getLocale();
    QCoro::Task<> updateToEnglish();
    QCoro::Task<> updateToArabic();
    // English becomes Arabic and Arabic English; any other locale stays.
    QCoro::Task<> switchLanguage();

    // Sent as "languageId" in backend requests: 1 English, 3 Arabic.
    int languageId = kArabicId;
    // The mobile menu's switch; not derived from the stored language.
    bool arabicSwitchOn = false;
};

// Runs fn after each change of language while context lives, so a page that
// is open when the cashier switches shows its texts again in the new one.
// It only listens: making the language controller here would apply the
// stored language behind the cashier's back.
void onLanguageChange(QObject* context, std::function<void()> fn);

#include "shell_fixture.h"

#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "common/models/language_model.h"
#include "utils/theme_settings/app_theme.h"

#include <QFile>

namespace {

std::optional<QString> stored(const QString& key) {
    return runTask(fetchStringfromSharedPreferrence(key));
}

TEST_F(ShellTest, StoredLanguageCodeChoosesTheLocale) {
    struct Case {
        std::optional<QString> code;
        int id;
        QString locale;
    };
    for (const Case& c : {Case{std::nullopt, 3, "ar_SA"}, Case{QString("ar"), 3, "ar_SA"},
                          Case{QString("en"), 1, "en_US"}, Case{QString("fr"), 3, "ar_SA"}}) {
        SettingsStore::useFile(dir.filePath(c.code.value_or("none") + ".ini"));
        if (c.code) runTask(storeToSharedPreferrence("languageCode", *c.code));
        setAppLocale("de_DE");
        LanguageController language;
        int tagged = 0;
        onUpdate(&language, {"language"}, &language, [&] { ++tagged; });
        language.onInit();
        EXPECT_EQ(language.languageId, c.id) << c.code.value_or("none").toStdString();
        EXPECT_EQ(appLocale(), c.locale);
        EXPECT_EQ(tagged, 2);
        EXPECT_FALSE(language.arabicSwitchOn);
    }
}

TEST_F(ShellTest, SwitchLanguageTogglesOnceAndStoresTheChoice) {
    LanguageController language;
    runTask(language.updateToEnglish());
    EXPECT_EQ(*stored("languageCode"), "en");

    runTask(language.switchLanguage());
    EXPECT_EQ(appLocale(), "ar_SA");
    EXPECT_EQ(language.languageId, 3);
    EXPECT_EQ(*stored("languageCode"), "ar");
    EXPECT_EQ(trKey("01_rtl"), "right");

    runTask(language.switchLanguage());
    EXPECT_EQ(appLocale(), "en_US");
    EXPECT_EQ(language.languageId, 1);
    EXPECT_EQ(*stored("languageCode"), "en");
    EXPECT_EQ(trKey("01_rtl"), "left");

    // A device locale that is neither leaves everything as it is.
    setAppLocale("fr_FR");
    int general = 0;
    onUpdate(&language, {}, &language, [&] { ++general; });
    runTask(language.switchLanguage());
    EXPECT_EQ(appLocale(), "fr_FR");
    EXPECT_EQ(*stored("languageCode"), "en");
    EXPECT_EQ(general, 1);
}

TEST_F(ShellTest, UpdateToEnglishWhileEnglishStoresAgainAndAnnounces) {
    LanguageController language;
    runTask(language.updateToEnglish());
    QStringList announced;
    QObject::connect(&language, &Controller::updated, [&](const QStringList& tags) {
        announced << (tags.isEmpty() ? "general" : tags.join(","));
    });
    runTask(language.updateToEnglish());
    EXPECT_EQ(announced, (QStringList{"language", "general"}));
    EXPECT_EQ(language.languageId, 1);
    EXPECT_EQ(*stored("languageCode"), "en");
}

TEST_F(ShellTest, ThemeIsLightUntilToggledAndStoresItsChoice) {
    ThemeController theme;
    EXPECT_FALSE(theme.isLightTheme()); // before the stored choice is read
    int tagged = 0;
    onUpdate(&theme, {"theme"}, &theme, [&] { ++tagged; });
    theme.onInit();
    EXPECT_TRUE(theme.isLightTheme());
    EXPECT_EQ(AppTheme::instance().mode(), ThemeMode::Light);
    EXPECT_FALSE(stored("THEME").has_value());

    runTask(theme.updateThemeStatus());
    EXPECT_FALSE(theme.isLightTheme());
    EXPECT_EQ(AppTheme::instance().mode(), ThemeMode::Dark);
    EXPECT_EQ(*stored("THEME"), "false");
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0xFF0B1226u));

    runTask(theme.updateThemeStatus());
    EXPECT_TRUE(theme.isLightTheme());
    EXPECT_EQ(*stored("THEME"), "true");
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0xFFF1F6FBu));
    EXPECT_EQ(tagged, 3);
}

TEST(LanguageModelTest, OffersEnglishArabicAndBoth) {
    const auto choices = LanguageModel::fetchLanguages();
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0], qMakePair(QString("en"), QString("English")));
    EXPECT_EQ(choices[1], qMakePair(QString("ar"), QString("Arabic")));
    EXPECT_EQ(choices[2], qMakePair(QString("both"), QString("both_label")));
}

// The lookup rule over the application's own tables.
TEST_F(ShellTest, LookupTriesTheLocaleThenItsLanguageThenArabicThenTheKey) {
    struct Case {
        QString locale;
        QString key;
        QString text;
    };
    const QList<Case> cases{
        {"en_US", "ok_label", "Ok"},
        {"en_GB", "ok_label", "Ok"},
        {"ar_SA", "ok_label", "موافق"},
        {"fr_FR", "ok_label", "موافق"},
        {"en_US", "no_such_key", "no_such_key"},
        {"ar_SA", "no_such_key", "no_such_key"},
        {"en_US", "kindly_refresh_vp_service_label", "Kindly disable VPN service and try again...! "},
        {"en_US", "01_rtl", "left"},
        {"ar_SA", "01_rtl", "right"},
        {"ar_SA", "both_label", "Both"},
        {"ar_SA", "you_are_online_label", "أنت متصل بالإنترنت"},
        {"en_US", "sign_up_label", "Sign Up"},
        {"en_US", "Ok_label", "Ok_label"}, // keys are compared exactly
    };
    for (const auto& c : cases) {
        setAppLocale(c.locale);
        EXPECT_EQ(trKey(c.key), c.text) << c.locale.toStdString() << " " << c.key.toStdString();
    }
}

TEST(TranslationTables, EveryKeyHasAnEnglishAndAnArabicText) {
    QFile file(QStringLiteral(TEST_FIXTURES_DIR) + "/translation_keys.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList keys = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Keys that screens of other subsystems look up.
    keys << "01_left"
         << "auth_success_text"
         << "no_files_to_sync"
         << "select_item_label"
         << "travel_limit_error";
    // The camera scanner on a PC without a camera.
    keys << "no_camera_label";
    // The refusal of a kiosk cashier who typed the right password.
    keys << "kiosk_user_cannot_sign_in_label";
    // The refusal of a catalogue entry that has no unit or no price.
    keys << "item_not_sellable_label";
    // The card terminal's result that is not an approval, and its silence.
    keys << "payment_declined_label"
         << "payment_device_no_answer_label";
    // An agent that cannot be reached: the card is taken by hand.
    keys << "payment_device_unreachable_label"
         << "card_payment_by_hand_label"
         << "card_part_by_hand_label";
    // The refusal of a return without its refund account.
    keys << "refund_account_missing_label";
    // The question of the offer to keep a user on this PC.
    keys << "save_user_question_label";
    // A call that could not reach the backend, and a session the backend ended.
    keys << "server_unreachable_label"
         << "session_ended_label";
    // A catalogue past its own size bound, and one that does not read.
    keys << "catalogue_too_large_label"
         << "catalogue_unreadable_label";
    // The refusal to take payment for an order that came without its amount due.
    keys << "order_amount_missing_label";
    // A store write refused for a full disk or a file size limit, and stored
    // data found damaged and kept aside.
    keys << "disk_full_label"
         << "file_too_large_label"
         << "stored_data_damaged_label"
         << "stored_data_damaged_not_kept_label"
         // A sale whose earlier step is held after damage until a restart.
         << "sale_step_held_label";
    // The support chat page that could not be opened.
    keys << "chat_not_opened_label";
    // Why a test print did not reach the printer.
    keys << "printer_not_reachable_label"
         << "printer_refused_label"
         << "printer_took_no_job_label";
    // The customer display settings: the picture limit, a refused file, the
    // picker's title and the picture-size hint.
    keys << "profile_add_product_image"
         << "not_a_picture_label"
         << "choose_pictures_label"
         << "customer_image_size_hint";
    // The customer page's payment block and the caption of its invoice QR card.
    keys << "Net Amount"
         << "Payment Mode"
         << "Received Total"
         << "Balance"
         << "Scan QR and get invoice";
    // A Jahez accept refused for a user without a Jahez delivery company.
    keys << "jahez_company_missing_label";
    // A save whose reply never came, and the look among the pending orders
    // that settles it before the cart is saved again.
    keys << "save_outcome_unknown_label"
         << "save_outcome_unknown_offline_label"
         << "save_found_pending_label"
         << "save_check_failed_label"
         << "stop_waiting_label";
    // The network printer dialog: its test print, receipts and kitchen
    // groups, and what keeps an entry from being saved.
    keys << "test_print_label"
         << "receipt_printer_label"
         << "kitchen_groups_label"
         << "printer_name_required_label"
         << "printer_ip_not_valid_label"
         << "printer_port_not_valid_label"
         << "printer_already_saved_label";

    const auto tables = Languages::keys();
    ASSERT_EQ(tables.size(), 2);
    const auto& en = tables["en_EN"];
    const auto& ar = tables["ar_SA"];
    for (const auto& key : keys) {
        EXPECT_FALSE(en.value(key).trimmed().isEmpty()) << "en_EN lacks " << key.toStdString();
        EXPECT_FALSE(ar.value(key).trimmed().isEmpty()) << "ar_SA lacks " << key.toStdString();
    }
    QStringList enKeys = en.keys(), arKeys = ar.keys(), all = keys;
    enKeys.sort();
    arKeys.sort();
    all.sort();
    EXPECT_EQ(enKeys, arKeys);
    EXPECT_EQ(enKeys, all);

    // Texts quoted exactly.
    EXPECT_EQ(en["already_login_in_another_warning_label"].count('\n'), 1);
    EXPECT_TRUE(en["already_login_in_another_warning_label"].contains("other\nContinue"));
    EXPECT_EQ(ar["you_are_offline_label"], "انت غير متصل بالإنترنت ");
    EXPECT_EQ(ar["kindly_refresh_vp_service_label"], "يرجى تعطيل خدمة VPN وحاول مرة أخرى ...! ");
    EXPECT_EQ(en["orders_label"], "Order ");
    EXPECT_EQ(ar["mobile_not_exist_label"], "رقم الهاتف موجود مسبقا");
    EXPECT_EQ(en["cashier_name_label"], "Cashier Name :");
}

// Arabic ends a question with "؟": a Latin "?" in an Arabic text is a typing
// slip (a web address or a format placeholder would be the only excuse).
TEST(TranslationTables, ArabicQuestionsEndWithTheArabicMark) {
    const auto ar = Languages::keys()["ar_SA"];
    ASSERT_FALSE(ar.isEmpty());
    int questions = 0;
    for (auto it = ar.begin(); it != ar.end(); ++it) {
        const QString& text = it.value();
        if (text.contains(QStringLiteral("://")) || text.contains(QLatin1Char('%'))) continue;
        EXPECT_FALSE(text.contains(QLatin1Char('?'))) << it.key().toStdString();
        // The mark follows the last word, as in print.
        EXPECT_FALSE(text.contains(QString::fromUtf8(" ؟"))) << it.key().toStdString();
        if (text.contains(QString::fromUtf8("؟"))) ++questions;
    }
    EXPECT_GT(questions, 0);
}

} // namespace

/*
 * Opens the real picture dialog under three locales in turn and checks its button texts and layout
 * direction. The pick runs as a task, so the test can wait for the dialog to show among the
 * application's top-level widgets, read its buttons, reject it and wait for the task to end empty.
 * The locale is application-wide and is set before each pick.
 */
#include "platform/file_picker.h"
#include "support/test_support.h"
#include "utils/languages/app_locale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The picker returns a task, not its dialog, so the dialog is looked up here; one that is hidden
// but still alive is passed over.
QFileDialog* shownFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// The texts of the dialog's accept and cancel buttons.
QStringList buttonTexts(QFileDialog* dialog) {
    QStringList out;
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (!box) return out;
    // Looping over the roles first fixes the order as accept, then cancel, however the platform
    // arranges the box.
    for (auto role : {QDialogButtonBox::AcceptRole, QDialogButtonBox::RejectRole})
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) out << b->text().remove(QLatin1Char('&'));
    return out;
}

bool hasArabicLetters(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
    return false;
}

} // namespace

// The picture file dialog speaks the till's language: the toolkit's own
// buttons are Arabic on the Arabic screen and English again after a switch.
TEST(FilePickerTest, TheFileDialogsButtonsFollowTheTillsLanguage) {
    QTranslator probe;
    // The probe is loaded but never installed, so it only tells whether the catalogue can be
    // found.
    if (!probe.load(QLocale(QStringLiteral("ar_SA")), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "Qt's Arabic translations (Debian's qt6-translations-l10n) are not installed";
    DialogFilePicker picker;
    // ar_SA comes twice to check the switch in both directions.
    for (const char* locale : {"ar_SA", "en_US", "ar_SA"}) {
        SCOPED_TRACE(locale);
        setAppLocale(QString::fromLatin1(locale));
        auto task = picker.pickImages(QStringLiteral("Pictures"));
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = shownFileDialog()) != nullptr; }));
        const QStringList texts = buttonTexts(dialog);
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        if (QString::fromLatin1(locale).startsWith(QLatin1String("ar"))) {
            for (const QString& t : texts) EXPECT_TRUE(hasArabicLetters(t)) << t.toStdString();
            EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
        } else {
            EXPECT_EQ(texts, (QStringList{"Open", "Cancel"}));
            EXPECT_EQ(dialog->layoutDirection(), Qt::LeftToRight);
        }
        // The cashier cancels: the pick answers nothing.
        dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
        EXPECT_FALSE(runTask(std::move(task)));
    }
    setAppLocale(QStringLiteral("ar_SA"));
}

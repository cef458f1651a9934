#pragma once

// A signed-in till with a real window whose dialog and toast hosts show the
// sales dialogs, in the language a test picks. Toasts are recorded as well
// as shown, so that a test reads what the cashier was told.

#include "support/test_support.h"
#include "support/sales_till_fixture.h"

#include "common/components/app_fonts.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/services/app_flags.h"
#include "common/services/installation_settings.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "utils/languages/app_locale.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The widget feedback that also writes down each toast.
class RecordingWidgetFeedback : public WidgetFeedback {
public:
    using WidgetFeedback::WidgetFeedback;
    void showOKtoast(const OkToast& toast) override {
        okToasts << (toast.title + " / " + toast.text);
        failed << (toast.type == ToastType::FAILED);
        WidgetFeedback::showOKtoast(toast);
    }
    QCoro::Task<> showAlertToast(const AlertToast& toast) override {
        alertToasts << toast.text;
        alertFailed << (toast.type == ToastType::FAILED);
        co_return;
    }
    QStringList failedToasts() const {
        QStringList out;
        for (int i = 0; i < okToasts.size(); ++i)
            if (failed[i]) out << okToasts[i];
        return out;
    }
    QStringList okToasts;
    QList<bool> failed;
    QStringList alertToasts;
    QList<bool> alertFailed;
};

// The sales controller without the printing hooks (no receipt is laid out).
class DialogSales : public SalesController {
public:
    QCoro::Task<> getpaperWidth() override { co_return; }
    QCoro::Task<> generateTitleSectionImage() override { co_return; }
    QCoro::Task<> gernerateImageFromReceipt(bool) override {
        ++receiptCaptures;
        co_return;
    }
    QCoro::Task<> categoriseItems(QList<OrderItems>) override { co_return; }
    int receiptCaptures = 0;
    QCoro::Task<> generatecategory() override { co_return; }
};

class SalesDialogsTest : public SalesTillTest<DialogSales> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        if (HasFatalFailure()) return;
        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        setWindow(QSize(1366, 768));
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        widgets = std::make_unique<RecordingWidgetFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(widgets.get());
        InstallationSettings::instance().defaultPictureUrl = backend->baseUrl() + "images/qrcode.png";
        setAppIsMobileQuery([this] { return phone; });
        useLanguage("en_EN");
    }
    void TearDown() override {
        while (dialogs && dialogs->closeTop()) {
        }
        flush();
        setAppIsMobileQuery({});
        ViewMetrics::setWindowSizeOverride(QSize());
        useLanguage("ar_SA");
        SalesTillTest::TearDown();
    }

    void setWindow(QSize size) {
        window.resize(size);
        window.show();
        ViewMetrics::setWindowSizeOverride(size);
    }

    static void useLanguage(const QString& locale) {
        setAppLocale(locale);
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // Lets rebuilt regions go: the content they replaced is deleted later.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The widget of that name in the top dialog (after rebuilds settle).
    template <typename W = QWidget> W* find(const QString& name) {
        flush();
        QWidget* page = dialogs->topContent();
        return page ? page->findChild<W*>(name) : nullptr;
    }
    template <typename W> W* topDialog() {
        flush();
        QWidget* page = dialogs->topContent();
        return page ? page->findChild<W*>() : nullptr;
    }
    // A tap on the named widget of the top dialog.
    void tap(const QString& name) {
        QWidget* w = find(name);
        ASSERT_TRUE(w) << "no " << name.toStdString();
        tapWidget(w);
    }
    static void tapWidget(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }
    // A tap on the shaded page beside the dialog.
    void tapOutside() {
        QWidget* page = dialogs->topContent();
        ASSERT_TRUE(page);
        QTest::mouseClick(page->parentWidget(), Qt::LeftButton, {}, QPoint(2, window.height() - 2));
        flush();
    }

    // The texts shown in the top dialog, in the order they were made.
    QStringList shownTexts() {
        flush();
        QStringList out;
        QWidget* page = dialogs->topContent();
        if (!page) return out;
        for (TextView* t : page->findChildren<TextView*>())
            if (t->isVisibleTo(page)) out << t->text();
        return out;
    }
    // Shown texts that are translation keys, not their translations.
    QStringList rawKeys() {
        const auto keys = Languages::keys().value(QStringLiteral("en_EN"));
        QStringList raw;
        for (const QString& t : shownTexts())
            if (keys.contains(t)) raw << t;
        return raw;
    }

    static QString galleryPath(const QString& name) {
        return galleryDir() + "/" + name + ".png";
    }
    // Saves the window with its dialog.
    void saveGallery(const QString& name) {
        flush();
        EXPECT_TRUE(window.grab().save(galleryPath(name)));
    }

    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<RecordingWidgetFeedback> widgets;
    bool phone = false;
};

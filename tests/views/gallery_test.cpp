/*
 * Draws a page of common widgets and then a window with toasts and dialogs, first in Arabic and
 * then in English, and saves three PNG images per language. viewsPage builds the page, and the
 * test sets the language before calling it, because the texts are looked up while the widgets are
 * being built. The feedback part uses a smaller window with its own toast and dialog hosts. The
 * test passes when the images can be written: nothing compares their pixels, so how they look is
 * left to the person who opens them.
 */
#include "support/test_support.h"
#include "views_fixture.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_input_field.h"
#include "common/components/common_text_view.h"
#include "common/components/common_time_component.h"
#include "common/components/texts.h"
#include "common/components/widget_feedback.h"
#include "common/components/yes_no_alert.h"
#include "common/screens/empty_screen.h"
#include "common/screens/no_internet_screen.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"

#include <QDir>
#include <QGridLayout>

namespace {

// Renders the common views in Arabic and in English into PNG files under the
// build folder (gallery/), for a person to look at.
class GalleryTest : public ViewsTest {
protected:
    // Both the saved files and the path printed at the end come from here, so the printed folder
    // is where the images are.
    static QString outDir() {
        return galleryDir();
    }
    // Runs pending events first, so that queued layout work is done before grab() renders the
    // widget. Gives false when the PNG can't be written, which the callers turn into a failed
    // expectation. A file of the same name is overwritten.
    static bool save(QWidget& w, const QString& name) {
        QCoreApplication::processEvents();
        return w.grab().save(outDir() + "/" + name + ".png");
    }
};

// Returns a page without a parent, so the caller owns it; the widgets added to the layouts become
// its children and go with it. Only "ar" picks the Arabic sentences, and any other value gives the
// English ones. The current language must already match lang, or the trKey labels and the
// sentences written here would be in different languages.
QWidget* viewsPage(const QString& lang) {
    const bool ar = lang == "ar";
    auto* page = new QWidget();
    page->setAutoFillBackground(true);
    auto* grid = new QVBoxLayout(page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(14);
    grid->addWidget(new BodyText({.text = ar ? "الأزرار والبطاقات وحقول الإدخال" : "Buttons, cards and input fields", .padding = 0,
                                  .textAlign = TextAlign::Start, .color = AppColors::mainBlue(), .maxLine = 1, .fontSize = 20}));
    auto* row = new QHBoxLayout();
    row->setSpacing(14);
    // The callbacks in these rows are empty because the page is only drawn and never clicked.
    row->addWidget(new PrimaryButton({.height = 45, .radius = 8, .width = 220, .text = trKey("login_button_label"),
                                      .color = AppColors::mainBlue(), .textColor = {}, .onClick = [] {}}));
    row->addWidget(new SecondaryButton({.height = 40, .radius = 8, .text = trKey("save_label"), .padding = Spacing::h(20),
                                        .margin = Spacing::all(4), .color = AppColors::confirmGreen(),
                                        .textColor = AppColors::white(), .onClick = [] {}}));
    row->addWidget(new SecondaryColoredButton({.height = 40, .radius = 8, .fontSize = 14, .text = trKey("cancel_label"), .maxLine = 1,
                                               .padding = Spacing::h(20), .margin = {}, .color = AppColors::dangerRed(),
                                               .textColor = {}, .onClick = [] {}}));
    row->addWidget(new IconButtonc({.height = 40, .text = trKey("search_label"), .onClick = [] {}}));
    row->addWidget(new ImageIconButtonExpanded({.padding = Spacing::h(10), .margin = Spacing::all(1), .space = 10, .height = 40,
                                                .text = trKey("table_list_label"), .imagePath = {}, .imageHeight = 20, .iconSize = 18,
                                                .imageWidth = 20, .isIcon = true, .icon = "search", .trailingIcon = "close_rounded",
                                                .color = {}, .borderColor = AppColors::mainBlue(), .textColor = {}, .iconColor = {},
                                                .onClick = [] {}, .onTrailingClick = [] {}}));
    row->addWidget(new ImageIconButtonWithBorderExpanded({.text = trKey("completed_label"), .icon = "check_circle",
                                                          .color = AppColors::confirmGreen()}));
    // Spare width gathers at the end of the row. A horizontal layout follows the reading
    // direction, so the gap is on the left in Arabic and on the right in English.
    row->addStretch();
    grid->addLayout(row);
    auto* row2 = new QHBoxLayout();
    row2->setSpacing(14);
    row2->addWidget(new InputText(trKey("user_name_label"), {.suffixComponent = nullptr, .prefixIcon = "search"}));
    row2->addWidget(new InputTextNoIcon(trKey("enter_amount_label"), {.onChangeFunction = {}, .width = 200}));
    row2->addWidget(new SecondaryTextView({.height = 40, .radius = 8, .width = 200, .text = trKey("grand_total_label") + " 115.00",
                                           .maxLine = 1, .padding = Spacing::h(10), .textAlign = TextAlign::Center,
                                           .color = {}, .textColor = {}}));
    row2->addWidget(new TimeComponent());
    grid->addLayout(row2);
    auto* card = new CardView({.margin = Spacing::all(6), .padding = Spacing::all(12), .height = 150, .radius = 12, .width = {},
                               .shadow = {}, .child = new BodyText({.text = ar ? "تم حفظ الطلب بنجاح، سيتم طباعة الفاتورة والتذاكر للمطبخ الآن. شكراً لكم"
                                                                              : "The order was saved; the receipt and the kitchen tickets print now. Thank you",
                                                                   .padding = 0, .textAlign = TextAlign::Start, .color = {},
                                                                   .maxLine = 3, .fontSize = 16}),
                               .color = {}, .clip = false, .borderRadius = {}});
    grid->addWidget(card);
    auto* row3 = new QHBoxLayout();
    // Equal stretch factors let the two screens share the row's width without favouring either.
    row3->addWidget(new EmptyScreen({.title = {}, .description = trKey("no_pending_order_label"), .height = 220}), 1);
    auto* noNet = new NoInternetScreen([] {});
    // EmptyScreen takes its height as a parameter; this screen is built from its callback alone,
    // so its height is fixed from outside to keep it within the row.
    noNet->setFixedHeight(260);
    row3->addWidget(noNet, 1);
    grid->addLayout(row3);
    grid->addWidget(new TextBns({.text = ar ? "الإجمالي شامل الضريبة 115.00 ريال" : "Total incl. VAT 115.00 SAR", .fontSize = 16, .color = {}}));
    // Takes the height left over at the bottom, so the rows stay together at the top of the page.
    grid->addStretch();
    return page;
}

TEST_F(GalleryTest, RendersTheViewsInArabicAndEnglish) {
    // The short code picks the sentences and ends the file names, as in views_ar.png, while
    // useLanguage is given the full locale.
    for (const QString lang : {"ar", "en"}) {
        useLanguage(lang == "ar" ? "ar_SA" : "en_US");
        // Set before the page is built, so that views which size themselves by the window get the
        // size the page is given below. It has to be set again on each turn, because the feedback
        // part replaces it with 1000 x 640.
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
        std::unique_ptr<QWidget> page(viewsPage(lang));
        page->setLayoutDirection(QApplication::layoutDirection());
        page->resize(1366, 768);
        page->show();
        EXPECT_TRUE(save(*page, "views_" + lang));

        // The feedback: a toast, a two-button dialog and an alert toast over a page.
        QWidget window;
        window.setLayoutDirection(QApplication::layoutDirection());
        window.setAutoFillBackground(true);
        window.resize(1000, 640);
        window.show();
        ViewMetrics::setWindowSizeOverride(window.size());
        // The window is the parent of both hosts and deletes them when it goes out of scope.
        auto* toasts = new ToastHost(&window);
        auto* dialogs = new DialogHost(&window);
        // Declared after the window, so it is destroyed before the window and the hosts it points
        // to.
        WidgetFeedback fb(&window, toasts, dialogs);
        // The 60 seconds far outlast the 450 ms wait below, so the toast is still up when the
        // picture is taken.
        fb.showOKtoast({.text = trKey("switching_to_offline_mode_label"), .title = trKey("you_are_offline_label"),
                        .type = ToastType::FAILED, .durationMs = 60000, .isEmpty = false});
        fb.showAlert({.title = trKey("close_terminal_label"), .text = trKey("are_you_sure_want_to_close_terminal"), .onOk = [] {}});
        QTest::qWait(450); // past the toast's fade-in
        EXPECT_TRUE(save(window, "feedback_" + lang));
        // Takes away the two-button dialog, so that the next picture shows the YesNoAlert opened
        // below instead.
        dialogs->closeTop();
        runTask(fb.showAlertToast({.text = trKey("vpn_is_active_label") + " " + trKey("kindly_refresh_vp_service_label"),
                                   .type = ToastType::FAILED, .durationMs = 2000, .height = 65, .width = -1}));
        fb.alert(new YesNoAlert([] {}), {.alignment = Qt::AlignCenter, .barrierColor = {}, .tapOutsideCloses = true, .color = {},
                                         .height = 150, .margin = {}, .padding = {}, .radius = 20, .width = 300});
        EXPECT_TRUE(save(window, "dialogs_" + lang));
        // Clears the toasts while the window and its hosts still exist; the first was set to stay
        // for 60 seconds.
        toasts->dismissAll();
    }
    std::printf("gallery: %s\n", qPrintable(outDir()));
}

} // namespace

/*
 * Drives toasts, dialogs and alert toasts through WidgetFeedback on a real window and checks how
 * they look, what closes them and when. The fixture joins one window, a toast host, a dialog host
 * and a navigator, and installs the feedback as the global instance. A test shows something, finds
 * it through the hosts or by object name, then sends clicks or keys or waits for its time to run
 * out. Calls that return a task are either run to their end with runTask or kept in a local while
 * the test looks at the state in between. The last test works without the fixture and follows the
 * global instance as a root object comes and goes.
 */
#include "views_fixture.h"

#include "app/qorvel_pos.h"
#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/text_view.h"
#include "common/components/texts.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/navigator.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// A window with its own hosts and the widget feedback on them.
class FeedbackTest : public ViewsTest {
protected:
    // The base set-up runs first, then the window gets its size before the hosts and the feedback
    // are built on it.
    void SetUp() override {
        ViewsTest::SetUp();
        window.resize(1000, 700);
        window.show();
        // Keeps the size that the metrics report equal to the real window, so expected positions
        // can be worked out from 1000 by 700.
        ViewMetrics::setWindowSizeOverride(window.size());
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        // Makes back() close the top dialog first; the result of closeTop() tells the navigator
        // whether there was one.
        navigator.setBackInterceptor([this] { return dialogs->closeTop(); });
        feedback = std::make_unique<WidgetFeedback>(&window, toasts, dialogs);
        // Only a raw pointer is handed over; the fixture remains the owner.
        Feedback::setInstance(feedback.get());
    }
    // The global pointer is cleared here because the feedback it points to is destroyed with the
    // fixture, right after this call.
    void TearDown() override {
        Feedback::setInstance(nullptr);
        ViewsTest::TearDown();
    }
    // Takes the last toast in the host's list. Gives null when the list is empty or that toast is
    // not a BoxView.
    BoxView* shownToast() const {
        const auto list = toasts->toasts();
        return list.isEmpty() ? nullptr : qobject_cast<BoxView*>(list.last());
    }
    // Clicks the parent of the top content near the bottom left corner, outside the content
    // itself. The assertion inside ends only this helper, so a test goes on after a failure here.
    void tapBarrier() {
        QWidget* page = dialogs->topContent();
        ASSERT_TRUE(page);
        QTest::mouseClick(page->parentWidget(), Qt::LeftButton, {}, QPoint(2, window.height() - 2));
    }

    // Declared first and so destroyed last, after the feedback and navigator that work with it.
    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    Navigator navigator;
    std::unique_ptr<WidgetFeedback> feedback;
};

TEST_F(FeedbackTest, OkToastLooksByTypeSitsAtTheBottomAndGoesAfterItsDuration) {
    for (ToastType type : {ToastType::SUCCESS, ToastType::FAILED}) {
        // The duration is short because the end of the test waits for the last toast to go by
        // itself.
        feedback->showOKtoast({.text = "Saved", .title = "Done", .type = type, .durationMs = 150, .isEmpty = false});
        BoxView* toast = shownToast();
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->size(), QSize(700, 80));
        EXPECT_EQ(toast->padding(), Spacing::all(15));
        EXPECT_EQ(toast->radii(), CornerRadii::all(8));
        QColor expected = type == ToastType::SUCCESS ? AppColors::confirmGreen() : AppColors::dangerRed();
        // The fill is the type's colour at 90 percent opacity, so the expected colour needs the
        // same alpha to compare equal.
        expected.setAlphaF(0.9);
        EXPECT_EQ(toast->fill(), expected);
        // bottom() is the last row inside the rectangle, so one is added to get the edge: 700 - 30
        // = 670.
        EXPECT_EQ(toast->geometry().bottom() + 1, window.height() - 30);
        // center() rounds down. A toast 700 wide spans 150 to 849, whose centre is 499, which is
        // 500 - 1 + 0.
        EXPECT_EQ(toast->geometry().center().x(), window.width() / 2 - 1 + (toast->width() % 2));
        EXPECT_EQ(toasts->toasts().size(), 1); // the one before was dismissed
    }
    EXPECT_TRUE(waitUntil([&] { return toasts->toasts().isEmpty(); }));
}

// A toast fades in through an effect that draws it into an image at every
// repaint under it; shown whole it is drawn as it is, and it still fades out.
TEST_F(FeedbackTest, AToastShownWholeDropsItsFadeAndStillFadesOut) {
    auto* toast = new QLabel(QStringLiteral("Saved"));
    // Turns null when the toast is deleted, so the later checks never touch a dead widget.
    const QPointer<QWidget> shown(toast);
    // A minute of duration rules out that the toast expires during the test; only the 40 ms fade
    // matters.
    toasts->show(toast, {.durationMs = 60000, .animationMs = 40});
    EXPECT_TRUE(toast->graphicsEffect());
    // The effect going away marks the end of the fade in.
    ASSERT_TRUE(waitUntil([&] { return shown && !shown->graphicsEffect(); }));
    EXPECT_TRUE(shown->isVisible());
    toasts->dismiss(toast);
    // Dismissing does not delete at once: the widget lives on for the fade out, with an effect
    // again and letting clicks through to what is under it.
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->graphicsEffect());
    EXPECT_TRUE(shown->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(waitUntil([&] { return !shown; }));
}

TEST_F(FeedbackTest, AnEmptyToastClearsALongToastAndTheCloseIconDismisses) {
    // Two minutes is far longer than the test runs, so only the empty toast can clear it.
    feedback->showOKtoast({.text = "No internet", .title = "Offline", .type = ToastType::FAILED, .durationMs = 120000, .isEmpty = false});
    ASSERT_EQ(toasts->toasts().size(), 1);
    // isEmpty adds no toast of its own; the host's list is left empty.
    feedback->showOKtoast({.text = {}, .title = {}, .type = ToastType::SUCCESS, .durationMs = 4000, .isEmpty = true});
    EXPECT_TRUE(toasts->toasts().isEmpty());

    for (const QString locale : {"ar_SA", "en_US"}) {
        useLanguage(locale);
        feedback->showOKtoast({.text = "t", .title = "x", .type = ToastType::SUCCESS, .durationMs = 120000, .isEmpty = false});
        BoxView* toast = shownToast();
        ASSERT_TRUE(toast);
        QWidget* close = toast->findChild<QWidget*>("toastClose");
        ASSERT_TRUE(close);
        // The end of the reading direction: top left in Arabic, top right in English.
        if (locale == "ar_SA") EXPECT_LT(close->x(), toast->width() / 2);
        else EXPECT_GT(close->x(), toast->width() / 2);
        // Without a position the click lands in the middle of the icon. The list is empty straight
        // after it, with no waiting for a fade.
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(toasts->toasts().isEmpty());
    }
}

// A toast leaves the screen (not only the host's list) when its own duration
// ends, each toast by its own duration, and an empty toast takes a long one
// off the screen at once.
TEST_F(FeedbackTest, EveryToastLeavesTheScreenWhenItsDurationEnds) {
    // A deleted toast counts as off the screen, as does one that is merely hidden.
    const auto onScreen = [](const QPointer<QWidget>& w) { return w && w->isVisible(); };
    // Two different durations, so a fixed time inside the toast could not pass both turns.
    for (const int durationMs : {150, 600}) {
        SCOPED_TRACE(durationMs);
        QElapsedTimer clock;
        // Started before the toast is shown, so the measured time covers the whole duration.
        clock.start();
        feedback->showOKtoast({.text = "Wrong", .title = "Error", .type = ToastType::FAILED, .durationMs = durationMs, .isEmpty = false});
        QPointer<QWidget> toast = shownToast();
        ASSERT_TRUE(onScreen(toast));
        // The extra 3 seconds leave room for the fade and a slow machine; the check after it holds
        // the lower bound.
        ASSERT_TRUE(waitUntil([&] { return !onScreen(toast); }, durationMs + 3000));
        EXPECT_GE(clock.elapsed(), durationMs);
        EXPECT_TRUE(waitUntil([&] { return toast.isNull(); })); // and is gone for good
    }

    feedback->showOKtoast({.text = "Wrong", .title = "Error", .type = ToastType::FAILED, .durationMs = 120000, .isEmpty = false});
    QPointer<QWidget> longToast = shownToast();
    ASSERT_TRUE(onScreen(longToast));
    QElapsedTimer clock;
    clock.start();
    feedback->showOKtoast({.text = {}, .title = {}, .type = ToastType::SUCCESS, .durationMs = 4000, .isEmpty = true});
    EXPECT_TRUE(waitUntil([&] { return !onScreen(longToast); }));
    // Below both the 120000 ms of the long toast and the 4000 ms passed with the empty one, so
    // neither timer can be what removed it.
    EXPECT_LT(clock.elapsed(), 3000);
    // Looks in the window's whole widget tree, as a toast can be out of the host's list and still
    // exist while it fades.
    EXPECT_TRUE(window.findChildren<QWidget*>("OkToast").isEmpty() ||
                waitUntil([&] { return window.findChildren<QWidget*>("OkToast").isEmpty(); }));
}

// On a phone-wide window the toast's text wraps and the toast grows: the
// cashier reads the whole message, in both languages.
TEST_F(FeedbackTest, AToastOnAPhoneShowsItsWholeText) {
    window.resize(360, 740);
    // The override does not follow the window by itself, so it is set again after the resize.
    ViewMetrics::setWindowSizeOverride(window.size());
    for (const QString locale : {"ar_SA", "en_US"}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        feedback->showOKtoast({.text = trKey("user_name_password_incorrect_label"), .title = trKey("error_label"),
                               .type = ToastType::FAILED, .durationMs = 120000, .isEmpty = false});
        BoxView* toast = shownToast();
        ASSERT_TRUE(toast);
        // Lets the layout wrap the text before heights are read.
        QCoreApplication::processEvents();
        auto* text = toast->findChild<TextView*>("toastText");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), trKey("user_name_password_incorrect_label"));
        EXPECT_FALSE(text->isCut());
        // heightForWidth gives the height the wrapped text needs at its present width; a smaller
        // label would hide lines.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_GE(toast->height(), 80);
        EXPECT_GE(toast->geometry().left(), 0);
        EXPECT_LE(toast->geometry().right(), window.width() - 1);
        // The bottom edge stays 30 above the window's, here at 710, so a taller toast grows
        // upwards.
        EXPECT_EQ(toast->geometry().bottom() + 1, window.height() - 30);
    }
}

TEST_F(FeedbackTest, TwoButtonDialogLabelsButtonsAndBarrier) {
    int oks = 0;
    // The lower-case "ok" comes out as the Arabic word, while "OK" in the second dialog is kept,
    // so the case of the letters matters.
    feedback->showAlert({.title = "Close day", .text = "Sure?", .onOk = [&] { ++oks; }, .okText = "ok"});
    ASSERT_TRUE(dialogs->isOpen());
    QWidget* page = dialogs->topContent();
    auto* ok = page->findChild<SecondaryColoredButton*>("okButton");
    auto* cancel = page->findChild<SecondaryColoredButton*>("cancelButton");
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->label()->text(), "موافق");
    EXPECT_EQ(cancel->label()->text(), "الغاء");
    EXPECT_EQ(ok->fill(), AppColors::confirmGreen());
    EXPECT_EQ(cancel->fill(), AppColors::dangerRed());
    EXPECT_EQ(ok->height(), 40);
    auto* card = page->findChild<BoxView*>();
    ASSERT_TRUE(card);
    // No height was passed, so 300 by 300 is the default size.
    EXPECT_EQ(card->boxRect().size(), QSize(300, 300));
    EXPECT_EQ(card->radii(), CornerRadii::all(10));
    // By default a tap on the page keeps it; OK does not close it by itself.
    tapBarrier();
    EXPECT_TRUE(dialogs->isOpen());
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(dialogs->isOpen());
    // No onCancel was given, and the button still closes the dialog.
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    EXPECT_FALSE(dialogs->isOpen());

    // Any other OK text is shown as it is; hideCancel leaves only OK after the gap.
    feedback->showAlert({.title = "t", .text = "x", .onOk = {}, .okText = "OK", .cancelText = {}, .onCancel = {},
                         .hideCancel = true, .height = 200, .tapOutsideCloses = true});
    // Fetched again because the first dialog is closed and its content must not be used any more.
    page = dialogs->topContent();
    EXPECT_EQ(page->findChild<SecondaryColoredButton*>("okButton")->label()->text(), "OK");
    EXPECT_FALSE(page->findChild<SecondaryColoredButton*>("cancelButton"));
    // The same tap that the first dialog ignored closes this one, as tapOutsideCloses is set.
    tapBarrier();
    EXPECT_FALSE(dialogs->isOpen());
}

// The "signed in on another device" warning, four lines in either language,
// shows whole above its buttons in the 200 high dialog asked for.
TEST_F(FeedbackTest, TwoButtonDialogShowsItsWholeTextAboveTheButtons) {
    // The translator is shared by the whole process, so the locale is put back at the end for the
    // tests that follow.
    const QString before = Translator::instance().locale();
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        Translator::instance().setLocale(locale);
        const QString warning = trKey(QStringLiteral("already_login_in_another_warning_label"));
        feedback->showAlert({.title = trKey(QStringLiteral("already_login_in_another_warning_title_label")),
                             .text = warning, .onOk = {}, .okText = "OK", .height = 200, .tapOutsideCloses = false});
        QWidget* page = dialogs->topContent();
        ASSERT_TRUE(page);
        QApplication::processEvents();
        TextView* text = nullptr;
        // The message is found by its content, since the dialog holds other TextViews too.
        for (auto* t : page->findChildren<TextView*>())
            if (t->text() == warning) text = t;
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->isCut());
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        auto* ok = page->findChild<SecondaryColoredButton*>("okButton");
        ASSERT_TRUE(ok);
        // Both points are mapped to the page, as y() alone is relative to each widget's own
        // parent. The text must end at or above the top of the button.
        EXPECT_LE(text->mapTo(page, QPoint(0, text->height())).y(), ok->mapTo(page, QPoint()).y());
        EXPECT_LE(ok->mapTo(page, QPoint(0, ok->height())).y(), page->height());
        // The height asked for is a lower bound; the dialog may grow to fit the text.
        EXPECT_GE(page->findChild<BoxView*>()->boxRect().height(), 200);
        // Closed before the next locale, so the next turn's topContent() is its own dialog.
        dialogs->closeTop();
    }
    Translator::instance().setLocale(before);
}

TEST_F(FeedbackTest, TwoButtonDialogShowsItsChildBelowTheButtonsAndKeepsTheThemeTitleColour) {
    // The child is passed as a function that makes the widget, not as a widget.
    feedback->showAlert({.title = "Tables", .text = "Pick one", .onOk = {}, .child = [] {
                             auto* extra = new QLabel(QStringLiteral("extra"));
                             extra->setObjectName(QStringLiteral("alertChild"));
                             return extra;
                         },
                         .colorTitle = QColor(Qt::red)});
    QWidget* page = dialogs->topContent();
    ASSERT_TRUE(page);
    QCoreApplication::processEvents();
    auto* child = page->findChild<QLabel*>("alertChild");
    auto* ok = page->findChild<SecondaryColoredButton*>("okButton");
    ASSERT_TRUE(child && ok);
    // True only if neither the child nor a parent up to the window is hidden.
    EXPECT_TRUE(child->isVisibleTo(&window));
    EXPECT_GE(child->mapTo(page, QPoint()).y(), ok->mapTo(page, QPoint()).y() + ok->height());
    // The title's size wins over the colour it was handed.
    auto* title = page->findChild<TextView*>("alertTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Tables");
    EXPECT_NE(title->style().color, QColor(Qt::red));
    EXPECT_EQ(title->style().size, 18);
    // closeTop() returns false once nothing is open, so this empties the host whatever the number
    // of dialogs.
    while (dialogs->closeTop()) {
    }
}

TEST_F(FeedbackTest, FailedAlertToastStaysUntilBackAndSuccessClosesOnlyItself) {
    // The task of a failed toast ends while its dialog is still open, so runTask returns and the
    // toast can be examined.
    runTask(feedback->showAlertToast({.text = "VPN", .type = ToastType::FAILED, .durationMs = 100, .height = 65, .width = -1}));
    ASSERT_TRUE(dialogs->isOpen());
    auto* card = dialogs->topContent()->findChild<BoxView*>();
    // A width of -1 gives the window's width less 40, here 960.
    EXPECT_EQ(card->boxRect().size(), QSize(1000 - 40, 65));
    EXPECT_EQ(card->margin(), Spacing::all(15));
    EXPECT_EQ(dialogs->topContent()->y(), 0); // at the top
    QColor red = AppColors::dangerRed();
    red.setAlphaF(0.3);
    EXPECT_EQ(card->fill(), red);
    for (int i = 0; i < 3; ++i) tapBarrier();
    // Longer than the toast's 100 ms, which shows that a failed toast does not close when its
    // duration ends.
    QTest::qWait(150);
    EXPECT_TRUE(dialogs->isOpen());
    // Reaches closeTop() through the interceptor set in SetUp.
    navigator.back();
    EXPECT_FALSE(dialogs->isOpen());

    // A success toast tapped away early must not close the dialog under it later.
    feedback->showAlert({.title = "keep", .text = "me", .onOk = {}});
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // The coroutine lambda must outlive its task.
    // No temporaries inside a co_await: g++ 12 destroys them twice.
    const AlertToast saved{.text = "Saved", .type = ToastType::SUCCESS, .durationMs = 300, .height = 65, .width = -1};
    auto body = [&]() -> QCoro::Task<> {
        co_await feedback->showAlertToast(saved);
        done = true;
    };
    // A QCoro task starts running at once and returns at its first suspension, so the toast is
    // already open on the next line.
    auto task = body();
    EXPECT_EQ(dialogs->count(), 2);
    EXPECT_EQ(dialogs->topContent()->findChild<BoxView*>()->fill(), AppColors::confirmGreen());
    // Closes only the success toast; the dialog under it keeps the count at 1.
    tapBarrier();
    EXPECT_EQ(dialogs->count(), 1);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The task still takes its full 300 ms although the toast was tapped away, so callers that
    // wait on it are not resumed early.
    EXPECT_GE(clock.elapsed(), 300);
    // Checked after the duration has ended, when a late close would have hit the "keep" dialog.
    EXPECT_EQ(dialogs->count(), 1);
    dialogs->closeTop();

    // Left alone, it closes after its duration.
    runTask(feedback->showAlertToast({.text = "Saved", .type = ToastType::SUCCESS, .durationMs = 100, .height = 65, .width = AlertToast::kFullWidth}));
    EXPECT_FALSE(dialogs->isOpen());
}

// A failed alert toast ignores taps on the page, yet a PC cashier can always
// close it: Escape is the back action wherever the focus is, and the toast
// carries a close icon at the end of its row.
TEST_F(FeedbackTest, FailedAlertToastClosesOnEscapeOrItsCloseIconSoItNeverLocksTheWindow) {
    // A child of the window, standing for a page field that can hold the focus while a toast lies
    // over it.
    auto* field = new QLineEdit(&window);
    field->show();
    for (const char* locale : {"ar_SA", "en_EN"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        // Escape, with the focus on a field of the page under the toast.
        field->setFocus();
        runTask(feedback->showAlertToast({.text = "cancelled", .type = ToastType::FAILED, .durationMs = 100, .height = 65, .width = -1}));
        ASSERT_TRUE(dialogs->isOpen());
        tapBarrier();
        ASSERT_TRUE(dialogs->isOpen());
        // The key goes to the field and not to the dialog, so closing cannot depend on the dialog
        // having the focus.
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(dialogs->isOpen());

        // The close icon, at the end of the reading direction.
        runTask(feedback->showAlertToast({.text = "cancelled", .type = ToastType::FAILED, .durationMs = 100, .height = 65, .width = -1}));
        QWidget* page = dialogs->topContent();
        ASSERT_TRUE(page);
        auto* close = page->findChild<QLabel*>("alertToastClose");
        ASSERT_TRUE(close);
        ASSERT_TRUE(close->isVisible());
        auto* text = page->findChild<BodyTextWithPadding*>();
        ASSERT_TRUE(text);
        // Icon and text are mapped to the page so that their x values can be compared even with
        // different parents.
        const int closeX = close->mapTo(page, QPoint(0, 0)).x();
        const int textX = text->mapTo(page, QPoint(0, 0)).x();
        if (QString(locale) == "ar_SA") EXPECT_LT(closeX, textX);
        else EXPECT_GT(closeX, textX);
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(dialogs->isOpen());
    }

    // A success toast has no close icon; it goes by a tap or its time.
    runTask(feedback->showAlertToast({.text = "Saved", .type = ToastType::SUCCESS, .durationMs = 100, .height = 65, .width = -1}));
    EXPECT_FALSE(dialogs->isOpen());
    // A minute keeps the toast open while its content is searched.
    const AlertToast saved{.text = "Saved", .type = ToastType::SUCCESS, .durationMs = 60000, .height = 65, .width = -1};
    // Kept in a local and not run to its end, as the toast must still be open for the next checks.
    auto task = feedback->showAlertToast(saved);
    ASSERT_TRUE(dialogs->isOpen());
    EXPECT_FALSE(dialogs->topContent()->findChild<QLabel*>("alertToastClose"));
    dialogs->closeTop();

    // With no dialog open, Escape reaches the page as before.
    bool pageSawEscape = false;
    // Notes that Escape arrived and returns false, so the field still gets the event.
    struct EscapeSpy : QObject {
        bool* seen;
        explicit EscapeSpy(bool* s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) *seen = true;
            return false;
        }
    } spy(&pageSawEscape);
    field->installEventFilter(&spy);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(pageSawEscape);
    // The spy is a local, while the field belongs to the window and outlives this test body.
    field->removeEventFilter(&spy);
}

TEST_F(FeedbackTest, SnackBarCompletesAfter800MsAndSitsAboveTheBottom) {
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    const QString copied = "Copied";
    auto body = [&]() -> QCoro::Task<> {
        co_await feedback->showToast(copied);
        done = true;
    };
    // Runs up to the wait inside showToast, so the bar is already in the host's list.
    auto task = body();
    BoxView* bar = shownToast();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->fill(), AppColors::lightPanel());
    EXPECT_EQ(bar->radii(), CornerRadii::all(15));
    // The bar leaves 60 of the window's 1000 free, which makes it 940 wide.
    EXPECT_EQ(bar->width(), 1000 - 60);
    EXPECT_EQ(bar->geometry().bottom() + 1, 700 - 30);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_GT(clock.elapsed(), 800);
}

TEST_F(FeedbackTest, GradientDialogWidthAndTitleSize) {
    // These static functions take the window size as an argument, so no dialog or window override
    // is needed.
    EXPECT_EQ(WidgetFeedback::gradientTitleSize({1600, 900}), 30);
    EXPECT_EQ(WidgetFeedback::gradientTitleSize({800, 1280}), 17);
    // With no width given the result is a share of the window that changes with its size: 1040 of
    // 1600 is 65 percent, 840 of 1400 is 60, and 450 of 500 is 90 with the flag set.
    EXPECT_EQ(WidgetFeedback::gradientAlertWidth({}, {1600, 900}, false), 1040);
    EXPECT_EQ(WidgetFeedback::gradientAlertWidth({}, {1400, 900}, false), 840);
    EXPECT_EQ(WidgetFeedback::gradientAlertWidth({}, {500, 900}, true), 450);
    // A width that is given is returned unchanged.
    EXPECT_EQ(WidgetFeedback::gradientAlertWidth(700, {1600, 900}, false), 700);

    QWidget* page = topGradientAlert(new QWidget(), "Printers", 500, {});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<QWidget*>("titleBar")->height(), 70);
    // The page keeps open on taps; its close image closes it.
    tapBarrier();
    // Asks for this very page, which is stricter than asking whether any dialog is open.
    EXPECT_TRUE(dialogs->isShowing(page));
    QWidget* close = page->findChild<QWidget*>("gradientClose");
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_FALSE(dialogs->isOpen());
}

TEST(RootFeedback, TheRootInstallsTheWidgetFeedbackUnlessOneIsSet) {
    // Starts with no instance, the case in which the root has to install its own.
    Feedback::setInstance(nullptr);
    {
        QorvelPos root(QSize(1024, 768));
        EXPECT_TRUE(WidgetFeedback::current());
        EXPECT_EQ(WidgetFeedback::current()->dialogHost(), root.dialogHost());
    }
    // The root left scope with the block above and took its feedback out of the global pointer.
    EXPECT_EQ(Feedback::instance(), nullptr);
    // Declared outside the block so that it outlives the root that finds it installed.
    RecordingFeedback recording;
    Feedback::setInstance(&recording);
    {
        QorvelPos root(QSize(1024, 768));
        // An instance that is already set is kept, which lets tests put a recording one in place
        // before the root is built.
        EXPECT_EQ(Feedback::instance(), &recording);
    }
    // Cleared by hand before the local recording is destroyed, or the global pointer would dangle.
    Feedback::setInstance(nullptr);
    Registry::instance().reset();
}

} // namespace

/*
 * Shows bottom sheets in a real window and checks their place, scrolling and ways of closing. The
 * fixture registers a feedback object tied to that window, and showBottomSheet finds its dialog
 * host through it. The tests then send mouse clicks or back actions and ask the host whether the
 * sheet is still up.
 */
#include "views_fixture.h"

#include "common/components/bottom_sheet.h"
#include "common/components/common_button.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A window with its own hosts, as the root page gives them.
class BottomSheetTest : public ViewsTest {
protected:
    // The window gets its size before the metrics override copies it, and both hosts exist before
    // the feedback that takes them. The instance is set last, once there is a whole object to
    // point to.
    void SetUp() override {
        ViewsTest::SetUp();
        window.resize(400, 800);
        window.show();
        ViewMetrics::setWindowSizeOverride(window.size());
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        feedback = std::make_unique<WidgetFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(feedback.get());
    }
    void TearDown() override {
        // The shared instance is a bare pointer, so it is cleared here, before the fixture's
        // members, feedback among them, are destroyed.
        Feedback::setInstance(nullptr);
        ViewsTest::TearDown();
    }
    // Content with a button that counts its taps, height pixels high.
    QWidget* contentWithButton(int height) {
        auto* content = new QWidget();
        content->setMinimumHeight(height);
        auto* column = new QVBoxLayout(content);
        // Each call replaces the button member, so a test clicks the button of the content it made
        // last.
        button = new SecondaryColoredButton({.text = "Go", .color = Qt::blue, .onClick = [this] { ++taps; }}, content);
        column->addWidget(button);
        column->addStretch();
        return content;
    }

    // Declared ahead of feedback, so it is destroyed after it: members go in reverse order.
    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<WidgetFeedback> feedback;
    QPointer<SecondaryColoredButton> button;
    int taps = 0;
};

TEST_F(BottomSheetTest, SpansTheWidthSitsOnTheBottomEdgeAndFollowsTheWindow) {
    BottomSheet* sheet = showBottomSheet(contentWithButton(100), {.topGap = 120});
    ASSERT_TRUE(sheet);
    QCoreApplication::processEvents();
    // The top gap is kept and the sheet takes the rest: 800 - 120 = 680 high, and 900 - 120 = 780
    // once the window grows.
    EXPECT_EQ(sheet->geometry(), QRect(0, 120, 400, 680));
    window.resize(500, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->geometry(), QRect(0, 120, 500, 780));
    EXPECT_EQ(sheet->content()->width(), sheet->scrollArea()->viewport()->width());
}

TEST_F(BottomSheetTest, ContentTallerThanTheSheetScrollsInsideIt) {
    BottomSheet* sheet = showBottomSheet(contentWithButton(2000), {.topGap = 150});
    ASSERT_TRUE(sheet);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->height(), 650);
    EXPECT_GT(sheet->scrollArea()->verticalScrollBar()->maximum(), 0);
    // Just the height may overflow; the content is fitted to the width, so there is nothing to
    // scroll sideways.
    EXPECT_EQ(sheet->scrollArea()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(BottomSheetTest, ClosesOnTheTapsItsOptionsAllow) {
    enum class Tap { SheetBlank, Button, Shade };
    struct Case {
        const char* what;
        bool onSheet;
        bool outside;
        Tap tap;
        bool staysOpen;
        int buttonTaps;
    };
    // The third case matters most: a tap on a button must reach the button once and not also count
    // as a tap on the sheet, which would close it.
    const Case cases[] = {
        {"blank of a sheet that closes on a tap", true, true, Tap::SheetBlank, false, 0},
        {"blank of a sheet that does not", false, true, Tap::SheetBlank, true, 0},
        {"a control on a sheet that closes on a tap", true, true, Tap::Button, true, 1},
        {"the shade, closing outside", true, true, Tap::Shade, false, 0},
        {"the shade, not closing outside", true, false, Tap::Shade, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taps = 0;
        BottomSheet* shown = showBottomSheet(contentWithButton(200),
                                             {.topGap = 120, .tapOutsideCloses = c.outside, .tapOnSheetCloses = c.onSheet});
        // Closing may delete the sheet, and the guarded pointer then turns null instead of
        // dangling in the checks below.
        QPointer<BottomSheet> sheet(shown);
        ASSERT_TRUE(sheet);
        QCoreApplication::processEvents();
        switch (c.tap) {
        case Tap::SheetBlank:
            // The stretch under the button keeps it at the top, so a point 500 pixels down is
            // blank.
            QTest::mouseClick(sheet->scrollArea()->viewport(), Qt::LeftButton, {}, QPoint(200, 500));
            break;
        case Tap::Button:
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            break;
        case Tap::Shade:
            // The sheet starts 120 pixels down, so y = 50 on its parent falls on the shade above
            // it.
            QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(200, 50));
            break;
        }
        EXPECT_EQ(dialogs->isShowing(sheet), c.staysOpen);
        EXPECT_EQ(taps, c.buttonTaps);
        // A sheet that stayed open is closed here, so that the next case starts with none showing.
        if (sheet) dialogs->close(sheet);
        QCoreApplication::processEvents();
    }
}

TEST_F(BottomSheetTest, CloseAndTheBackActionTakeItAway) {
    QPointer<BottomSheet> sheet(showBottomSheet(contentWithButton(100)));
    ASSERT_TRUE(sheet);
    sheet->close();
    EXPECT_FALSE(dialogs->isOpen());
    sheet = showBottomSheet(contentWithButton(100), {.backCloses = false});
    // back() returns true even though the sheet refuses to close, and the sheet must still be
    // showing afterwards.
    EXPECT_TRUE(dialogs->back());
    EXPECT_TRUE(dialogs->isShowing(sheet));
}

TEST_F(BottomSheetTest, WithoutAWindowForDialogsNothingShowsAndTheContentGoes) {
    // With no feedback set there is no dialog host to show the sheet in.
    Feedback::setInstance(nullptr);
    QPointer<QWidget> content(contentWithButton(100));
    EXPECT_EQ(showBottomSheet(content), nullptr);
    // The call takes over the content even when it shows nothing: it is deleted by the time the
    // call returns, without waiting for the event loop.
    EXPECT_FALSE(content);
}

} // namespace

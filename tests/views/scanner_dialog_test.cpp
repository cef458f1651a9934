/*
 * Opens the camera scanner dialogs and checks where they stand, what they show and which taps
 * close them. The fixture makes a window with its own toast and dialog hosts and installs them as
 * the global Feedback, so that the functions under test, which are given no window, open their
 * dialogs there. A test then takes the top content from the dialog host, clicks on it or beside
 * it, and waits until the host has no content left. The layout checks hold with or without a
 * camera; only the notice about a lacking camera depends on the machine.
 */
#include "views_fixture.h"

#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/text_view.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "modules/payment/screens/payment_screen_parts.h"
#include "modules/sales/mobile_screens/qr_alert_view.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"

#include <functional>

namespace {

// The camera scanner dialogs on a desktop window with its own hosts.
class ScannerDialogTest : public ViewsTest {
protected:
    // Feedback is installed last, once the window and both hosts exist. Feedback is handed a plain
    // pointer; scannerFeedback keeps the ownership.
    void SetUp() override {
        ViewsTest::SetUp();
        scannerWindow.resize(1366, 768);
        scannerWindow.show();
        scannerToasts = new ToastHost(&scannerWindow);
        scannerDialogs = new DialogHost(&scannerWindow);
        scannerFeedback = std::make_unique<WidgetFeedback>(&scannerWindow, scannerToasts, scannerDialogs);
        Feedback::setInstance(scannerFeedback.get());
    }
    // Closes what a test left open while the host still lives; closeTop gives false once there is
    // nothing to close. The global Feedback is cleared before the fixture's members are destroyed,
    // so it never points to a deleted object. Resetting the registry removes the controller that
    // the coupon test puts there.
    void TearDown() override {
        while (scannerDialogs->closeTop()) {
        }
        Feedback::setInstance(nullptr);
        Registry::instance().reset();
        ViewsTest::TearDown();
    }
    // Opens nothing itself: it lets queued events run and returns the content of the top dialog,
    // or null when none is open.
    QWidget* openDialog() {
        QCoreApplication::processEvents();
        return scannerDialogs->topContent();
    }
    // Clicks the widget behind the dialog's content, 5 pixels in from the bottom left corner: (5,
    // 763) in a window 768 high. The framed card stands at the top right, far from that point.
    void tapOutside() {
        QWidget* page = scannerDialogs->topContent();
        ASSERT_TRUE(page);
        QTest::mouseClick(page->parentWidget(), Qt::LeftButton, {}, QPoint(5, scannerWindow.height() - 5));
    }

    // Declared before scannerFeedback and so destroyed after it. The two hosts are children of
    // this window and need no delete of their own.
    QWidget scannerWindow;
    ToastHost* scannerToasts = nullptr;
    DialogHost* scannerDialogs = nullptr;
    std::unique_ptr<WidgetFeedback> scannerFeedback;
};

// The dialog is opened twice per language, because each way of closing it needs an open one: first
// the tap outside, then the back button.
TEST_F(ScannerDialogTest, TheFramedScannerSitsTopRightSaysThereIsNoCameraAndClosesOnATapOutsideOrBack) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(QString::fromLatin1(locale));
        framedScannerDialog();
        QWidget* content = openDialog();
        ASSERT_TRUE(content);
        auto* card = content->findChild<BoxView*>();
        ASSERT_TRUE(card);
        // The card keeps its corner in both reading directions.
        const QRect box = card->boxRect().translated(card->mapTo(&scannerWindow, QPoint()));
        EXPECT_EQ(box.size(), QSize(350, 200));
        // QRect::right() is left + width - 1. In a window 1366 wide, a card 350 wide with a gap of
        // 10 starts at 1006 and has right() at 1355, inside the allowed 1354 to 1356.
        EXPECT_GE(box.right(), scannerWindow.width() - 10 - 2);
        EXPECT_LE(box.right(), scannerWindow.width() - 10);
        EXPECT_EQ(box.top(), 10);
        auto* view = content->findChild<CameraScannerView*>();
        ASSERT_TRUE(view);
        // On a machine with a camera the notice isn't checked, so the test can run on either kind.
        if (!view->hasCamera()) {
            auto* none = content->findChild<TextView*>(QStringLiteral("scannerNoCamera"));
            ASSERT_TRUE(none);
            EXPECT_TRUE(none->isVisibleTo(&scannerWindow));
            EXPECT_EQ(none->text(), trKey("no_camera_label"));
            // The comparison above would also hold if trKey merely gave the key back, so this one
            // demands a real text.
            EXPECT_NE(none->text(), QStringLiteral("no_camera_label"));
        }
        auto* back = content->findChild<SecondaryButton*>(QStringLiteral("scannerBack"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->label()->text(), trKey("back_label"));
        QCoreApplication::processEvents();
        scannerWindow.grab().save(galleryDir() + QStringLiteral("/coupon_scanner_%1.png").arg(QString::fromLatin1(locale).left(2)));

        tapOutside();
        ASSERT_TRUE(waitUntil([&] { return !scannerDialogs->topContent(); }));

        framedScannerDialog();
        // The content has to be fetched anew, since the earlier pointer belongs to the dialog that
        // was just closed.
        content = openDialog();
        ASSERT_TRUE(content);
        QTest::mouseClick(content->findChild<SecondaryButton*>(QStringLiteral("scannerBack")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !scannerDialogs->topContent(); }));
    }
}

// The same call is made with the flag off and on: offline it gives a toast and no dialog, online
// it opens the scanner.
TEST_F(ScannerDialogTest, TheCouponQrOpensTheScannerOnlineAndTheMobileScannerStaysOnATapOutside) {
    auto* common = Registry::instance().put<CommonController>(new CommonController());
    common->isOnline = false;
    payment_screens::openCouponScanner();
    QCoreApplication::processEvents();
    EXPECT_FALSE(scannerDialogs->topContent());
    EXPECT_FALSE(scannerToasts->toasts().isEmpty());

    common->isOnline = true;
    payment_screens::openCouponScanner();
    QWidget* content = openDialog();
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->findChild<CameraScannerView*>());
    tapOutside();
    ASSERT_TRUE(waitUntil([&] { return !scannerDialogs->topContent(); }));

    // The sales page's scanner closes by its back button only.
    qrAlertView({});
    ASSERT_TRUE(openDialog());
    tapOutside();
    QCoreApplication::processEvents();
    // The dialog is meant to stay here, so nothing waits for it to close; TearDown closes it.
    EXPECT_TRUE(scannerDialogs->topContent());
}

// The back button stands in a band of its own below the clear square: it
// never covers the square's corner marks, nor leaves the card, on a desktop
// or a phone window, in either reading direction, with or without a notice.
TEST_F(ScannerDialogTest, TheBackButtonStandsBelowTheFrameCorners) {
    struct Case {
        const char* name;
        QSize window;
        std::function<QWidget*()> open;
    };
    const QList<Case> cases{
        {"sales desktop", QSize(1366, 768), [] { return qrAlertView({}); }},
        {"sales phone", QSize(400, 800), [] { return qrAlertView({}); }},
        {"store phone", QSize(400, 800), [] { return storeScannerDialog(); }},
        {"framed desktop", QSize(1366, 768), [] { return framedScannerDialog(); }},
        {"framed phone", QSize(400, 800), [] { return framedScannerDialog(); }},
    };
    for (const char* locale : {"ar_SA", "en_EN"}) {
        useLanguage(QString::fromLatin1(locale));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.name);
            // The window takes its new size before the dialog opens, so that the dialog is laid
            // out for it from the start.
            scannerWindow.resize(c.window);
            QCoreApplication::processEvents();
            c.open();
            QWidget* content = openDialog();
            ASSERT_TRUE(content);
            QCoreApplication::processEvents();
            auto* view = content->findChild<CameraScannerView*>();
            auto* back = content->findChild<SecondaryButton*>(QStringLiteral("scannerBack"));
            ASSERT_TRUE(view);
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->isVisibleTo(&scannerWindow));
            EXPECT_EQ(back->label()->text(), trKey("back_label"));
            // The corner marks are 5 thick, drawn on the square's edges.
            // In the card's own coordinates: the camera view fills it.
            const QRect square = view->clearSquare();
            const QRect marks = square.adjusted(-3, -3, 3, 3);
            // The button's box is in the button's own coordinates; going through global ones
            // brings it into those of the camera view, where the square is given.
            const QRect button = back->boxRect().translated(view->mapFromGlobal(back->mapToGlobal(QPoint())));
            EXPECT_EQ(view->size(), QSize(350, 200));
            EXPECT_GE(square.width(), 100);
            EXPECT_EQ(square.width(), square.height());
            EXPECT_FALSE(marks.intersects(button)) << "square " << square.y() << "+" << square.height()
                                                   << ", button " << button.y() << "+" << button.height();
            EXPECT_TRUE(view->rect().contains(marks));
            EXPECT_TRUE(view->rect().contains(button));
            // The button stays at the bottom centre of the card.
            EXPECT_NEAR(button.center().x(), view->width() / 2, 2);
            // bottom() is the last row inside the button. In a card 200 high it must be 188 or
            // more, which leaves at most 11 free rows below.
            EXPECT_LE(view->height() - button.bottom(), 12);
            scannerWindow.grab().save(galleryDir() + QStringLiteral("/scanner_back_%1_%2.png")
                                                         .arg(QString::fromLatin1(locale).left(2), QString::fromLatin1(c.name).replace(' ', '_')));
            // Closing by the button also clears the host for the next case, where openDialog must
            // find the new dialog.
            QTest::mouseClick(back, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !scannerDialogs->topContent(); }));
        }
    }
}

} // namespace

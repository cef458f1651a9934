/*
 * Checks the shared views for their texts, sizes and colours and for how they answer taps, time
 * and failed loading. Most tests build a view directly on ViewsTest, where the window counts as
 * 1366 x 768 and the texts are Arabic until a test changes the language. The picture tests add a
 * local backend and a fresh disk cache, so that requests can be counted. Navigation, the clock,
 * the date format and the default picture address are shared by the whole process, so the tests
 * that set them clear them again.
 */
#include "views_fixture.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_drop_down_tile.h"
#include "common/components/common_image_container.h"
#include "common/components/common_loading.h"
#include "common/components/common_time_component.h"
#include "common/components/network_image_cache.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/yes_no_alert.h"
#include "common/screens/empty_screen.h"
#include "common/screens/no_internet_screen.h"
#include "common/services/installation_settings.h"
#include "platform/recording_navigation.h"

#include <QTemporaryDir>

namespace {

// Without a height the view asks for the whole window; with one, only the width still comes from
// the window, giving 1366 x 300.
TEST_F(ViewsTest, EmptyScreenFillsTheWindowWithTheNoDataText) {
    EmptyScreen empty;
    EXPECT_EQ(empty.sizeHint(), QSize(1366, 768));
    EXPECT_EQ(empty.title()->text(), "لاتوجد بيانات");
    EXPECT_EQ(empty.title()->style().size, 20);
    EXPECT_EQ(empty.description()->text(), "");
    EmptyScreen pending({.title = "No Data Found", .description = "No pending orders", .height = 300});
    EXPECT_EQ(pending.sizeHint(), QSize(1366, 300));
    EXPECT_EQ(pending.description()->maxLines(), 1);
}

// Each tap runs the callback once, and the button goes on working after the first. A message given
// to the constructor takes the place of the default one.
TEST_F(ViewsTest, NoInternetRetriesWhatFailedOncePerTap) {
    int retries = 0;
    NoInternetScreen screen([&] { ++retries; });
    settle(&screen);
    EXPECT_EQ(screen.message()->text(), "هنالك خطب ما ");
    BoxView* retry = screen.retryButton();
    EXPECT_EQ(retry->size(), QSize(150, 45));
    EXPECT_EQ(retry->fill(), AppColors::mainBlue());
    EXPECT_TRUE(retry->shadows().isEmpty());
    EXPECT_EQ(retry->findChild<TextView*>()->text(), "حاول مرة اخرى!!");
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    EXPECT_EQ(retries, 2);
    NoInternetScreen failed([] {}, QString("No Data Found"));
    EXPECT_EQ(failed.message()->text(), "No Data Found");
}

// A screen region rebuilt inside another: one update rebuilds the outer one
// first, and the inner region of the content it threw away must not build
// again, or what the inner build hands out (a receipt strip's capture) points
// into a tree deleted a turn later while the live tree's copy is forgotten.
TEST_F(ViewsTest, ARegionInsideThrownAwayContentLeavesTheLiveTreeWhatItBuilt) {
    Controller controller;
    // A QPointer turns null when its widget is deleted, which is how the test notices a strip from
    // a tree that is gone.
    QPointer<QWidget> handedOut;
    const QStringList tags{QStringLiteral("cart-update")};
    // Both regions listen to the same controller and tag, so a single update concerns the outer
    // one and the inner one within it.
    RebuildRegion outer(&controller, tags, [&]() -> QWidget* {
        auto* box = new QWidget();
        auto* column = new QVBoxLayout(box);
        column->addWidget(new RebuildRegion(&controller, tags, [&]() -> QWidget* {
            auto* strip = new QWidget();
            handedOut = strip;
            return strip;
        }));
        return box;
    });
    // The first turn replaces the content built by the constructor, the second the content built
    // by an update.
    for (int update = 0; update < 2; ++update) {
        controller.update(tags);
        // Deletes at once what was queued with deleteLater. Without this the old tree would still
        // be alive, and the null check below would prove nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(handedOut.isNull()) << "update " << update;
        // Being alive isn't enough: the strip must also belong to the content shown now.
        EXPECT_TRUE(outer.content()->isAncestorOf(handedOut)) << "update " << update;
    }
}

// Two checks are needed per key. A missing Arabic text comes back empty and would still differ
// from the English one, while an English text copied into the Arabic table isn't empty.
TEST_F(ViewsTest, KeysOnceWithoutArabicHaveIt) {
    for (const QString key : {"check_your_internet_connection_label", "try_again", "alert_title_label", "you_are_online_label",
                              "cashier_name_label", "closing_date_label", "opening_date_label", "sales_count_label",
                              "sales_volume_label"}) {
        const QString ar = Languages::keys().value("ar_SA").value(key);
        EXPECT_FALSE(ar.isEmpty()) << key.toStdString();
        EXPECT_NE(ar, Languages::keys().value("en_EN").value(key)) << key.toStdString();
    }
}

// Only the No button goes back by itself. Yes just runs its callback, so whoever passes that
// callback has to close the dialog in it.
TEST_F(ViewsTest, YesNoAlertNoClosesWithoutYesAndYesLeavesClosingToItsAction) {
    RecordingNavigation navigation;
    Navigation::setInstance(&navigation);
    int yes = 0;
    YesNoAlert body([&] { ++yes; });
    body.resize(400, 150);
    settle(&body);
    EXPECT_EQ(body.noButton()->fill(), AppColors::materialRed());
    EXPECT_EQ(body.yesButton()->fill(), AppColors::materialGreen());
    EXPECT_EQ(body.noButton()->height(), 35);
    EXPECT_EQ(body.yesButton()->label()->text(), "نعم");
    QTest::mouseClick(body.yesButton(), Qt::LeftButton, {}, body.yesButton()->rect().center());
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(navigation.calls.count("back"), 0);
    QTest::mouseClick(body.noButton(), Qt::LeftButton, {}, body.noButton()->rect().center());
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(navigation.calls.count("back"), 1);
    // The recording object lives on this test's stack, so the global pointer must be cleared
    // before it goes.
    Navigation::setInstance(nullptr);
}

// The time is in the 24-hour form, so five past nine in the evening reads 21:05. When there is no
// format, the date falls back to year-month-day: 5 March 2026 reads 2026-03-05.
TEST_F(ViewsTest, TimeComponentShowsTimeAndTheMerchantsDate) {
    struct Case {
        QDateTime now;
        std::optional<QString> format;
        QString time;
        QString date;
    };
    const QDate day(2026, 3, 5);
    const QList<Case> cases{
        {QDateTime(day, QTime(9, 5)), QString("dd/MM/yyyy"), "09:05", "05/03/2026"},
        {QDateTime(day, QTime(21, 5)), std::nullopt, "21:05", "2026-03-05"},
        {QDateTime(day, QTime(0, 0)), QString(""), "00:00", ""},
    };
    for (const auto& c : cases) {
        // The clock and the format source are static and are set before the view is made, whose
        // texts can be read without showing it. The last case's clock stays in place for the tick
        // check below.
        TimeComponent::setClock([n = c.now] { return n; });
        TimeComponent::setDateFormatSource([f = c.format] { return f; });
        TimeComponent view;
        EXPECT_EQ(view.timeText(), c.time);
        EXPECT_EQ(view.dateText(), c.date);
    }
    // A new format shows at the next tick.
    QString format = "dd-MM-yyyy";
    // The lambda holds a reference to format, so the later assignment is seen the next time the
    // view asks for it.
    TimeComponent::setDateFormatSource([&] { return std::optional<QString>(format); });
    TimeComponent view;
    settle(&view);
    EXPECT_TRUE(view.isTicking());
    format = "yyyy/MM/dd";
    EXPECT_TRUE(waitUntil([&] { return view.dateText() == "2026/03/05"; }));
    // The timer runs only while the view is shown; hiding it stops the ticking.
    view.hide();
    EXPECT_FALSE(view.isTicking());
    TimeComponent::setClock({});
    // Must be cleared before the test ends, as the source refers to the local variable format.
    TimeComponent::setDateFormatSource({});
}

// The end of the slot is the left side in Arabic and the right side in English. The slot is 600
// wide, so the icon has to lie on the matching side of 300.
TEST_F(ViewsTest, TimeComponentStandsAtTheEndOfItsSlot) {
    for (const QString locale : {"ar_SA", "en_US"}) {
        useLanguage(locale);
        QWidget slot;
        slot.setLayoutDirection(QApplication::layoutDirection());
        slot.resize(600, 40);
        auto* view = new TimeComponent(&slot);
        view->resize(600, 40);
        settle(&slot);
        auto* icon = view->findChild<IconView*>();
        ASSERT_TRUE(icon);
        if (locale == "ar_SA") EXPECT_LT(icon->x(), 300);
        else EXPECT_GT(icon->x(), 300);
    }
}

// The tile doesn't take over the choice: it passes the item to the callback and goes on showing
// its hint. Showing "English" is up to the owner.
TEST_F(ViewsTest, DropDownTileKeepsItsHintAndReportsTheChoice) {
    QStringList chosen;
    DropDownTile tile("Arabic", {"Arabic", "English"}, [&](const QString& item) { chosen << item; });
    EXPECT_EQ(tile.boxRect().size(), QSize(120, 35));
    EXPECT_EQ(tile.padding(), Spacing::all(5));
    EXPECT_EQ(tile.items(), (QStringList{"Arabic", "English"}));
    tile.choose("English");
    EXPECT_EQ(chosen, QStringList{"English"});
    EXPECT_EQ(tile.hintView()->text(), "Arabic");
}

// With no colour given, the indicator takes the theme's dark primary colour. The loading button
// spans the window when it has no width, and it ignores taps.
TEST_F(ViewsTest, LoadingViewsShowTheIndicator) {
    LodingScreen loading(15);
    EXPECT_EQ(loading.indicator()->radius(), 15);
    EXPECT_EQ(loading.indicator()->color(), lightTheme().primaryDark);
    EXPECT_TRUE(loading.indicator()->isAnimating());
    SecondaryLoadingButton busy({.height = 40, .width = {}, .color = {}, .margin = {}});
    EXPECT_EQ(busy.boxRect().width(), 1366); // the window's width, not held
    EXPECT_FALSE(busy.reactsToTaps());
}

// Serves pictures from a backend started for each test, so that the requests a view causes can be
// counted.
class PictureTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        backend = startBackend();
        // A fatal failure in SetUp keeps the test body from running, so the tests use backend
        // without checking it.
        ASSERT_TRUE(backend);
        ASSERT_TRUE(cacheDir.isValid());
        // The folder is new for each test, so no picture saved on disk by an earlier test can hide
        // a request.
        NetworkImageCache::instance().setCacheDirectory(cacheDir.path());
        InstallationSettings::instance().defaultPictureUrl = backend->baseUrl() + "images/qrcode.png";
    }
    void TearDown() override {
        // The address belongs to this test's backend, which goes away with the fixture.
        InstallationSettings::instance().defaultPictureUrl.clear();
        ViewsTest::TearDown();
    }
    // Waits until the view has settled, which covers failed loading as well as success, so callers
    // can read the final picture and fit at once.
    std::unique_ptr<ImageContainer> show(const QString& url, ImageFit fit) {
        auto view = std::make_unique<ImageContainer>(ImageContainer::Params{.margin = {}, .height = 60, .radius = 8, .width = 120, .url = url, .fit = fit});
        EXPECT_TRUE(waitUntil([&] { return view->isSettled(); }));
        return view;
    }
    std::unique_ptr<TestBackend> backend;
    QTemporaryDir cacheDir;
};

// Clearing the memory between the two views makes the second one look further than memory. The
// changed fit causes no new request.
TEST_F(PictureTest, APictureComesThroughTheCacheOnce) {
    const QString url = backend->baseUrl() + "images/items/coffee.png";
    auto first = show(url, ImageFit::Cover);
    EXPECT_FALSE(first->showsPlaceholder());
    // This is the picture's own size; the view around it is 120 x 60.
    EXPECT_EQ(first->image().size(), QSize(12, 6));
    EXPECT_EQ(first->fit(), ImageFit::Cover);
    NetworkImageCache::instance().clearMemory();
    auto second = show(url, ImageFit::Fill);
    EXPECT_EQ(second->fit(), ImageFit::Fill);
    // The second view is served from the disk cache.
    EXPECT_EQ(backend->requestsTo("images/items/coffee.png").size(), 1);
}

// A missing file, a file that isn't a picture and no address at all end the same way, with the 8 x
// 8 placeholder. It is fitted with Contain although Cover was asked for.
TEST_F(PictureTest, FailuresShowThePlaceholderAndTheDefaultPictureIsShownWhole) {
    for (const QString path : {"images/items/missing.png", "images/items/not-a-picture.png", ""}) {
        auto view = show(path.isEmpty() ? QString() : backend->baseUrl() + path, ImageFit::Cover);
        EXPECT_TRUE(view->showsPlaceholder()) << path.toStdString();
        EXPECT_EQ(view->image().size(), QSize(8, 8));
        EXPECT_EQ(view->fit(), ImageFit::Contain);
    }
    // The default picture also overrides the requested Cover when it is loaded by its own address.
    auto placeholder = show(ImageContainer::defaultPictureUrl(), ImageFit::Cover);
    EXPECT_EQ(placeholder->fit(), ImageFit::Contain);
    // Only loopback http(s) is fetched; other schemes are refused.
    auto local = show("file:///etc/passwd", ImageFit::Cover);
    EXPECT_TRUE(local->showsPlaceholder());

    // The height comes first here: (70, 100) gives a view 100 wide and 70 high. Its picture is
    // there right after construction, with no waiting.
    ImageContainerLocal logo(70, 100);
    EXPECT_EQ(logo.size(), QSize(100, 70));
    EXPECT_EQ(logo.fit(), ImageFit::Contain);
    EXPECT_FALSE(logo.image().isNull());
}

} // namespace

#include "customer_display_fixture.h"

namespace {

// What the controller asked the screens for during a pick.
struct PickScreens {
    QList<QList<PickedImages>> confirmations;
    std::function<void()> onAdd;
    int settingsOpened = 0;
};

class CustomerPicturesTest : public CustomerDisplayTest {
protected:
    void SetUp() override {
        CustomerDisplayTest::SetUp();
        recordScreens();
    }
    // The screens' hooks write down what they were asked (opening the
    // settings dialog sets the real ones).
    void recordScreens() {
        controller->openConfirmation = [this](const QList<PickedImages>& pictures, std::function<void()> onAdd) {
            screens.confirmations << pictures;
            screens.onAdd = std::move(onAdd);
        };
        controller->openSettings = [this] { ++screens.settingsOpened; };
    }
    QStringList limitToasts() const {
        return widgets->failedToasts().filter(tr("travel_limit_error"));
    }
    PickScreens screens;
};

// The five-picture limit and the shared id of one pick: the pictures that
// fit join the list with the count before the pick plus one, the rest are
// dropped, and confirming a pick that did not fit shows the limit toast.
TEST_F(CustomerPicturesTest, APickAddsWhatFitsTheLimitUnderOneId) {
    struct Case {
        int stored;
        int chosen;
        QList<qint64> addedIds;
        bool limitToast;
    };
    const std::vector<Case> cases = {
        {0, 2, {1, 1}, false},
        {3, 4, {4, 4}, true},
        {5, 2, {}, true},
        {4, 1, {5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, " << c.chosen << " chosen");
        storedText(QStringLiteral("[]"));
        runTask(controller->carosalImageFromLocal());
        const QList<PickedImages> before = storePictures(c.stored);
        screens = {};
        widgets->clear();
        auth->pushes = 0;
        auth->storedAtPush.clear();
        auth->listSizeAtPush.clear();
        QList<PickedFile> files;
        for (int i = 0; i < c.chosen; ++i) files << picked(QStringLiteral("new%1.png").arg(i + 1));
        picker->answerNext(files);

        runTask(controller->addCarosalImage());
        ASSERT_EQ(screens.confirmations.size(), 1);
        EXPECT_EQ(idsOf(screens.confirmations[0]), c.addedIds);
        EXPECT_EQ(idsOf(controller->pickedImages), c.addedIds);
        for (const PickedImages& p : controller->pickedImages) EXPECT_TRUE(p.isLocalImage);
        // Nothing changes before the confirmation.
        EXPECT_EQ(controller->carosalImages.size(), c.stored);
        EXPECT_EQ(stored(), pickedImagesToJson(before));
        EXPECT_EQ(auth->pushes, 0);

        screens.onAdd();
        screens.onAdd(); // a second tap on Add adds nothing more
        const QList<PickedImages> expected = before + controller->pickedImages;
        EXPECT_EQ(idsOf(controller->carosalImages), idsOf(expected));
        EXPECT_EQ(stored(), pickedImagesToJson(expected));
        ASSERT_TRUE(waitUntil([&] { return auth->listSizeAtPush.size() == 1; }));
        // The push already reads the new list.
        EXPECT_EQ(auth->storedAtPush, QStringList{pickedImagesToJson(expected)});
        EXPECT_EQ(auth->listSizeAtPush, QList<int>{int(expected.size())});
        EXPECT_EQ(screens.settingsOpened, 1);
        EXPECT_EQ(limitToasts(),
                  c.limitToast ? QStringList{tr("travel_limit_error") + " / " + tr("profile_add_product_image").arg(5)}
                               : QStringList());
    }
    EXPECT_EQ(picker->titles().value(0), tr("choose_pictures_label"));
}

// A cancelled picker closes the settings dialog and changes nothing; a
// confirmation never given changes nothing either.
TEST_F(CustomerPicturesTest, CancelledPicksChangeNothing) {
    const QList<PickedImages> before = storePictures(2);
    customerSetings();
    ASSERT_TRUE(onlyDialog("CustomerSettings"));
    recordScreens();
    picker->answerNext(std::nullopt);
    runTask(controller->addCarosalImage());
    EXPECT_EQ(dialogs->count(), 0);
    EXPECT_TRUE(screens.confirmations.isEmpty());

    picker->answerNext(QList<PickedFile>{});
    runTask(controller->addCarosalImage());
    EXPECT_TRUE(screens.confirmations.isEmpty());

    picker->answerNext(QList<PickedFile>{picked(QStringLiteral("later.png"))});
    runTask(controller->addCarosalImage());
    ASSERT_EQ(screens.confirmations.size(), 1);
    EXPECT_EQ(namesOf(controller->pickedImages), QStringList{"later.png"});
    EXPECT_EQ(namesOf(controller->carosalImages), namesOf(before));
    EXPECT_EQ(stored(), pickedImagesToJson(before));
    EXPECT_EQ(auth->pushes, 0);
}

// Files that are no picture (or are gone) are refused by name and never
// stored; the pictures of the same pick go on.
TEST_F(CustomerPicturesTest, FilesThatAreNoPictureAreRefused) {
    storePictures(1);
    const PickedFile text = notAPicture(QStringLiteral("notes.txt"));
    const PickedFile gone{dir.filePath(QStringLiteral("gone.png")), QStringLiteral("gone.png")};
    picker->answerNext(QList<PickedFile>{text, picked(QStringLiteral("menu.png")), gone});
    runTask(controller->addCarosalImage());
    EXPECT_EQ(widgets->failedToasts(),
              QStringList{tr("error_label") + " / " + tr("not_a_picture_label").arg("notes.txt, gone.png")});
    ASSERT_EQ(screens.confirmations.size(), 1);
    EXPECT_EQ(namesOf(screens.confirmations[0]), QStringList{"menu.png"});
    EXPECT_EQ(idsOf(screens.confirmations[0]), QList<qint64>{2});

    // Nothing but refused files: no confirmation, nothing stored.
    widgets->clear();
    const std::optional<QString> before = stored();
    picker->answerNext(QList<PickedFile>{text});
    runTask(controller->addCarosalImage());
    EXPECT_EQ(widgets->failedToasts().size(), 1);
    EXPECT_EQ(screens.confirmations.size(), 1);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(auth->pushes, 0);
}

// Deleting stores the shorter list before the push, which sends it; a
// position outside the list changes nothing.
TEST_F(CustomerPicturesTest, DeletingStoresThenPushes) {
    const QList<PickedImages> three = storePictures(3);
    QStringList tags;
    QObject::connect(controller, &Controller::updated, controller, [&](const QStringList& t) { tags << t; });
    runTask(controller->updateCarosalImage(0));
    EXPECT_EQ(namesOf(controller->carosalImages), (QStringList{"p2.png", "p3.png"}));
    EXPECT_EQ(idsOf(controller->carosalImages), (QList<qint64>{2, 3}));
    EXPECT_EQ(stored(), pickedImagesToJson(three.mid(1)));
    EXPECT_EQ(auth->storedAtPush, QStringList{pickedImagesToJson(three.mid(1))});
    EXPECT_EQ(auth->listSizeAtPush, QList<int>{2});
    EXPECT_TRUE(tags.contains(CustomerScreenController::kImageTag));
    EXPECT_FALSE(controller->isLoading);

    for (int index : {-1, 2, 7}) {
        runTask(controller->updateCarosalImage(index));
        EXPECT_EQ(controller->carosalImages.size(), 2);
    }
    EXPECT_EQ(auth->pushes, 1);
    runTask(controller->updateCarosalImage(1));
    runTask(controller->updateCarosalImage(0));
    EXPECT_EQ(stored(), QStringLiteral("[]"));
    EXPECT_EQ(auth->pushes, 3);
}

// The reload from the store: an absent key leaves the list in memory, an
// unreadable text reads as no pictures and stays stored until the next write.
TEST_F(CustomerPicturesTest, ReloadFollowsTheStore) {
    EXPECT_FALSE(stored());
    runTask(controller->carosalImageFromLocal());
    EXPECT_TRUE(controller->carosalImages.isEmpty());
    controller->carosalImages << record(picked(QStringLiteral("kept.png")), 1);
    runTask(controller->carosalImageFromLocal());
    EXPECT_EQ(namesOf(controller->carosalImages), QStringList{"kept.png"});

    for (const char* broken : {"{not json", R"([{"imageUrl":"a.png"}])", R"({"a":1})"}) {
        SCOPED_TRACE(broken);
        storedText(QString::fromUtf8(broken));
        controller->carosalImages << record(picked(QStringLiteral("kept.png")), 1);
        runTask(controller->carosalImageFromLocal());
        EXPECT_TRUE(controller->carosalImages.isEmpty());
        EXPECT_FALSE(controller->isLoading);
        EXPECT_EQ(stored(), QString::fromUtf8(broken));
    }
    controller->carosalImages << record(picked(QStringLiteral("fresh.png")), 1);
    runTask(controller->carosalImagetoLocal());
    EXPECT_EQ(stored(), pickedImagesToJson(controller->carosalImages));
}

// The display language starts as the till's (English here); a choice is
// announced and pushed.
TEST_F(CustomerPicturesTest, TheDisplayLanguageIsChosenAndPushed) {
    EXPECT_EQ(controller->displayLanguage, "English");
    QStringList tags;
    QObject::connect(controller, &Controller::updated, controller, [&](const QStringList& t) { tags << t; });
    controller->chooseDisplayLanguage(QStringLiteral("Arabic"));
    EXPECT_EQ(controller->displayLanguage, "Arabic");
    ASSERT_TRUE(waitUntil([&] { return auth->pushes == 1; }));
    // The language row first; the push's reload of the pictures follows.
    EXPECT_EQ(tags.value(0), CustomerScreenController::kLanguageTag);
}

// The size hint shows the customer page's picture area on the second
// display: half its width less 50 by its height less 80 (English) or 100.
TEST_F(CustomerPicturesTest, TheSizeHintFollowsTheSecondDisplay) {
    struct Case {
        std::optional<QSize> display;
        const char* locale;
        const char* width;
        const char* height;
    };
    const std::vector<Case> cases = {
        {QSize(1920, 1080), "en_EN", "910", "1000"},
        {QSize(1920, 1080), "ar_SA", "910", "980"},
        {QSize(1024, 768), "en_EN", "462", "688"},
        {QSize(60, 50), "en_EN", "0", "0"},
        {std::nullopt, "en_EN", "0", "0"},
    };
    int announced = 0;
    QObject::connect(controller, &Controller::updated, controller, [&](const QStringList& t) {
        if (t.contains(CustomerScreenController::kSizeTag)) ++announced;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        useLanguage(c.locale);
        secondDisplay = c.display;
        controller->refreshImageSize();
        EXPECT_EQ(controller->imageWidth, c.width);
        EXPECT_EQ(controller->imageHeight, c.height);
    }
    EXPECT_EQ(announced, int(cases.size()));
    // The till never writes the size keys of the customer page.
    EXPECT_FALSE(SettingsStore::instance().contains("CS_HEIGHT"));
    EXPECT_FALSE(SettingsStore::instance().contains("CS_WIDTH"));

    // Without a size source of its own: no second display without two known.
    CustomerScreenController::setDisplaySizeSource({});
    auth->displays = QStringList{"Till"};
    controller->refreshImageSize();
    EXPECT_EQ(controller->imageWidth, "0");
    EXPECT_EQ(controller->imageHeight, "0");
}

} // namespace

#include "customer_display_fixture.h"

#include "common/components/common_button.h"
#include "common/components/text_view.h"

namespace {

class CustomerSettingsTest : public CustomerDisplayTest {
protected:
    void openSettings() {
        customerSetings();
        ASSERT_TRUE(onlyDialog("CustomerSettings"));
    }
    DropDownTile* languageChoice() { return find<DropDownTile>(QStringLiteral("customerLanguageChoice")); }
    QStringList languageOptions() {
        return languageChoice()->items();
    }
    QString sizeHint() { return find<TextView>(QStringLiteral("customerSizeHint"))->text(); }
};

// The home settings offer the customer screen only with the display flag on
// and exactly two displays; its tile opens this dialog, whose Back returns to
// the home settings and whose close picture closes it.
TEST_F(CustomerSettingsTest, TheTileOpensTheDialogAndBackReturns) {
    struct Case {
        bool enabled;
        QStringList displays;
        bool offered;
    };
    const std::vector<Case> cases = {
        {false, {"A", "B"}, false}, {true, {}, false}, {true, {"A"}, false},
        {true, {"A", "B", "C"}, false}, {true, {"A", "B"}, true},
    };
    for (const Case& c : cases) {
        auth->isPresentationEnabled = c.enabled;
        auth->displays = c.displays;
        homeSettingsAlert();
        ASSERT_TRUE(onlyDialog("HomeSettingsAlert"));
        EXPECT_EQ(find("customerScreenTile") != nullptr, c.offered);
        while (dialogs->closeTop()) {
        }
    }
    homeSettingsAlert();
    tap("customerScreenTile");
    ASSERT_TRUE(onlyDialog("CustomerSettings"));
    EXPECT_EQ(find<TextView>("gradientTitle")->text(), tr("customer_screen_label"));
    tap("customerBackButton");
    ASSERT_TRUE(onlyDialog("HomeSettingsAlert"));
    tap("customerScreenTile");
    ASSERT_TRUE(onlyDialog("CustomerSettings"));
    tap("gradientClose");
    EXPECT_TRUE(waitUntil([&] { return dialogs->count() == 0; }));
    EXPECT_EQ(auth->pushes, 0);
}

// The language row shows the display language in the interface's language;
// its options are the translated Arabic entry and "English" as it is. A
// choice is shown at once and pushed to the display.
TEST_F(CustomerSettingsTest, TheLanguageRowChoosesTheDisplayLanguage) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        controller->displayLanguage = QStringLiteral("Arabic");
        openSettings();
        EXPECT_EQ(find<TextView>("customerLanguageLabel")->text(), tr("change_language_label"));
        EXPECT_EQ(languageChoice()->hintView()->text(), tr("Arabic"));
        EXPECT_EQ(languageOptions(), (QStringList{tr("Arabic"), "English"}));
        const int pushes = auth->pushes;
        languageChoice()->choose(QStringLiteral("English"));
        EXPECT_EQ(controller->displayLanguage, "English");
        EXPECT_EQ(languageChoice()->hintView()->text(), tr("English"));
        EXPECT_TRUE(waitUntil([&] { return auth->pushes == pushes + 1; }));
        while (dialogs->closeTop()) {
        }
    }
    EXPECT_EQ(tr("Arabic"), QStringLiteral("عربي"));
}

// The size hint in each interface language, from the second display.
TEST_F(CustomerSettingsTest, TheSizeHintIsTranslated) {
    openSettings();
    EXPECT_EQ(sizeHint(), "*Please add image in 910 X 1000  for best experience");
    while (dialogs->closeTop()) {
    }
    useLanguage("ar_SA");
    secondDisplay.reset();
    openSettings();
    EXPECT_EQ(sizeHint(), QStringLiteral("* يرجى إضافة صورة بحجم 0 × 0 للحصول على أفضل تجربة"));
}

// Three stored pictures: numbered 1 to 3 in order, each with its delete
// icon; deleting the first renumbers the rest, stores two and pushes.
TEST_F(CustomerSettingsTest, PicturesAreListedAndDeletedThroughTheView) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        const QList<PickedImages> three = storePictures(3);
        controller->carosalImages.clear(); // the dialog reads the store as it opens
        auth->pushes = 0;
        openSettings();
        EXPECT_EQ(numbersShown(), (QStringList{"1", "2", "3"}));
        const QList<PictureFileView*> views = findAll<PictureFileView>("pictureView");
        ASSERT_EQ(views.size(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(views[i]->path(), three[i].imageUrl.value());
        EXPECT_EQ(find<SecondaryColoredButton>("sliderAddButton")->label()->text(), tr("add_label"));
        EXPECT_EQ(find<SecondaryColoredButton>("customerBackButton")->label()->text(), tr("back_label"));
        // The Add button is shown whole, inside the picture card and the dialog.
        QWidget* add = find<SecondaryColoredButton>("sliderAddButton");
        QWidget* card = find<QWidget>("ImageSlider");
        ASSERT_TRUE(add && card);
        const QRect addRect(add->mapTo(&window, QPoint(0, 0)), add->size());
        EXPECT_TRUE(QRect(card->mapTo(&window, QPoint(0, 0)), card->size()).contains(addRect));
        EXPECT_TRUE(add->visibleRegion().boundingRect() == add->rect());
        saveGallery(QString::fromLatin1(locale) == "en_EN" ? "customer_settings_en" : "customer_settings_ar");

        // The close card sits at the top right of its picture.
        QWidget* close = findAll("pictureDelete").value(0);
        ASSERT_TRUE(close);
        EXPECT_GT(centreX(close), centreX(views[0]));
        tapWidget(close);
        ASSERT_TRUE(waitUntil([&] { return numbersShown() == QStringList({"1", "2"}); }));
        EXPECT_EQ(stored(), pickedImagesToJson(three.mid(1)));
        EXPECT_EQ(auth->pushes, 1);
        EXPECT_EQ(findAll<PictureFileView>("pictureView").value(0)->path(), three[1].imageUrl.value());
        while (dialogs->closeTop()) {
        }
    }
}

// Add: the picker's files show in the confirmation dialog in place of the
// settings dialog; a tap beside it keeps it; Add stores them and reopens the
// settings; Cancel closes it and changes nothing.
TEST_F(CustomerSettingsTest, PicturesAreAddedThroughTheConfirmation) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        storePictures(1);
        auth->pushes = 0;
        openSettings();
        picker->answerNext(QList<PickedFile>{picked("menu.png", QColor(0x4D, 0xB6, 0xAC)),
                                             picked("offer.png", QColor(0xF0, 0x62, 0x92))});
        tap("sliderAddButton");
        ASSERT_TRUE(onlyDialog("ImageListAlert"));
        EXPECT_EQ(numbersShown("pickedNumber"), (QStringList{"1", "2"}));
        EXPECT_EQ(find<SecondaryColoredButton>("confirmAddButton")->label()->text(), tr("add_label"));
        EXPECT_EQ(find<SecondaryColoredButton>("confirmCancelButton")->label()->text(), tr("cancel_label"));
        saveGallery(QString::fromLatin1(locale) == "en_EN" ? "customer_pictures_confirm_en"
                                                           : "customer_pictures_confirm_ar");
        tapOutside();
        ASSERT_TRUE(onlyDialog("ImageListAlert"));
        tap("confirmAddButton");
        ASSERT_TRUE(onlyDialog("CustomerSettings"));
        EXPECT_TRUE(waitUntil([&] { return numbersShown() == QStringList({"1", "2", "3"}); }));
        EXPECT_EQ(namesOf(pickedImagesFromJson(stored().value())), (QStringList{"p1.png", "menu.png", "offer.png"}));
        EXPECT_EQ(idsOf(pickedImagesFromJson(stored().value())), (QList<qint64>{1, 2, 2}));
        EXPECT_TRUE(waitUntil([&] { return auth->pushes == 1; }));
        EXPECT_TRUE(widgets->failedToasts().isEmpty());

        // Cancel: back to no dialog, nothing stored.
        const std::optional<QString> before = stored();
        picker->answerNext(QList<PickedFile>{picked("late.png")});
        tap("sliderAddButton");
        ASSERT_TRUE(onlyDialog("ImageListAlert"));
        tap("confirmCancelButton");
        EXPECT_TRUE(waitUntil([&] { return dialogs->count() == 0; }));
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(auth->pushes, 1);
    }
}

// A picture file that went missing after it was added stays listed and is
// drawn as an empty frame; the dialog draws without it.
TEST_F(CustomerSettingsTest, AMissingPictureFileDrawsAnEmptyFrame) {
    const QList<PickedImages> two = storePictures(2);
    ASSERT_TRUE(QFile::remove(two[0].imageUrl.value()));
    openSettings();
    const QList<PictureFileView*> views = findAll<PictureFileView>("pictureView");
    ASSERT_EQ(views.size(), 2);
    const QImage shot = window.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_FALSE(views[0]->hasPicture());
    EXPECT_TRUE(views[1]->hasPicture());
    EXPECT_EQ(numbersShown(), (QStringList{"1", "2"}));
}

} // namespace

namespace {

// While the list loads the slider shows only its waiting indicator; loaded,
// the pictures and Add, which runs its action.
TEST_F(CustomerSettingsTest, TheSliderShowsLoadingThenPictures) {
    const QList<PickedImages> two = storePictures(2);
    int adds = 0;
    QList<int> deletes;
    ImageSlider loading({.images = two, .height = 300, .width = 500, .isLoading = true});
    EXPECT_TRUE(loading.findChild<QWidget*>("sliderLoading"));
    EXPECT_FALSE(loading.findChild<QWidget*>("sliderPicture"));
    EXPECT_FALSE(loading.findChild<QWidget*>("sliderAddButton"));
    ImageSlider loaded({.images = two,
                        .height = 300,
                        .width = 500,
                        .onDelete = [&](int i) { deletes << i; },
                        .onAdd = [&] { ++adds; }});
    loaded.show();
    flush();
    EXPECT_FALSE(loaded.findChild<QWidget*>("sliderLoading"));
    const QList<QWidget*> items = loaded.findChildren<QWidget*>("sliderPicture");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->width(), 500);
    tapWidget(loaded.findChild<QWidget*>("sliderAddButton"));
    tapWidget(items[1]->findChild<QWidget*>("pictureDelete"));
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(deletes, QList<int>{1});
}

} // namespace

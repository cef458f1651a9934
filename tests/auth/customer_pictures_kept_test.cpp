#include "auth_fixture.h"

#include "modules/customerscreen/controllers/customer_screen_controller.h"

namespace {

// The customer display's pictures belong to the PC, not to the cashier: a
// sign-out and a switch of user leave "CAROSALIMAGES" as it was.
TEST_F(AuthTest, CustomerDisplayPicturesSurviveSignOutAndSwitch) {
    auto* pictures = customerScreenController();
    PickedImages picture;
    picture.imageUrl = dir.filePath(QStringLiteral("menu.png"));
    picture.imageName = QStringLiteral("menu.png");
    picture.id = 1;
    pictures->carosalImages = {picture, picture};
    runTask(pictures->carosalImagetoLocal());
    const std::optional<QString> kept = SettingsStore::instance().string(CustomerScreenController::kImagesKey);
    ASSERT_TRUE(kept);

    for (bool switchUser : {false, true}) {
        SCOPED_TRACE(switchUser ? "switch" : "sign-out");
        runTask(auth->logoutApplication(switchUser));
        EXPECT_EQ(SettingsStore::instance().string(CustomerScreenController::kImagesKey), kept);
        CustomerScreenController fresh;
        runTask(fresh.carosalImageFromLocal());
        EXPECT_EQ(fresh.carosalImages.size(), 2);
    }
}

} // namespace

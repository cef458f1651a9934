#include "home_fixture.h"

#include <QBuffer>
#include <QImageReader>

namespace {

bool isGrey(const QImage& image) {
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return false;
        }
    return true;
}

QImage decode(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    return reader.read();
}

} // namespace

// The print logo: "" loads nothing, "#" the default logo, a tagged picture is
// turned upright; every logo is 200 by 150 and grey, as an image and as JPEG.
TEST_F(HomeTest, ThePrintLogoIsLoadedUprightGreyAndAtItsSize) {
    auto* home = Registry::instance().put<HomeController>(new HomeController());
    const QString base = backend->baseUrl();
    struct Case {
        QString address;
        bool loaded;
        QString fetched; // "" : nothing fetched
        int topRight;    // grey of the pixel (180, 20), -1 when not checked
    };
    const Case cases[] = {
        {QString(), false, QString(), -1},
        {QStringLiteral("#"), true, base + "logo/default.png", -1},
        // Upright the picture's top half is black; as stored its right half is white.
        {base + "logo/turned.jpg", true, base + "logo/turned.jpg", 0},
    };
    for (const Case& c : cases) {
        common->logoImage = QImage();
        common->logoJpeg.clear();
        home->logoUrl.reset();
        auth->merchantDetailsModel.logoUrl = c.address;
        runTask(home->getLogoImage());
        const std::string at = c.address.toStdString();
        EXPECT_EQ(home->logoUrl.value_or(QString()), c.fetched) << at;
        EXPECT_EQ(!common->logoImage.isNull(), c.loaded) << at;
        EXPECT_EQ(!common->logoJpeg.isEmpty(), c.loaded) << at;
        if (!c.loaded) continue;
        EXPECT_EQ(common->logoImage.size(), QSize(200, 150)) << at;
        EXPECT_TRUE(isGrey(common->logoImage)) << at;
        const QImage fromJpeg = decode(common->logoJpeg);
        EXPECT_EQ(fromJpeg.size(), QSize(200, 150)) << at;
        EXPECT_TRUE(isGrey(fromJpeg.convertToFormat(QImage::Format_RGB32))) << at;
        if (c.topRight >= 0) {
            EXPECT_LT(qGray(common->logoImage.pixel(180, 20)), 60) << at;
            EXPECT_GT(qGray(common->logoImage.pixel(20, 130)), 200) << at;
        }
    }
}

// A failed load (not a picture, a refused address, an unknown path) keeps the
// logo that was loaded before.
TEST_F(HomeTest, AFailedLogoLoadKeepsTheOldLogo) {
    auto* home = Registry::instance().put<HomeController>(new HomeController());
    auth->merchantDetailsModel.logoUrl = QStringLiteral("#");
    runTask(home->getLogoImage());
    ASSERT_FALSE(common->logoImage.isNull());
    const QImage before = common->logoImage;
    const QByteArray beforeJpeg = common->logoJpeg;
    const QString base = backend->baseUrl();
    for (const QString& address :
         {base + "images/items/not-a-picture.png", base + "logo/none.png",
          QStringLiteral("file:///etc/hostname"), QStringLiteral("ftp://127.0.0.1/logo.png")}) {
        auth->merchantDetailsModel.logoUrl = address;
        runTask(home->getLogoImage());
        EXPECT_EQ(home->logoUrl, address);
        EXPECT_EQ(common->logoImage, before) << address.toStdString();
        EXPECT_EQ(common->logoJpeg, beforeJpeg) << address.toStdString();
    }
}

// Signed in, each merchant's till loads that merchant's own logo from the
// link its user details carry.
TEST_F(HomeTest, EachMerchantsTillLoadsItsOwnLogo) {
    auto* home = Registry::instance().put<HomeController>(new HomeController());
    // The demo logos differ by the row of their black band (of 40).
    const std::pair<const char*, int> users[] = {{"store1", 10}, {"fuel1", 20}, {"service1", 30}, {"cashier1", 0}};
    for (const auto& [user, bandTop] : users) {
        SCOPED_TRACE(user);
        common->logoImage = QImage();
        ASSERT_NO_FATAL_FAILURE(signInSaved(QString::fromLatin1(user)));
        runTask(home->getLogoImage());
        ASSERT_FALSE(common->logoImage.isNull()) << home->logoUrl.value_or(QString()).toStdString();
        EXPECT_TRUE(home->logoUrl.value_or(QString()).startsWith(backend->baseUrl()));
        // Scaled to 150 rows: the band's middle is dark, the rows outside it light.
        const int middle = (bandTop + 5) * 150 / 40;
        EXPECT_LT(qGray(common->logoImage.pixel(100, middle)), 60);
        EXPECT_GT(qGray(common->logoImage.pixel(100, (middle + 75) % 150)), 200);
    }
}

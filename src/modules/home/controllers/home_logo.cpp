#include "common/components/network_image_cache.h"
#include "common/controllers/common_controller.h"
#include "common/services/installation_settings.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "platform/registry.h"

#include <QBuffer>
#include <QPainter>
#include <QUrl>

QImage HomeController::printLogo(const QImage& picture) {
    if (picture.isNull()) return {};
    // Exactly 200 by 150 whatever the picture's shape, each pixel taken from
    // the nearest source pixel, then grey.
    const QImage scaled = picture.scaled(200, 150, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.hasAlphaChannel()) return scaled.convertToFormat(QImage::Format_Grayscale8);
    // A grey picture has no transparency, and what is transparent would turn
    // to the colour its hidden pixels hold (mostly black): laid on white
    // first, it prints as the paper it stands on.
    QImage onPaper(scaled.size(), QImage::Format_RGB32);
    onPaper.fill(Qt::white);
    QPainter painter(&onPaper);
    painter.drawImage(0, 0, scaled);
    painter.end();
    return onPaper.convertToFormat(QImage::Format_Grayscale8);
}

QCoro::Task<> HomeController::getLogoImage() {
    QPointer<HomeController> self(this);
    AuthController* auth = authController ? authController.data() : registered<AuthController>();
    const QString address = auth ? auth->merchantDetailsModel.logoUrl.value_or(QString()) : QString();
    if (address.isEmpty()) co_return;
    const QString url =
        address == QLatin1String("#") ? InstallationSettings::instance().defaultLogoUrl : address;
    logoUrl = url;
    const QImage picture = co_await NetworkImageCache::instance().loadDirect(QUrl(url), true);
    if (!self) co_return;
    const QImage logo = printLogo(picture);
    if (logo.isNull()) {
        qWarning("Home: the print logo could not be loaded from %s", qPrintable(url));
        co_return;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!logo.save(&buffer, "JPEG", 100)) {
        qWarning("Home: the print logo could not be encoded");
        co_return;
    }
    CommonController* common = registered<CommonController>();
    if (!common) co_return;
    common->logoImage = logo;
    common->logoJpeg = jpeg;
}

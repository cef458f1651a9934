/*
 * Shows pictures in rounded white frames, either the application's logo or one fetched from the
 * network. Constructing an ImageContainer sizes the frame and starts a coroutine that awaits the
 * placeholder first and the picture second, handing each to the view through showPlaceholder and
 * showPicture. Both store their image with setImage, and paintEvent scales and clips it.
 * placeholder_ stays true until a real picture arrives, while settled is emitted after the second
 * step either way.
 */
#include "common/components/common_image_container.h"

#include "common/components/app_icons.h"
#include "common/components/box_shadow.h"
#include "common/components/network_image_cache.h"
#include "common/services/installation_settings.h"

#include <QPainter>
#include <QPointer>
#include <qcorotask.h>

PictureFrame::PictureFrame(QWidget* parent) : QWidget(parent) {}

void PictureFrame::setFrame(int width, int height, int radius, const Spacing& margin) {
    radius_ = radius;
    margin_ = margin;
    // The margin is part of the widget's own size: a width of 100 with 10 left and right makes a
    // widget of 120, and frameRect takes the margins off again.
    setFixedSize(width + margin.left + margin.right, height + margin.top + margin.bottom);
    update();
}

void PictureFrame::setImage(const QImage& image, ImageFit fit) {
    image_ = image;
    fit_ = fit;
    update();
}

QRect PictureFrame::frameRect() const { return rect().marginsRemoved(margin_.margins()); }

void PictureFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = frameRect();
    const QPainterPath shape = roundedBoxPath(box, CornerRadii::all(radius_));
    p.fillPath(shape, Qt::white);
    if (image_.isNull()) return;
    p.setClipPath(shape);
    const QSizeF src = image_.size();
    QRectF target = box;
    if (fit_ != ImageFit::Fill) {
        // A 200x100 picture in a 100x100 box stays 200x100 under Cover, the clip cutting 50 off
        // each side; Contain makes it 100x50 with white bands of 25 above and below.
        const QSizeF scaled = src.scaled(box.size(), fit_ == ImageFit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), scaled);
        target.moveCenter(box.center());
    }
    p.drawImage(target, image_);
}

QString ImageContainer::defaultPictureUrl() { return InstallationSettings::instance().defaultPictureUrl; }

ImageContainer::ImageContainer(const Params& p, QWidget* parent) : PictureFrame(parent) {
    setObjectName(QStringLiteral("ImageContainer"));
    setFrame(p.width, p.height, p.radius, p.margin);
    appLogoWhenNone_ = p.appLogoWhenNone;
    start(p);
}

namespace {
// Parameters are copies in the coroutine's frame; the view is reached only
// through its guard, so the task may outlive it.
QCoro::Task<> loadPicture(QPointer<ImageContainer> self, ImageContainer::Params p, QString placeholderUrl) {
    auto& cache = NetworkImageCache::instance();
    const bool isDefault = !placeholderUrl.isEmpty() && p.url == placeholderUrl;
    // The placeholder first, straight from the network.
    // Named arguments only: g++ 12 destroys temporaries of a co_await twice.
    const QUrl placeholderAddress(placeholderUrl);
    const QImage placeholder = co_await cache.loadDirect(placeholderAddress);
    // The view may be destroyed while a load is awaited, so the guard is tested again after each
    // co_await.
    if (!self) co_return;
    self->showPlaceholder(placeholder);
    QImage picture;
    const QUrl address(p.url);
    // An empty address leaves the picture null, which showPicture handles like a failed load.
    if (!p.url.isEmpty()) picture = co_await cache.load(address);
    if (!self) co_return;
    self->showPicture(picture, isDefault ? ImageFit::Contain : p.fit);
}
} // namespace

void ImageContainer::start(Params p) {
    const QString placeholder = p.placeholderUrl.isEmpty() ? defaultPictureUrl() : p.placeholderUrl;
    // The returned task is not kept: a QCoro task starts at once and runs on after its handle is
    // gone.
    loadPicture(this, std::move(p), placeholder);
}

void ImageContainer::showPlaceholder(const QImage& image) {
    if (placeholder_) setImage(image, ImageFit::Contain);
}

void ImageContainer::showPicture(const QImage& image, ImageFit fit) {
    if (!image.isNull()) {
        // From here on showPlaceholder changes nothing.
        placeholder_ = false;
        setImage(image, fit);
    } else if (this->image().isNull() && appLogoWhenNone_) {
        setImage(QImage(AppIcons::assetPath(AppIcons::kLogoBlueAsset)), ImageFit::Contain);
    }
    settled_ = true;
    emit settled();
}

ImageContainerLocal::ImageContainerLocal(int height, int width, QWidget* parent) : PictureFrame(parent) {
    setObjectName(QStringLiteral("ImageContainerLocal"));
    setFrame(width, height, 25, {});
    setImage(QImage(AppIcons::assetPath(AppIcons::kLogoBlueAsset)), ImageFit::Contain);
}

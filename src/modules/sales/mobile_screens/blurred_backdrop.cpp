#include "modules/sales/mobile_screens/blurred_backdrop.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPaintEvent>

BlurredBackdrop::BlurredBackdrop(QColor colour, QWidget* parent) : QWidget(parent) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
}

QImage BlurredBackdrop::blurredPicture(QColor colour, QSize size, qreal pixelRatio) {
    const QSize pixels = (QSizeF(size) * pixelRatio).toSize();
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    if (size.isEmpty()) return picture;
    // The same blur the widget's effect drew, on a rectangle of its colour:
    // its inside stays the colour, its edges fade out over the radius.
    QGraphicsScene scene;
    auto* rect = scene.addRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::NoPen, colour);
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(kBlurRadius);
    rect->setGraphicsEffect(blur);
    QPainter painter(&picture);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    scene.render(&painter, area, area);
    return picture;
}

void BlurredBackdrop::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    const QColor colour = palette().color(QPalette::Window);
    // Made again when the size, the pixel ratio or the colour changed.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (renders_ == 0 || picture_.size() != pixels || picture_.devicePixelRatio() != ratio || pictureColour_ != colour) {
        picture_ = blurredPicture(colour, size(), ratio);
        pictureColour_ = colour;
        ++renders_;
    }
    QPainter painter(this);
    for (const QRect& r : event->region())
        painter.drawImage(r, picture_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

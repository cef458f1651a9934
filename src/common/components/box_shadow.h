#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// One shadow under a box: colour, offset, blur radius and spread.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;
    bool operator==(const BoxShadow&) const = default;
};
using ShadowList = QList<BoxShadow>;

// The raised shadow under every raised box of the common views: three shadows,
// drawn in this order.
const ShadowList& raisedShadow();

// Corner radii of a box, each corner on its own.
struct CornerRadii {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomRight = 0;
    qreal bottomLeft = 0;
    static CornerRadii all(qreal r) { return {r, r, r, r}; }
    bool operator==(const CornerRadii&) const = default;
};

// The outline of a box with its corners.
QPainterPath roundedBoxPath(const QRectF& box, const CornerRadii& radii);

// Paints the shadows of a box (blurred, spread and offset), under where the
// box itself will be drawn. Each shadow comes from the image cache below.
void paintBoxShadows(QPainter& painter, const QRectF& box, const CornerRadii& radii, const ShadowList& shadows);

// The blurred image of one shadow of a shape (the box grown by the spread),
// in its colour, with pad pixels of blur around the shape. Images are kept in
// a cache keyed by size, corners, colour and blur, bounded by
// kShadowCacheBytes (the least recently used go first), so a box that
// repaints draws its shadows without blurring again.
QImage boxShadowImage(QSize shape, const CornerRadii& radii, const QColor& color, qreal blur, int* pad = nullptr);
// The same image blurred whole at the shape's size, without the cache: what
// boxShadowImage's images, put together from a small box's, stand for.
QImage boxShadowImageWhole(QSize shape, const CornerRadii& radii, const QColor& color, qreal blur);
inline constexpr qint64 kShadowCacheBytes = 24 * 1024 * 1024;
// What the cache holds now (tests and benchmarks).
qint64 shadowCacheBytes();
int shadowCacheCount();
void clearShadowCache();

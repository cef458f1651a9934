#include "common/components/box_shadow.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

const ShadowList& raisedShadow() {
    static const ShadowList shadows{
        {QColor::fromRgba(0x33000000), QPointF(0, 2), 4, -1},
        {QColor::fromRgba(0x24000000), QPointF(0, 4), 5, 0},
        {QColor::fromRgba(0x1F000000), QPointF(0, 1), 10, 0},
    };
    return shadows;
}

QPainterPath roundedBoxPath(const QRectF& r, const CornerRadii& c) {
    QPainterPath path;
    const qreal maxR = std::min(r.width(), r.height()) / 2;
    const qreal tl = std::clamp(c.topLeft, 0.0, maxR), tr = std::clamp(c.topRight, 0.0, maxR);
    const qreal br = std::clamp(c.bottomRight, 0.0, maxR), bl = std::clamp(c.bottomLeft, 0.0, maxR);
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

namespace {
// Three box blurs approximate a Gaussian; blur radius b spreads over about b/2
// on each side, like the toolkit shadows the look was designed with.
void boxBlurAlpha(QImage& img, int radius) {
    if (radius < 1) return;
    const int w = img.width(), h = img.height();
    QVector<int> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x) line[x] = qAlpha(row[x]);
            int sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += line[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = qRgba(0, 0, 0, sum / (2 * radius + 1));
                sum += line[std::min(x + radius + 1, w - 1)] - line[std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[y] = qAlpha(reinterpret_cast<QRgb*>(img.scanLine(y))[x]);
            int sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += line[std::clamp(y, 0, h - 1)];
            for (int y = 0; y < h; ++y) {
                reinterpret_cast<QRgb*>(img.scanLine(y))[x] = qRgba(0, 0, 0, sum / (2 * radius + 1));
                sum += line[std::min(y + radius + 1, h - 1)] - line[std::max(y - radius, 0)];
            }
        }
    }
}
} // namespace

namespace {
struct ShadowKey {
    int width = 0;
    int height = 0;
    CornerRadii radii;
    QRgb color = 0;
    int pass = 0;
    bool operator==(const ShadowKey&) const = default;
};

size_t qHash(const ShadowKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.width, k.height, k.radii.topLeft, k.radii.topRight, k.radii.bottomRight,
                      k.radii.bottomLeft, k.color, k.pass);
}

// The cache counts in KiB so that its bound fits QCache's int cost.
struct ShadowCache {
    QMutex mutex;
    QCache<ShadowKey, QImage> images{int(kShadowCacheBytes / 1024)};
};
ShadowCache& shadowCache() {
    static ShadowCache cache;
    return cache;
}

int blurPass(qreal blur) { return std::max(0, int(std::lround(blur / 2 / 3))); }

QImage renderShadow(QSize shape, const CornerRadii& radii, const QColor& color, int pass, int pad) {
    QImage mask(shape + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.fillPath(roundedBoxPath(QRectF(pad, pad, shape.width(), shape.height()), radii), Qt::black);
    }
    boxBlurAlpha(mask, pass);
    // Tint the mask with the shadow's colour.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter tp(&tinted);
        tp.drawImage(0, 0, mask);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), color);
    }
    return tinted;
}
} // namespace

QImage boxShadowImage(QSize shape, const CornerRadii& radii, const QColor& color, qreal blur, int* padOut) {
    const int pass = blurPass(blur);
    const int pad = pass * 3 + 2;
    if (padOut) *padOut = pad;
    if (shape.isEmpty()) return {};
    const ShadowKey key{shape.width(), shape.height(), radii, color.rgba(), pass};
    ShadowCache& cache = shadowCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (const QImage* hit = cache.images.object(key)) return *hit;
    }
    const QImage image = renderShadow(shape, radii, color, pass, pad);
    const qint64 kib = std::max<qint64>(1, image.sizeInBytes() / 1024);
    QMutexLocker lock(&cache.mutex);
    // An image larger than the whole cache is drawn but not kept.
    if (kib <= cache.images.maxCost()) cache.images.insert(key, new QImage(image), int(kib));
    return image;
}

qint64 shadowCacheBytes() {
    ShadowCache& cache = shadowCache();
    QMutexLocker lock(&cache.mutex);
    return qint64(cache.images.totalCost()) * 1024;
}

int shadowCacheCount() {
    ShadowCache& cache = shadowCache();
    QMutexLocker lock(&cache.mutex);
    return int(cache.images.count());
}

void clearShadowCache() {
    ShadowCache& cache = shadowCache();
    QMutexLocker lock(&cache.mutex);
    cache.images.clear();
}

void paintBoxShadows(QPainter& painter, const QRectF& box, const CornerRadii& radii, const ShadowList& shadows) {
    for (const BoxShadow& s : shadows) {
        if (s.color.alpha() == 0) continue;
        const QRectF shape = box.adjusted(-s.spread, -s.spread, s.spread, s.spread).translated(s.offset);
        if (shape.isEmpty()) continue;
        int pad = 0;
        const QImage image = boxShadowImage(shape.size().toSize(), radii, s.color, s.blur, &pad);
        if (image.isNull()) continue;
        painter.drawImage(shape.topLeft() - QPointF(pad, pad), image);
    }
}

#include "common/components/box_shadow.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
// on each side, like the toolkit shadows the look was designed with. Each
// pass keeps a running sum, so a pixel costs the same whatever the radius.
void boxBlurAlpha(QImage& img, int radius) {
    if (radius < 1) return;
    const int w = img.width(), h = img.height();
    // The alpha plane alone, blurred in place and written back once.
    std::vector<int> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = qAlpha(row[x]);
    }
    std::vector<int> line(size_t(std::max(w, h)));
    const int span = 2 * radius + 1;
    // One pass over n values from first, step apart.
    auto blurLine = [&](int* first, int n, ptrdiff_t step) {
        for (int i = 0; i < n; ++i) line[size_t(i)] = first[i * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += line[size_t(std::clamp(i, 0, n - 1))];
        for (int i = 0; i < n; ++i) {
            first[i * step] = sum / span;
            sum += line[size_t(std::min(i + radius + 1, n - 1))] - line[size_t(std::max(i - radius, 0))];
        }
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) blurLine(alpha.data() + size_t(y) * w, w, 1);
        for (int x = 0; x < w; ++x) blurLine(alpha.data() + x, h, w);
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgba(0, 0, 0, alpha[size_t(y) * w + x]);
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

// The blurred part of a shadow and the middle column and row that are
// repeated to make it any larger (see renderShadow).
struct ShadowPart {
    QImage image;
    int midX = 0;
    int midY = 0;
};

// The cache counts in KiB so that its bound fits QCache's int cost.
struct ShadowCache {
    QMutex mutex;
    QCache<ShadowKey, QImage> images{int(kShadowCacheBytes / 1024)};
    // The parts the painted shadows are put together from.
    QCache<ShadowKey, ShadowPart> parts{int(kShadowCacheBytes / 1024)};
};
ShadowCache& shadowCache() {
    static ShadowCache cache;
    return cache;
}

int blurPass(qreal blur) { return std::max(0, int(std::lround(blur / 2 / 3))); }

// The shadow of the shape drawn and blurred at that very size.
QImage renderShadowWhole(QSize shape, const CornerRadii& radii, const QColor& color, int pass, int pad) {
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

// The radii as the outline of a box of that size draws them.
CornerRadii clampedRadii(QSize shape, const CornerRadii& c) {
    const qreal maxR = std::min(shape.width(), shape.height()) / 2.0;
    return {std::clamp(c.topLeft, 0.0, maxR), std::clamp(c.topRight, 0.0, maxR),
            std::clamp(c.bottomRight, 0.0, maxR), std::clamp(c.bottomLeft, 0.0, maxR)};
}

// Away from its corners a box's outline runs straight, so past the corners
// and the blur's reach every column of its shadow is the same, and so is
// every row: a large box's shadow is a small box's with its middle column
// and row repeated. The small box keeps the corners and the blur's reach on
// each side, and its middle column and row are in that straight band; what
// is blurred is then about the same whatever the box's size, and boxes of
// every size with the same corners, colour and blur share it.

QSize shadowPartSize(QSize shape, const CornerRadii& r, int pass) {
    const int corner = int(std::ceil(std::max({r.topLeft, r.topRight, r.bottomRight, r.bottomLeft})));
    const int core = 2 * corner + 6 * pass + 4;
    return {std::min(shape.width(), core), std::min(shape.height(), core)};
}

ShadowPart renderShadowPart(QSize small, const CornerRadii& r, const QColor& color, int pass, int pad) {
    ShadowPart part;
    part.image = renderShadowWhole(small, r, color, pass, pad);
    part.midX = part.image.width() / 2;
    part.midY = part.image.height() / 2;
    return part;
}

// The shadow of shape at its full size, its middle repeated from the part.
QImage assembleShadow(const ShadowPart& part, QSize shape, int pad) {
    QImage whole(shape + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    const int extraX = whole.width() - part.image.width(), extraY = whole.height() - part.image.height();
    const int midX = part.midX, midY = part.midY;
    auto from = [](int at, int mid, int extra) { return at < mid ? at : at <= mid + extra ? mid : at - extra; };
    const int rightCount = part.image.width() - midX - 1;
    int lastSource = -1;
    const QRgb* lastRow = nullptr;
    for (int y = 0; y < whole.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(whole.scanLine(y));
        const int sy = from(y, midY, extraY);
        if (sy == lastSource) {
            std::copy_n(lastRow, whole.width(), row);
            continue;
        }
        const auto* src = reinterpret_cast<const QRgb*>(part.image.constScanLine(sy));
        std::copy_n(src, midX, row);
        std::fill_n(row + midX, extraX + 1, src[midX]);
        std::copy_n(src + midX + 1, rightCount, row + midX + extraX + 1);
        lastSource = sy;
        lastRow = row;
    }
    return whole;
}

QImage renderShadow(QSize shape, const CornerRadii& radii, const QColor& color, int pass, int pad) {
    const CornerRadii r = clampedRadii(shape, radii);
    const QSize small = shadowPartSize(shape, r, pass);
    if (small == shape) return renderShadowWhole(shape, r, color, pass, pad);
    return assembleShadow(renderShadowPart(small, r, color, pass, pad), shape, pad);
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

QImage boxShadowImageWhole(QSize shape, const CornerRadii& radii, const QColor& color, qreal blur) {
    const int pass = blurPass(blur);
    if (shape.isEmpty()) return {};
    return renderShadowWhole(shape, clampedRadii(shape, radii), color, pass, pass * 3 + 2);
}

qint64 shadowCacheBytes() {
    ShadowCache& cache = shadowCache();
    QMutexLocker lock(&cache.mutex);
    return qint64(cache.images.totalCost() + cache.parts.totalCost()) * 1024;
}

int shadowCacheCount() {
    ShadowCache& cache = shadowCache();
    QMutexLocker lock(&cache.mutex);
    return int(cache.images.count() + cache.parts.count());
}

void clearShadowCache() {
    ShadowCache& cache = shadowCache();
    QMutexLocker lock(&cache.mutex);
    cache.images.clear();
    cache.parts.clear();
}

namespace {

// The part of a shadow of shape, from the cache or blurred now.
ShadowPart cachedShadowPart(QSize shape, const CornerRadii& radii, const QColor& color, int pass, int pad) {
    const CornerRadii r = clampedRadii(shape, radii);
    const QSize small = shadowPartSize(shape, r, pass);
    const ShadowKey key{small.width(), small.height(), r, color.rgba(), pass};
    ShadowCache& cache = shadowCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (const ShadowPart* hit = cache.parts.object(key)) return *hit;
    }
    ShadowPart part = renderShadowPart(small, r, color, pass, pad);
    const qint64 kib = std::max<qint64>(1, part.image.sizeInBytes() / 1024);
    QMutexLocker lock(&cache.mutex);
    if (kib <= cache.parts.maxCost()) cache.parts.insert(key, new ShadowPart(part), int(kib));
    return part;
}

// Draws the shadow of a shape of that size at origin (its padded top left)
// from its part: the corners as they are, the edges and the middle
// stretched from the part's middle column and row (each the same all along
// them), the middle as a plain fill.
void drawShadowPart(QPainter& painter, QPointF origin, const ShadowPart& part, QSize whole) {
    struct Span {
        int from, length, to, toLength;
    };
    auto spans = [](int mid, int size, int extra) {
        return std::array<Span, 3>{Span{0, mid, 0, mid}, Span{mid, 1, mid, extra + 1},
                                   Span{mid + 1, size - mid - 1, mid + extra + 1, size - mid - 1}};
    };
    const QImage& image = part.image;
    const auto columns = spans(part.midX, image.width(), whole.width() - image.width());
    const auto rows = spans(part.midY, image.height(), whole.height() - image.height());
    for (const Span& y : rows) {
        if (y.length <= 0 || y.toLength <= 0) continue;
        for (const Span& x : columns) {
            if (x.length <= 0 || x.toLength <= 0) continue;
            const QRectF target(origin.x() + x.to, origin.y() + y.to, x.toLength, y.toLength);
            if (x.length == 1 && y.length == 1 && (x.toLength > 1 || y.toLength > 1))
                painter.fillRect(target, image.pixelColor(x.from, y.from));
            else
                painter.drawImage(target, image, QRectF(x.from, y.from, x.length, y.length));
        }
    }
}

} // namespace

void paintBoxShadows(QPainter& painter, const QRectF& box, const CornerRadii& radii, const ShadowList& shadows) {
    for (const BoxShadow& s : shadows) {
        if (s.color.alpha() == 0) continue;
        const QRectF shape = box.adjusted(-s.spread, -s.spread, s.spread, s.spread).translated(s.offset);
        if (shape.isEmpty()) continue;
        const QSize size = shape.size().toSize();
        if (size.isEmpty()) continue;
        const int pass = blurPass(s.blur);
        const int pad = pass * 3 + 2;
        const ShadowPart part = cachedShadowPart(size, radii, s.color, pass, pad);
        // Whole pixels, as one image drawn there was placed, so that the
        // pieces meet without a seam.
        const QPointF at = shape.topLeft() - QPointF(pad, pad);
        drawShadowPart(painter, QPointF(std::round(at.x()), std::round(at.y())), part, size + QSize(2 * pad, 2 * pad));
    }
}

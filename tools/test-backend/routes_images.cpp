/*
 * Serves small PNG pictures from memory, without image files on disk. Two are byte arrays; the
 * others are rows of kDrawnPictures, each with its own route, whose draw function drawnPng() runs
 * on a blank image and encodes. png() wraps either kind as a reply. The draw functions use fixed
 * pixel coordinates, so each must suit the size given in its row. A last route sends plain text
 * under a picture's content type.
 */
#include "test_backend.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

// Pictures on the backend's content host: the default picture ("images/qrcode.png",
// a small checker standing in for the QR-code placeholder), a test picture,
// and the pictures of the demo catalogue's items, card brands and delivery
// company, drawn here when first asked for. Every fetch is logged, so tests
// can tell a cached picture from a fetched one.
namespace {
const unsigned char kQrCodePng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4b, 0x6d, 0x29, 0xdc, 0x00, 0x00, 0x00, 0x18, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x00, 0x83, 0xff, 0x60, 0x80, 0xc9, 0xc6, 0x26, 0x41, 0x8a, 0x5a, 0x64, 0x40, 0x53, 0x3b, 0x00, 0x5d, 0x73, 0x5f, 0xa1, 0x15, 0xe8, 0x9b, 0x7d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const unsigned char kItemPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x06, 0x08, 0x02, 0x00, 0x00, 0x00, 0x78, 0x8c, 0xe8, 0xd6, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0, 0xaf, 0x3e, 0x4f, 0x10, 0x31, 0x0c, 0x55, 0x45, 0x00, 0xdf, 0xbd, 0x61, 0x09, 0xef, 0x71, 0x98, 0x1e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The size is passed along because the data holds zero bytes, so it cannot be measured as a C
// string. The bytes are copied into the reply, which then no longer depends on the source.
TestBackend::Reply png(const unsigned char* data, size_t size) {
    TestBackend::Reply reply;
    reply.body = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    reply.contentType = "image/png";
    // Cacheable, as a content host serves pictures.
    reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
    return reply;
}

using Drawing = void (*)(QPainter&);

// A skewer across the picture with pieces of meat (and pepper) threaded on it.
void drawSkewer(QPainter& p, const QList<QColor>& pieces, double pieceLength) {
    // Puts the origin at the middle of a 120 by 90 picture, so the rod and the pieces can be
    // placed around zero and tilt together, right end up.
    p.translate(60, 45);
    p.rotate(-20);
    p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 3));
    p.drawLine(-52, 0, 52, 0);
    p.setPen(Qt::NoPen);
    // Each piece takes its length plus a gap of 3.
    const double step = pieceLength + 3;
    // Centres the row; the 1.5 is half a gap, as no gap follows the last piece. Seven pieces of 10
    // give a step of 13 and a start at -44, and the last one ends at 44. Two pieces of 36 run from
    // -37.5 to 37.5. Both stay within the rod's -52 to 52.
    double x = -step * pieces.size() / 2 + 1.5;
    for (const QColor& colour : pieces) {
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(x, -11, pieceLength, 22), 6, 6);
        x += step;
    }
}

void drawChickenKebab(QPainter& p) {
    const QColor chicken(0xE0, 0x9A, 0x4A), pepper(0x4C, 0xAF, 0x50), onion(0xF3, 0xE5, 0xC8);
    drawSkewer(p, {chicken, pepper, chicken, onion, chicken, pepper, chicken}, 10);
}

void drawLambKofta(QPainter& p) {
    const QColor kofta(0x7B, 0x45, 0x2A);
    drawSkewer(p, {kofta, kofta}, 36);
}

void drawLemonMint(QPainter& p) {
    QPainterPath glass;
    glass.moveTo(38, 14);
    glass.lineTo(82, 14);
    glass.lineTo(76, 82);
    glass.lineTo(44, 82);
    // Adds the left side, from the base back to the rim. The fill would close by itself, but the
    // outline would stay open there.
    glass.closeSubpath();
    p.setPen(QPen(QColor(0x90, 0xA4, 0xAE), 2));
    p.setBrush(QColor(0xDC, 0xED, 0xC8));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x43, 0xA0, 0x47));
    p.drawEllipse(QRectF(48, 30, 12, 7));
    p.drawEllipse(QRectF(60, 44, 12, 7));
    p.setBrush(QColor(0xFF, 0xEB, 0x3B));
    // The pen was switched off for the leaves and is needed again for this outline. The circle
    // comes last because it overlaps the right corner of the rim.
    p.setPen(QPen(QColor(0xF9, 0xA8, 0x25), 2));
    p.drawEllipse(QRectF(70, 6, 20, 20));
}

void drawFamilyMeal(QPainter& p) {
    p.setPen(QPen(QColor(0xB0, 0xBE, 0xC5), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(12, 8, 96, 74));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x82)); // rice
    p.drawEllipse(QRectF(26, 22, 50, 40));
    // These pieces overlap the right side of the rice, so they must be painted after it.
    p.setBrush(QColor(0xC6, 0x7C, 0x3A)); // chicken
    p.drawEllipse(QRectF(58, 26, 28, 20));
    p.drawEllipse(QRectF(54, 44, 26, 18));
    p.setBrush(QColor(0x66, 0xBB, 0x6A)); // salad
    p.drawEllipse(QRectF(34, 54, 14, 10));
}

void drawVisa(QPainter& p) {
    p.fillRect(QRect(0, 0, 120, 60), QColor(0x1A, 0x1F, 0x71));
    // The band fills the bottom 14 rows, 46 to 60.
    p.fillRect(QRect(0, 46, 120, 14), QColor(0xF7, 0xB6, 0x00));
}

void drawMastercard(QPainter& p) {
    p.fillRect(QRect(0, 0, 120, 60), QColor(0x25, 0x25, 0x25));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEB, 0x00, 0x1B));
    p.drawEllipse(QRectF(28, 8, 44, 44));
    // The circles share the columns from 48 to 72. This one is slightly transparent (alpha 0xE0),
    // so the first shows through there.
    p.setBrush(QColor(0xF7, 0x9E, 0x1B, 0xE0));
    p.drawEllipse(QRectF(48, 8, 44, 44));
}

void drawMada(QPainter& p) {
    p.fillRect(QRect(0, 0, 120, 60), Qt::white);
    p.fillRect(QRect(14, 16, 92, 10), QColor(0x84, 0xB7, 0x40));
    p.fillRect(QRect(14, 34, 92, 10), QColor(0x25, 0x9B, 0xD6));
}

void drawAmex(QPainter& p) {
    p.fillRect(QRect(0, 0, 120, 60), QColor(0x2E, 0x77, 0xBC));
    // The pen is centred on the rectangle's edge, so the frame reaches about 2 pixels to either
    // side of it.
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(14, 12, 92, 36));
}

void drawScooter(QPainter& p) {
    p.setPen(QPen(QColor(0x42, 0x42, 0x42), 4));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(16, 56, 24, 24));
    p.drawEllipse(QRectF(80, 56, 24, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x70, 0x43));
    // Painted after the wheels to cover their tops: the body ends at 60, while the wheels begin at
    // 56.
    p.drawRoundedRect(QRectF(28, 44, 64, 16), 6, 6);
    p.drawRect(QRectF(72, 18, 8, 30));
    p.setPen(QPen(QColor(0xFF, 0x70, 0x43), 3));
    for (int y : {30, 40, 50}) p.drawLine(4, y, 20, y);
}

// One painted picture: the route it is served under, its size in pixels and the function that
// paints it. The address of a row also serves as its key in the cache of encoded pictures.
struct DrawnPicture {
    const char* path;
    QSize size;
    Drawing draw;
};

// The demo data names these addresses (relative to the backend) for its items,
// card brands and delivery company.
const DrawnPicture kDrawnPictures[] = {
    {"images/items/1001.png", {120, 90}, drawChickenKebab},
    {"images/items/1002.png", {120, 90}, drawLambKofta},
    {"images/items/2001.png", {120, 90}, drawLemonMint},
    {"images/items/2002.png", {120, 90}, drawFamilyMeal},
    {"images/visa.png", {120, 60}, drawVisa},
    {"images/mastercard.png", {120, 60}, drawMastercard},
    {"images/mada.png", {120, 60}, drawMada},
    {"images/amex.png", {120, 60}, drawAmex},
    {"images/delivery/fast.png", {120, 90}, drawScooter},
};

QByteArray drawnPng(const DrawnPicture& picture) {
    QImage image(picture.size, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be cleared before painting. What a drawing
    // leaves uncovered stays transparent.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved, so that the drawing is
        // complete by then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.draw(painter);
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to be declared before it and
    // outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to tell it from.
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

void registerImageRoutes(TestBackend& backend) {
    backend.route("GET", QStringLiteral("images/qrcode.png"), [](const TestBackend::Request&) {
        return png(kQrCodePng, sizeof(kQrCodePng));
    });
    backend.route("GET", QStringLiteral("images/items/coffee.png"), [](const TestBackend::Request&) {
        return png(kItemPng, sizeof(kItemPng));
    });
    for (const DrawnPicture& picture : kDrawnPictures) {
        // Capturing the row by reference is sound as the table has static storage and outlives the
        // loop.
        backend.route("GET", QString::fromLatin1(picture.path), [&picture](const TestBackend::Request&) {
            // The loop makes handlers of one closure type, so this single static hash is shared by
            // all the painted routes and lasts until the program ends.
            static QHash<const DrawnPicture*, QByteArray> drawn;
            if (!drawn.contains(&picture)) drawn.insert(&picture, drawnPng(picture));
            // The entry is present by now, either from an earlier request or from the line above.
            const QByteArray& bytes = drawn[&picture];
            return png(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
        });
    }
    backend.route("GET", QStringLiteral("images/items/not-a-picture.png"), [](const TestBackend::Request&) {
        // Built without png(), so this reply gets no Cache-Control header. Its content type
        // promises a PNG that the body cannot be decoded as.
        TestBackend::Reply reply;
        reply.body = "this is not a picture";
        reply.contentType = "image/png";
        return reply;
    });
}

#include "views_fixture.h"

#include "common/components/box_shadow.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_loading.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {

// Counts the paint events a view receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* view) { view->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// A waiting card as the counter list shows it: a large raised card with the
// loading indicator in its middle.
struct WaitingCard {
    QWidget window;
    CardView* card;
    LodingScreen* loading;
    WaitingCard() {
        auto* layout = new QVBoxLayout(&window);
        loading = new LodingScreen(15);
        card = new CardView({.margin = Spacing::all(10), .height = 600, .width = 800, .child = loading});
        layout->addWidget(card);
        window.resize(900, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// A turn of the ring repaints the ring's own square: the card under it, with
// its blurred shadow, is not painted again for every frame.
TEST_F(ViewsTest, TheSpinnerRepaintsOnlyItself) {
    WaitingCard w;
    ActivityIndicator* ring = w.loading->indicator();
    ASSERT_TRUE(waitUntil([&] { return ring->paintsOwnBackground(); }));
    PaintCounter cardPaints(w.card);
    PaintCounter ringPaints(ring);
    // Twelve turns driven by the ring's own timer.
    ASSERT_TRUE(waitUntil([&] { return ringPaints.count >= 12; }));
    EXPECT_LE(cardPaints.count, 1) << "the card was painted " << cardPaints.count << " times for "
                                   << ringPaints.count << " turns";

    // The ring stands on the card's own colour.
    const QImage shot = w.window.grab().toImage();
    const QPoint corner = ring->mapTo(&w.window, QPoint(0, 0));
    EXPECT_EQ(shot.pixelColor(corner).rgb(), w.card->fill().rgb());
}

// Where the surface under the ring is not one known colour, the views under
// it keep painting it.
TEST_F(ViewsTest, TheSpinnerPaintsItsBackgroundOnlyOnAKnownSurface) {
    struct Case {
        const char* name;
        // Puts a ring somewhere and gives the view to show.
        std::function<QWidget*(ActivityIndicator*)> host;
        bool own;
    };
    const auto centred = [](ActivityIndicator* ring) {
        auto* middle = new QWidget();
        auto* column = new QVBoxLayout(middle);
        column->addWidget(ring, 0, Qt::AlignCenter);
        return middle;
    };
    const QList<Case> cases{
        {"card", [&](ActivityIndicator* ring) { return new CardView({.height = 200, .width = 200, .child = centred(ring)}); },
         true},
        {"picture",
         [](ActivityIndicator* ring) {
             auto* picture = new QLabel();
             picture->setFixedSize(200, 200);
             ring->setParent(picture);
             ring->move(80, 80);
             return picture;
         },
         false},
        {"transparent card",
         [&](ActivityIndicator* ring) {
             return new CardView({.height = 200, .width = 200, .shadow = ShadowList{}, .child = centred(ring),
                                  .color = QColor(Qt::transparent)});
         },
         false},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* ring = new ActivityIndicator(15, QColor(Qt::blue));
        layout->addWidget(c.host(ring));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        EXPECT_EQ(ring->paintsOwnBackground(), c.own) << c.name;
    }
    PrimaryLoadingButton busy({.height = 45, .radius = 8, .color = QColor(Qt::darkBlue)});
    busy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&busy));
    EXPECT_TRUE(busy.findChild<ActivityIndicator*>()->paintsOwnBackground());
}

TEST_F(ViewsTest, ShadowImagesAreCachedBySizeCornersColourAndBlur) {
    clearShadowCache();
    const CornerRadii r = CornerRadii::all(8);
    const QColor black = QColor::fromRgba(0x33000000);
    const QImage first = boxShadowImage({300, 200}, r, black, 4);
    const QImage again = boxShadowImage({300, 200}, r, black, 4);
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(shadowCacheCount(), 1);
    for (const QImage& other : {boxShadowImage({301, 200}, r, black, 4), boxShadowImage({300, 200}, CornerRadii::all(9), black, 4),
                                boxShadowImage({300, 200}, r, QColor::fromRgba(0x24000000), 4),
                                boxShadowImage({300, 200}, r, black, 10)})
        EXPECT_NE(other.cacheKey(), first.cacheKey());
    EXPECT_EQ(shadowCacheCount(), 5);

    // A card painted twice blurs its shadows once.
    clearShadowCache();
    CardView card({.height = 300, .width = 400});
    card.grab();
    const int kept = shadowCacheCount();
    EXPECT_EQ(kept, int(raisedShadow().size()));
    card.grab();
    EXPECT_EQ(shadowCacheCount(), kept);

    // The cache keeps within its bound: the oldest images go.
    clearShadowCache();
    for (int i = 0; i < 12; ++i) boxShadowImage({1000 + i, 1000}, r, black, 0);
    EXPECT_LE(shadowCacheBytes(), kShadowCacheBytes);
    EXPECT_GT(shadowCacheCount(), 0);
    EXPECT_LT(shadowCacheCount(), 12);
    clearShadowCache();
}

// A large box's shadow is put together from a small box's: it must look as
// the whole box blurred at its size does, at every corner shape and blur.
TEST_F(ViewsTest, ShadowOfALargeBoxLooksAsBlurredWhole) {
    struct Case {
        QSize shape;
        CornerRadii radii;
        qreal blur;
    };
    const Case cases[] = {
        {{800, 600}, CornerRadii::all(10), 4},   {{800, 600}, CornerRadii::all(10), 10},
        {{812, 43}, CornerRadii::all(8), 5},     {{37, 500}, {12, 0, 3, 20}, 10},
        {{640, 480}, {0, 16, 0, 16}, 0},         {{300, 300}, CornerRadii::all(150), 10},
        {{1366, 700}, CornerRadii::all(24), 30}, {{61, 59}, CornerRadii::all(4.5), 7},
    };
    const QColor colour = QColor::fromRgba(0x33102030);
    for (const Case& c : cases) {
        clearShadowCache();
        const QImage put = boxShadowImage(c.shape, c.radii, colour, c.blur).convertToFormat(QImage::Format_ARGB32);
        const QImage whole = boxShadowImageWhole(c.shape, c.radii, colour, c.blur).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(put.size(), whole.size()) << c.shape.width() << "x" << c.shape.height();
        int worst = 0;
        for (int y = 0; y < put.height(); ++y)
            for (int x = 0; x < put.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(put.pixel(x, y)) - qAlpha(whole.pixel(x, y))));
        // Within one step of rounding where the corners' edges are smoothed.
        EXPECT_LE(worst, 1) << c.shape.width() << "x" << c.shape.height() << " blur " << c.blur;

        // Painted from its cached part, as a box paints its shadow, it looks
        // as the whole shadow drawn there.
        const int pad = int(std::lround(c.blur / 6)) * 3 + 2;
        const QSize canvas = c.shape + QSize(2 * pad + 20, 2 * pad + 20);
        QImage painted(canvas, QImage::Format_ARGB32_Premultiplied), drawn(canvas, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        drawn.fill(Qt::white);
        const QRectF box(pad + 10, pad + 10, c.shape.width(), c.shape.height());
        {
            QPainter p(&painted);
            paintBoxShadows(p, box, c.radii, {{colour, QPointF(0, 0), c.blur, 0}});
            QPainter q(&drawn);
            q.drawImage(QPointF(10, 10), boxShadowImageWhole(c.shape, c.radii, colour, c.blur));
        }
        int worstPainted = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb a = painted.pixel(x, y), b = drawn.pixel(x, y);
                worstPainted = std::max({worstPainted, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                         std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worstPainted, 2) << c.shape.width() << "x" << c.shape.height() << " blur " << c.blur;
    }
    clearShadowCache();
}

} // namespace

/*
 * Draws a turning ring of twelve ticks, and a view that centres such a ring in itself. A timer
 * advances step_ and asks for a repaint, and paintEvent derives the opacity of each tick from that
 * step. When one opaque colour is known to lie under the indicator, it fills its own background,
 * so Qt need not repaint the views beneath on every step. That choice is made on show, move and
 * change of parent, and checked again while painting.
 */
#include "common/components/common_loading.h"

#include "common/components/box_view.h"
#include "utils/theme_settings/app_theme.h"

#include <QEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// A view that draws nothing of its own: what shows through it is what lies
// under it.
bool isBareContainer(const QWidget* w) {
    const QMetaObject* m = w->metaObject();
    // Compares the exact class, because a subclass may paint something itself. LodingScreen is
    // accepted so that the search can pass through it to the surface behind.
    const bool bare = m == &QWidget::staticMetaObject || m == &QStackedWidget::staticMetaObject ||
                      m == &LodingScreen::staticMetaObject;
    return bare && !w->autoFillBackground() && !w->testAttribute(Qt::WA_StyledBackground);
}

// The one colour of the surface under a view, when it is known: the fill of
// the box it sits in, or a plain view that fills its background. Anything
// else (a picture, a gradient, a view that paints itself) gives none.
std::optional<QColor> surfaceUnder(const QWidget* view) {
    for (const QWidget* w = view->parentWidget(); w; w = w->parentWidget()) {
        // The view's area in the coordinates of the ancestor being examined.
        const QRect area(view->mapTo(w, QPoint(0, 0)), view->size());
        if (const auto* box = qobject_cast<const BoxView*>(w)) {
            const QColor fill = box->fill();
            if (fill.alpha() == 0 && box->shadows().isEmpty() && box->borderWidth() == 0) continue;
            // Only the plain middle of the box: away from its corners,
            // border and inner shadows.
            const qreal corner = std::max({box->radii().topLeft, box->radii().topRight, box->radii().bottomLeft,
                                           box->radii().bottomRight});
            qreal shade = 0;
            if (box->shadowsOverFill())
                for (const BoxShadow& s : box->shadows())
                    shade = std::max(shade, s.blur + s.spread + std::max(std::abs(s.offset.x()), std::abs(s.offset.y())));
            // With radius 10, blur 8, spread 0, offset (1, 1) and border 1, the inset is ceil(10 +
            // 9) + 1 = 20 on each side.
            const int inset = int(std::ceil(corner + shade)) + box->borderWidth();
            const QRect plain = box->boxRect().adjusted(inset, inset, -inset, -inset);
            if (fill.alpha() == 255 && !box->rippleActive() && plain.contains(area)) return fill;
            return std::nullopt;
        }
        if (w->autoFillBackground() && !w->testAttribute(Qt::WA_StyledBackground)) {
            const QBrush brush = w->palette().brush(w->backgroundRole());
            if (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255) return brush.color();
            return std::nullopt;
        }
        if (!isBareContainer(w)) return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

ActivityIndicator::ActivityIndicator(int radius, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), radius_(radius), color_(color) {
    setFixedSize(2 * radius, 2 * radius);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_ = new QTimer(this);
    // Integer division gives 83 ms, so twelve steps make a full turn in about a second.
    timer_->setInterval(1000 / 12);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
    timer_->start();
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void ActivityIndicator::setColorSource(std::function<QColor()> source) {
    source_ = std::move(source);
    update();
}

QColor ActivityIndicator::color() const {
    // The source wins over the fixed colour, and that over the theme's grey. It is called for each
    // tick of each repaint, so it should be cheap.
    if (source_) return source_();
    if (color_) return *color_;
    return AppTheme::instance().isDark() ? QColor::fromRgba(0xFF757575) : QColor::fromRgba(0xFF999999);
}

bool ActivityIndicator::isAnimating() const { return timer_->isActive(); }

bool ActivityIndicator::paintsOwnBackground() const { return testAttribute(Qt::WA_OpaquePaintEvent); }

void ActivityIndicator::updateOwnBackground() {
    // The attribute is also the state that paintsOwnBackground reads. While it is set Qt paints
    // nothing behind the indicator, so paintEvent must cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent, surfaceUnder(this).has_value());
}

void ActivityIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateOwnBackground();
}

bool ActivityIndicator::event(QEvent* event) {
    // Placed somewhere else: the surface under it may be another.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Move) updateOwnBackground();
    return QWidget::event(event);
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (paintsOwnBackground()) {
        // Looked up afresh, since a box can change its fill or start a ripple without the
        // indicator getting a move or show event.
        const std::optional<QColor> surface = surfaceUnder(this);
        if (!surface) {
            // The surface changed under it: let the views below paint again.
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            // This pass draws nothing; the parent's update repaints the area with the views below
            // first and the ticks over them.
            if (QWidget* parent = parentWidget()) parent->update(geometry());
            return;
        }
        p.fillRect(rect(), *surface);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal r = radius_;
    const qreal tickW = r / 5.0, tickLen = r / 2.0;
    for (int i = 0; i < 12; ++i) {
        // Counts the steps since tick i was the brightest; adding 12 keeps it from going negative.
        // With step_ 2 and i 11 the age is 3, which gives 0.7 of the colour's own alpha. From age
        // 8 on the floor of 0.25 applies.
        const int age = (step_ - i + 12) % 12;
        QColor c = color();
        c.setAlphaF(c.alphaF() * (age == 0 ? 1.0 : std::max(0.25, 1.0 - age * 0.1)));
        p.save();
        p.rotate(i * 30.0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Drawn upwards from the centre before rotation: radius 10 gives a tick 2 wide and 5 long,
        // reaching from the rim halfway in.
        p.drawRoundedRect(QRectF(-tickW / 2, -r, tickW, tickLen), tickW / 2, tickW / 2);
        p.restore();
    }
}

LodingScreen::LodingScreen(int radius, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    indicator_ = new ActivityIndicator(radius, {}, this);
    layout->addWidget(indicator_, 0, Qt::AlignCenter);
    // Read at paint time, so a theme change recolours the ring without setting the source again.
    indicator_->setColorSource([] { return AppTheme::instance().current().primaryDark; });
}

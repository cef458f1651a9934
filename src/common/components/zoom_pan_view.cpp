/*
 * Puts a widget into a graphics scene, zooms it with the view's transform and pans it with the
 * hidden scroll bars. Pinch, touchpad zoom and Ctrl with the wheel go through zoomBy, drags and a
 * pinch's movement through panBy, and both end in announce. fitContent sizes the content to the
 * view at construction, after a resize and when the content asks for a new layout. The scroll bar
 * handlers store the position in keptScroll_ except while fitting_ is set, so a fit can put it
 * back.
 */
#include "common/components/zoom_pan_view.h"

#include <QApplication>
#include <QGestureEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

ZoomPanView::ZoomPanView(QWidget* content, Options options, QWidget* parent)
    : QGraphicsView(parent), options_(std::move(options)), content_(content) {
    setObjectName(QStringLiteral("ZoomPanView"));
    // std::clamp needs the lower bound first, so bounds given as 2 and 1 become 1 and 2.
    if (options_.maxScale < options_.minScale) std::swap(options_.minScale, options_.maxScale);
    // fitContent divides by the lower bound, so it has to stay above zero.
    options_.minScale = std::max(0.01, options_.minScale);
    scale_ = std::clamp(1.0, options_.minScale, options_.maxScale);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Without an anchor the view does no scrolling of its own on a new transform; zoomBy places
    // the content itself.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setBackgroundBrush(Qt::NoBrush);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->grabGesture(Qt::PinchGesture);
    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    if (content_) {
        content_->setLayoutDirection(layoutDirection());
        proxy_ = scene->addWidget(content_);
        proxy_->setLayoutDirection(layoutDirection());
        content_->installEventFilter(this);
    }
    setTransform(QTransform::fromScale(scale_, scale_));
    fitContent();
    // Shrinking the scene clamps the bars. Storing such a clamped value during a fit would lose
    // the place that the fit is about to restore.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!fitting_) keptScroll_.setX(value);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!fitting_) keptScroll_.setY(value);
    });
}

ZoomPanView::~ZoomPanView() {
    // The scene is a child of the view and is deleted after this body, so events the content gets
    // during that teardown no longer come here.
    if (content_) content_->removeEventFilter(this);
}

QRectF ZoomPanView::visibleContent() const { return mapToScene(viewport()->rect()).boundingRect(); }

// A view 300 wide with a smallest scale of 0.5 gives a content width of 600, drawn 300 wide at
// that scale. The current scale plays no part, so zooming never changes the layout. Resizing the
// content can lead back here through its events; fitting_ ends such a nested call.
void ZoomPanView::fitContent() {
    if (!content_ || fitting_) return;
    fitting_ = true;
    // At the smallest scale the content is exactly as wide as the view.
    const int width = std::max(1, int(std::floor(viewport()->width() / options_.minScale)));
    const int height = content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                                     : content_->sizeHint().height();
    content_->setFixedSize(width, std::max(1, height));
    if (scene()) scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(content_->size())));
    // A content that lays itself out again (even through a moment without
    // height while it is rebuilt) keeps the place the user scrolled to.
    horizontalScrollBar()->setValue(keptScroll_.x());
    // The bar clamps to its present range but keptScroll_ stays: with 400 kept, a range of 0 shows
    // 0, and a later fit with a range of 1000 returns to 400.
    verticalScrollBar()->setValue(keptScroll_.y());
    fitting_ = false;
}

void ZoomPanView::announce() {
    if (options_.onUpdate) {
        // The copy keeps the callable alive for the whole call, even if options_ is replaced or
        // destroyed meanwhile.
        const auto action = options_.onUpdate;
        action(scale_);
    }
}

void ZoomPanView::zoomBy(double factor, QPointF anchor) {
    // The negated test also refuses NaN, which compares false with everything. A refused factor is
    // not announced.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    // Must be read before the transform changes, as mapToScene uses the current one.
    const QPointF fixedPoint = mapToScene(anchor.toPoint());
    const double next = std::clamp(scale_ * factor, options_.minScale, options_.maxScale);
    if (next != scale_) {
        scale_ = next;
        setTransform(QTransform::fromScale(scale_, scale_));
        // The content under the anchor stays under it.
        const QPointF middle = QPointF(viewport()->width(), viewport()->height()) / 2.0;
        // With a view 400 wide, an anchor at 300 and a new scale of 2, the centre goes 50 content
        // units left of the fixed point, which is then drawn 100 pixels right of the middle, at
        // 300. Near the content's edges the bars clamp and the point may shift.
        centerOn(fixedPoint - (anchor - middle) / scale_);
    }
    announce();
}

void ZoomPanView::panBy(QPointF delta) {
    // The content follows the finger: dragging right shows what lies to the
    // left, whichever way the bar runs.
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int dx = int(std::lround(delta.x()));
    // Dragging 10 to the right lowers the value by 10, or raises it by 10 in a right-to-left
    // layout, where the view mirrors this bar.
    h->setValue(h->value() + (isRightToLeft() ? dx : -dx));
    v->setValue(v->value() - int(std::lround(delta.y())));
    announce();
}

bool ZoomPanView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            const QPointF at = viewport()->mapFromGlobal(pinch->centerPoint().toPoint());
            // scaleFactor is the change since the last step, as zoomBy expects; the total factor
            // would count earlier steps again. A step that also moves the centre announces twice.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) zoomBy(pinch->scaleFactor(), at);
            if (pinch->changeFlags() & QPinchGesture::CenterPointChanged)
                panBy(pinch->centerPoint() - pinch->lastCenterPoint());
            gestures->accept(pinch);
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* native = static_cast<QNativeGestureEvent*>(event);
        if (native->gestureType() == Qt::ZoomNativeGesture) {
            // The value is an increment: 0.1 becomes a factor of 1.1.
            zoomBy(1.0 + native->value(), viewport()->mapFromGlobal(native->globalPosition().toPoint()));
            event->accept();
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void ZoomPanView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y();
        // A usual wheel notch of 120 gives a factor of about 1.2, and -120 its inverse, so
        // opposite notches cancel out unless a bound is hit.
        if (steps != 0) zoomBy(std::pow(1.0015, steps), event->position());
        event->accept();
        return;
    }
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    QGraphicsView::wheelEvent(event);
    // The base class may leave the bars where they were, at an end for instance; then there is no
    // step to announce.
    if (horizontalScrollBar()->value() != h || verticalScrollBar()->value() != v) announce();
}

void ZoomPanView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    panning_ = false;
    pressAt_ = event->position();
    QGraphicsView::mousePressEvent(event);
}

void ZoomPanView::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF moved = event->position() - pressAt_;
        if (!panning_ && moved.manhattanLength() >= QApplication::startDragDistance()) {
            // A drag: the content's control that took the press gets no tap.
            panning_ = true;
            if (scene())
                if (QGraphicsItem* grabber = scene()->mouseGrabberItem()) grabber->ungrabMouse();
        }
        if (panning_) {
            panBy(moved);
            // Each later move pans only by its own distance; the first one also includes the way
            // covered before the drag threshold was reached.
            pressAt_ = event->position();
            event->accept();
            return;
        }
    }
    QGraphicsView::mouseMoveEvent(event);
}

void ZoomPanView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPanning = panning_;
    pressed_ = false;
    panning_ = false;
    // The release that ends a drag is kept from the content, whose control has already lost the
    // mouse grab.
    if (wasPanning) {
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void ZoomPanView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    fitContent();
}

void ZoomPanView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The embedded content is no child widget of the view, so it does not inherit the
        // direction and has to be told.
        if (proxy_) proxy_->setLayoutDirection(layoutDirection());
        if (content_) content_->setLayoutDirection(layoutDirection());
    }
    QGraphicsView::changeEvent(event);
}

bool ZoomPanView::eventFilter(QObject* watched, QEvent* event) {
    // The content laid itself out again (it was rebuilt): it keeps the
    // view's width and takes the height it needs.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) fitContent();
    return QGraphicsView::eventFilter(watched, event);
}

#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <functional>

class QGraphicsProxyWidget;

// A view that shows its content as wide as itself and lets the user zoom it
// between two scales (pinch, a touchpad's zoom, or the wheel with Ctrl) and
// pan it (a drag, the wheel, a pinch's move). A drag that moves takes no tap
// from the content; a press that stays put is the content's. Every step of
// such a gesture calls the update action with the scale it left.
class ZoomPanView : public QGraphicsView {
    Q_OBJECT
public:
    struct Options {
        double minScale = 1.0;
        double maxScale = 2.0;
        std::function<void(double scale)> onUpdate;
    };

    explicit ZoomPanView(QWidget* content, Options options, QWidget* parent = nullptr);
    ~ZoomPanView() override;

    QWidget* content() const { return content_; }
    double scale() const { return scale_; }
    double minScale() const { return options_.minScale; }
    double maxScale() const { return options_.maxScale; }
    // The part of the content in sight, in the content's coordinates.
    QRectF visibleContent() const;

    // One gesture step: zooms by factor, keeping the content under the
    // anchor (a point of the viewport) where it is; the scale stays within
    // its bounds.
    void zoomBy(double factor, QPointF anchor);
    // One gesture step: moves the content by delta viewport pixels.
    void panBy(QPointF delta);

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitContent();
    void announce();

    Options options_;
    QPointer<QWidget> content_;
    QGraphicsProxyWidget* proxy_ = nullptr;
    double scale_ = 1.0;
    QPointF pressAt_;
    bool pressed_ = false;
    bool panning_ = false;
    bool fitting_ = false;
    // Where the user scrolled to, kept while the content lays itself out.
    QPoint keptScroll_;
};

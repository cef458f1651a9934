#pragma once

#include <QEasingCurve>
#include <QObject>
#include <chrono>
#include <functional>

// The scroll of one list or strip as the controller sees it, without a
// widget: the position and its extents, which the view bound to it reports,
// and an animation request, which the bound view carries out. Unbound (no
// view reported extents yet), a request jumps straight to its target, so the
// rules that use it run headless.
class ScrollState : public QObject {
    Q_OBJECT
public:
    using Animator = std::function<void(double target, std::chrono::milliseconds duration, const QEasingCurve& curve)>;

    explicit ScrollState(QObject* parent = nullptr) : QObject(parent) {}

    double position() const { return position_; }
    double minExtent() const { return min_; }
    double maxExtent() const { return max_; }
    // The visible length of the view (its width for a strip).
    double viewportExtent() const { return viewport_; }
    // A view has reported its extents.
    bool hasClients() const { return attached_; }
    bool atMax() const { return position_ >= max_; }
    bool atMin() const { return position_ <= min_; }

    // The bound view reports its extents (and may report them again after a
    // resize); the position stays where it is.
    void setExtents(double min, double max, double viewport = 0) {
        min_ = min;
        max_ = max < min ? min : max;
        viewport_ = viewport;
        attached_ = true;
        emit extentsChanged();
    }
    // The view scrolled (or a jump was asked for): listeners run.
    void setPosition(double position) {
        position_ = position;
        emit scrolled();
    }
    // A view built again was put back where the list was: the position is
    // the same place, so no listener runs (nobody scrolled; a listener that
    // loads the next page at the end would load again after every load).
    void restorePosition(double position) { position_ = position; }
    // Asks the bound view to animate to target; without an animator the
    // position jumps there. The target is not clamped: the caller decides.
    void animateTo(double target, std::chrono::milliseconds duration, const QEasingCurve& curve) {
        if (animator) animator(target, duration, curve);
        else setPosition(target);
    }
    // The view forgets the scroll (it was destroyed).
    void detach() {
        attached_ = false;
        animator = nullptr;
    }

    // Set by the bound view; it moves the view and reports positions back.
    Animator animator;

signals:
    void scrolled();
    void extentsChanged();

private:
    double position_ = 0;
    double min_ = 0;
    double max_ = 0;
    double viewport_ = 0;
    bool attached_ = false;
};

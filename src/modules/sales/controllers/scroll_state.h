#pragma once

#include <QEasingCurve>
#include <chrono>
#include <functional>

// The scroll of one list or strip, kept by a controller so that its rules
// (paging at the end, moving a tab strip) run without a view. The view that
// shows it keeps the extents and the position up to date and binds
// onAnimateTo to its own animation.
class ScrollState {
public:
    using Animator = std::function<void(double target, std::chrono::milliseconds duration, const QEasingCurve& curve)>;

    double position = 0;
    double minExtent = 0;
    double maxExtent = 0;
    // A view shows this scroll.
    bool attached = false;
    // Set by the view; unset, animateTo moves the position at once.
    Animator onAnimateTo;

    bool atMin() const { return position <= minExtent; }
    bool atMax() const { return position >= maxExtent; }

    // Moves to target, kept within the extents, over duration along curve.
    void animateTo(double target, std::chrono::milliseconds duration, const QEasingCurve& curve) {
        if (target > maxExtent) target = maxExtent;
        if (target < minExtent) target = minExtent;
        if (onAnimateTo) onAnimateTo(target, duration, curve);
        else position = target;
    }
};

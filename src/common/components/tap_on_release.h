#pragma once

#include <QMouseEvent>

#include <functional>
#include <utility>

// A widget that runs an action when a press is let go inside it, and keeps
// the press and the release for itself (a parent that takes taps never sees
// them). The action is copied before it runs: it may delete this widget.
template <class Base>
class TapOnRelease : public Base {
public:
    template <class... Args>
    explicit TapOnRelease(std::function<void()> onTap, Args&&... args)
        : Base(std::forward<Args>(args)...), onTap_(std::move(onTap)) {
        this->setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (onTap_ && this->rect().contains(e->position().toPoint())) {
            auto action = onTap_;
            action();
        }
    }

private:
    std::function<void()> onTap_;
};

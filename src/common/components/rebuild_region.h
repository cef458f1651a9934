#pragma once

#include "platform/controller.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

// A region of a screen that throws its content away and builds it again
// whenever its controller announces one of its tags.
class RebuildRegion : public QWidget {
public:
    RebuildRegion(Controller* controller, const QStringList& tags, std::function<QWidget*()> build,
                  QWidget* parent = nullptr)
        : QWidget(parent), build_(std::move(build)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (controller) onUpdate(controller, tags, this, [this] { rebuild(); });
        rebuild();
    }
    void rebuild() {
        if (content_) {
            // Hidden at once; deleted later, as the tap that asked for the
            // rebuild may still be running inside it.
            content_->hide();
            layout()->removeWidget(content_);
            content_->deleteLater();
        }
        content_ = build_ ? build_() : nullptr;
        if (!content_) return;
        layout()->addWidget(content_);
        // The layout shows a new content a turn later; the old one is hidden
        // already, so a frame drawn or a tap landing in between finds the
        // region empty. A region the cashier acts on next shows it at once
        // (a content built hidden stays so).
        if (showAtOnce_ && !(content_->isHidden() && content_->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            content_->show();
    }
    QWidget* content() const { return content_; }
    void setShowAtOnce(bool atOnce) { showAtOnce_ = atOnce; }

private:
    bool showAtOnce_ = false;
    std::function<QWidget*()> build_;
    QPointer<QWidget> content_;
};

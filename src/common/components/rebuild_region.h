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
        // Shown now, not on the layout's queued show a turn later: the old
        // content is hidden already, and a frame drawn or a tap landing in
        // between would find the region empty. A content built hidden stays so.
        if (!(content_->isHidden() && content_->testAttribute(Qt::WA_WState_ExplicitShowHide))) content_->show();
    }
    QWidget* content() const { return content_; }

private:
    std::function<QWidget*()> build_;
    QPointer<QWidget> content_;
};

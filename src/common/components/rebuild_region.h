#pragma once

#include "platform/controller.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>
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
        // A region inside a content thrown away in this turn still hears
        // its tags until that content is deleted: built again there, it
        // would take over what the live screen holds (a receipt strip's
        // capture) and lose it with the old content a turn later.
        if (insideThrownAway()) return;
        if (content_) {
            // Hidden at once; deleted later, as the tap that asked for the
            // rebuild may still be running inside it.
            content_->hide();
            content_->setProperty(kThrownAway, true);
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
    static constexpr const char* kThrownAway = "rebuildRegionThrownAway";
    bool insideThrownAway() const {
        for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (w->property(kThrownAway).toBool()) return true;
        return false;
    }
    bool showAtOnce_ = false;
    std::function<QWidget*()> build_;
    QPointer<QWidget> content_;
};

#pragma once

#include <QWidget>
#include <functional>

class QVariantAnimation;

// The two-position language toggle: a pill with a knob that shows the current
// language's name; a tap slides the knob to the other half and runs the
// callback.
class AnimatedToggle : public QWidget {
    Q_OBJECT
public:
    AnimatedToggle(QStringList values, int languageId, std::function<void()> onToggleCallback,
                   QColor textColor = Qt::white, QWidget* parent = nullptr);

    // True while the knob stands at the English side.
    bool initialPosition() const { return initialPosition_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList values_; // "العربية", "English"
    std::function<void()> callback_;
    QColor textColor_;
    bool initialPosition_ = false;
    double knob_ = 0; // 0 at the left half, 1 at the right
    QVariantAnimation* animation_ = nullptr;
};

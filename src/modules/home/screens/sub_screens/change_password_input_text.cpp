/*
 * Builds a password entry from the common InputText, with a tappable eye picture as its suffix.
 * The eye only reports the tap through onEyeTap; it changes neither its own glyph nor the dots.
 * Both are taken from Params in the constructor, so the owner of the flag decides how a tap
 * becomes visible.
 */
#include "modules/home/screens/sub_screens/change_password_input_text.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_input_field.h"
#include "common/components/view_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The eye: runs its action on a tap and keeps the tap for itself.
class EyePicture : public QLabel {
public:
    EyePicture(const QString& icon, std::function<void()> onTap, QWidget* parent = nullptr)
        : QLabel(parent), onTap_(std::move(onTap)) {
        setPixmap(AppIcons::icon(icon, 20, AppColors::muted()));
        setFixedSize(24, 24);
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this label receive the release too; a plain QLabel would pass the
    // press on to its parent.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (onTap_ && rect().contains(e->position().toPoint())) {
            // The action runs from a local copy, so the callable stays alive even if the action
            // destroys this label.
            auto action = onTap_;
            action();
        }
    }

private:
    std::function<void()> onTap_;
};

} // namespace

ChangePasswordInputText::ChangePasswordInputText(const Params& params, QWidget* parent) : QWidget(parent) {
    // A password reads left to right in both languages.
    setLayoutDirection(Qt::LeftToRight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    eye_ = new EyePicture(params.eyeIcon, params.onEyeTap);
    eye_->setObjectName(QStringLiteral("passwordEye"));
    eye_->setProperty("iconName", params.eyeIcon);
    // A 360 wide window gives 360, a 1024 wide one 380.
    const int width = qMin(ViewMetrics::windowWidth(), kMaxWidth);
    InputText::Params p;
    p.suffixComponent = eye_;
    p.prefixIcon = QStringLiteral("lock");
    p.width = width;
    p.height = 50;
    p.controller = params.controller;
    p.maxLength = kMaxLength;
    p.color = params.fillColor;
    p.textColor = params.textColor;
    p.margin = {};
    p.action = EnterAction::Done;
    input_ = new InputText(params.hint, p, this);
    layout->addWidget(input_);
    setMaximumWidth(kMaxWidth);
    // hidden is read here once.
    if (QLineEdit* line = lineEdit()) line->setEchoMode(params.hidden ? QLineEdit::Password : QLineEdit::Normal);
}

QLineEdit* ChangePasswordInputText::lineEdit() const { return input_->lineEdit(); }

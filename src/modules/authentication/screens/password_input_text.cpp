#include "modules/authentication/screens/password_input_text.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/controllers/common_controller.h"
#include "platform/registry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
CommonController* commonController() {
    auto& registry = Registry::instance();
    return registry.isRegistered<CommonController>() ? registry.find<CommonController>() : nullptr;
}

// Runs fn on a left click of the watched widget.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            fn_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fn_;
};
} // namespace

bool PasswordInputText::obscured() {
    CommonController* c = commonController();
    return c ? c->obscurePassword : true;
}

void PasswordInputText::flip() {
    if (CommonController* c = commonController()) {
        c->obscurePassword = !c->obscurePassword;
        c->update({QStringLiteral("secure")});
    }
}

PasswordInputText::PasswordInputText(TextHolder* text, const QString& hint, const Params& params, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    eye_ = new IconView(QStringLiteral("eye"), 20, AppColors::muted());
    eye_->setObjectName(QStringLiteral("passwordEye"));
    eye_->setCursor(Qt::PointingHandCursor);
    eye_->installEventFilter(new ClickFilter(eye_, [] { flip(); }));
    InputText::Params p;
    p.suffixComponent = eye_;
    p.prefixIcon = QStringLiteral("lock");
    p.height = 55;
    p.controller = text;
    p.maxLength = 40;
    p.color = AppColors::white();
    p.inputFormatters = params.inputFormatters;
    p.action = EnterAction::Done;
    input_ = new InputText(hint, p, this);
    layout->addWidget(input_);
    setMaximumWidth(380);
    // The lock stands at the start and the eye at the end of the reading
    // direction, and what is typed starts where the hint does, as in every
    // other field.
    if (QLineEdit* line = lineEdit()) {
        if (params.onSubmit) connect(line, &QLineEdit::returnPressed, this, params.onSubmit);
    }
    // A newly shown field always starts hidden.
    if (CommonController* c = commonController()) {
        c->obscurePassword = true;
        c->update({QStringLiteral("secure")});
        onUpdate(c, {QStringLiteral("secure")}, this, [this] { applyObscure(); });
    }
    applyObscure();
}

QLineEdit* PasswordInputText::lineEdit() const { return input_->lineEdit(); }

void PasswordInputText::applyObscure() {
    const bool hidden = obscured();
    if (QLineEdit* line = lineEdit()) line->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // An open eye while hidden, a crossed-out eye while shown.
    eye_->setPixmap(AppIcons::icon(hidden ? QStringLiteral("eye") : QStringLiteral("eye_off"), 20, AppColors::muted()));
}

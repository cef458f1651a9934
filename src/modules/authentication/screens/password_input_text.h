#pragma once

#include "common/components/common_input_field.h"

#include <QWidget>
#include <functional>

class IconView;

// The password field: a white rounded box with a lock icon and an eye. What
// is typed stays hidden while the shared flag obscurePassword of the common
// controller is set; each new field sets it again, and a tap on any eye
// flips it for every password field on screen. One line, at most 40
// characters; the icons follow the reading direction like any field's.
class PasswordInputText : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QList<InputFormatter> inputFormatters{};
        std::function<void()> onSubmit{};
    };
    PasswordInputText(TextHolder* text, const QString& hint, const Params& params, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const;
    IconView* eye() const { return eye_; }
    InputText* input() const { return input_; }

    // The shared flag (true when no common controller is registered).
    static bool obscured();
    static void flip();

private:
    void applyObscure();

    InputText* input_ = nullptr;
    IconView* eye_ = nullptr;
};

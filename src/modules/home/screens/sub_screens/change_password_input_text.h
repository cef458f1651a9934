#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class InputText;
class QLineEdit;
class TextHolder;
class QLabel;

// The password field of the change-password dialog and of the transaction
// password prompts: always laid out left to right, as wide as the window but
// at most 380, a lock before the text and the given eye glyph at its end (a
// tap runs onEyeTap), one line of at most 40 characters (more is refused),
// shown as dots while hidden, the done action on Enter.
class ChangePasswordInputText : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 380;
    static constexpr int kMaxLength = 40;
    struct Params {
        QColor fillColor = Qt::white;
        TextHolder* controller = nullptr;
        bool hidden = true;
        std::function<void()> onEyeTap{};
        QString eyeIcon = QStringLiteral("eye");
        QString hint{};
        std::optional<QColor> textColor{};
    };
    explicit ChangePasswordInputText(const Params& params, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const;
    InputText* input() const { return input_; }
    QLabel* eye() const { return eye_; }

private:
    InputText* input_ = nullptr;
    QLabel* eye_ = nullptr;
};

#pragma once

#include "common/components/box_view.h"

#include <QObject>
#include <QRegularExpression>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

// The text an input field shows and edits, owned by the screen that passes it.
class TextHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString text() const { return text_; }
    void setText(const QString& text) {
        if (text == text_) return;
        text_ = text;
        emit textChanged(text_);
    }
    void clear() { setText({}); }
signals:
    void textChanged(const QString& text);

private:
    QString text_;
};

// A filter over typing: given the text before and the text the cashier made,
// answers the text to keep (the old one refuses the change).
using InputFormatter = std::function<QString(const QString& oldValue, const QString& newValue)>;
namespace InputFormatters {
InputFormatter digitsOnly();
// Accepts a change only when the whole new text matches pattern.
InputFormatter allow(const QRegularExpression& pattern);
} // namespace InputFormatters

enum class InputKind { Text, Number, Decimal, Phone, Email, Multiline };
enum class EnterAction { Next, Done };

// Size bounds of a box.
struct SizeBounds {
    int minWidth = 50;
    int maxWidth = 380;
    int minHeight = 30;
    int maxHeight = 50;
};

// A whole box look that replaces an input box's fill, corners and shadow.
struct BoxDecoration {
    QColor color = Qt::white;
    CornerRadii radii;
    QColor borderColor = Qt::transparent;
    int borderWidth = 0;
    ShadowList shadows;
};

// The one soft shadow under an input box.
const ShadowList& inputShadow();

// The common input field: a rounded, shadowed box around a text field
// without a border, with an icon at its start (or a spacer in phone mode)
// and an optional view at its end; start and end follow the layout direction,
// and typed text starts where the hint does. Width held between 50 and 380
// (a narrower slot narrows it), height between 30 and 50; at most maxLength
// characters, refused without a message.
class InputText : public BoxView {
    Q_OBJECT
public:
    struct Params {
        QWidget* suffixComponent = nullptr;
        QString prefixIcon{};
        std::function<void(const QString&)> onChangeFunction{};
        std::optional<int> width{}; // none: the window's width
        int height = 55;
        bool isPhone = false;
        bool enabled = true;
        TextHolder* controller = nullptr;
        int maxLength = 40;
        int maxLine = 1;
        std::optional<QColor> color{};     // none: the card colour
        std::optional<QColor> textColor{}; // none: the primary body-medium colour
        Spacing margin = {0, 10, 0, 0};
        QList<InputFormatter> inputFormatters{};
        InputKind keyboardType = InputKind::Text;
        EnterAction action = EnterAction::Next;
    };
    static constexpr SizeBounds kBounds{};

    explicit InputText(const QString& hint);
    InputText(const QString& hint, const Params& params, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString hint() const { return hint_; }
    // The editor: a line edit for one line, a plain-text edit for more.
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return multi_; }
    QWidget* editor() const;
    QWidget* prefix() const { return prefix_; }
    int maxLength() const { return maxLength_; }
    // Enter in the field runs submit (what the field's button does) in place
    // of the field's own Enter action; an empty function restores that action.
    void setOnSubmit(std::function<void()> submit) { onSubmit_ = std::move(submit); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    friend class InputTextNoIcon;
    InputText(QWidget* parent);
    void setBoxWidthBounds(int width, int minWidth, int height);
    void buildEditor(int maxLine, int maxLength, InputKind kind, EnterAction action, bool enabled);
    void bind(TextHolder* holder, std::function<void(const QString&)> onChange, QList<InputFormatter> formatters);

    QString hint_;
    int preferredWidth_ = 0;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    QWidget* prefix_ = nullptr;
    TextHolder* ownHolder_ = nullptr;
    int maxLength_ = 40;
    QString lastText_;
    std::function<void()> onSubmit_;
};

// The field without an icon: one line, centred in a white box of radius 8,
// Enter moves to the next field; a decoration replaces the box look.
class InputTextNoIcon : public InputText {
    Q_OBJECT
public:
    struct Params {
        std::function<void(const QString&)> onChangeFunction{};
        std::optional<int> width{};
        int height = 40;
        int radius = 8;
        TextHolder* controller = nullptr;
        int maxLength = 40;
        QColor color = Qt::white;
        QColor textColor = Qt::black;
        Spacing margin{};
        Spacing padding = Spacing::h(10);
        QList<InputFormatter> inputFormatters{};
        InputKind keyboardType = InputKind::Text;
        SizeBounds constraints{};
        std::optional<BoxDecoration> decoration{};
        bool autofocus = false;
    };
    explicit InputTextNoIcon(const QString& hint);
    InputTextNoIcon(const QString& hint, const Params& params, QWidget* parent = nullptr);
};

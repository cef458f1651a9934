#include "common/components/common_input_field.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/text_view.h"
#include "common/components/texts.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace InputFormatters {
InputFormatter digitsOnly() {
    return [](const QString& oldValue, const QString& newValue) {
        for (QChar c : newValue) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return oldValue;
        }
        return newValue;
    };
}
InputFormatter allow(const QRegularExpression& pattern) {
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern.pattern()), pattern.patternOptions());
    return [whole](const QString& oldValue, const QString& newValue) {
        return whole.match(newValue).hasMatch() ? newValue : oldValue;
    };
}
} // namespace InputFormatters

const ShadowList& inputShadow() {
    static const ShadowList shadows{{QColor::fromRgba(0x1F000000), QPointF(1, 1), 8, 0}};
    return shadows;
}

namespace {
void moveFocusForward(QWidget* from) {
    QWidget* next = from->nextInFocusChain();
    while (next && next != from) {
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
        next = next->nextInFocusChain();
    }
}

Qt::InputMethodHints hintsFor(InputKind kind) {
    switch (kind) {
    case InputKind::Number: return Qt::ImhDigitsOnly;
    case InputKind::Decimal: return Qt::ImhFormattedNumbersOnly;
    case InputKind::Phone: return Qt::ImhDialableCharactersOnly;
    case InputKind::Email: return Qt::ImhEmailCharactersOnly;
    case InputKind::Multiline:
    case InputKind::Text: break;
    }
    return Qt::ImhNone;
}

void styleEditor(QWidget* editor, const ThemeTextStyle& text, const ThemeTextStyle& hint) {
    editor->setFont(fontForStyle(text));
    QPalette pal = editor->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, text.color);
        pal.setColor(group, QPalette::PlaceholderText, hint.color);
        pal.setColor(group, QPalette::Base, Qt::transparent);
    }
    editor->setPalette(pal);
    editor->setAutoFillBackground(false);
}

// A one-line editor whose typed text starts where its hint does: at the start
// of the layout's reading direction, whatever the script of the text. (Left to
// itself a line edit aligns each text by its own direction, so Latin typed in
// an Arabic field would sit at the far end from the Arabic hint.)
//
// It draws its hint itself, a few pixels in from the start: the line edit's
// own hint starts right under the cursor of an empty focused field, which in
// Arabic hides the first letter ("بحث" read as "حث"). The hint's colour is
// the palette's placeholder colour, whoever sets it; the line edit's own
// drawing of it is made transparent.
class FieldLineEdit : public QLineEdit {
public:
    explicit FieldLineEdit(QWidget* parent) : QLineEdit(parent) {
        alignToStart();
        takeHintColour();
    }

protected:
    void changeEvent(QEvent* e) override {
        QLineEdit::changeEvent(e);
        // Only a start alignment follows the direction; a caller's own stays.
        if (e->type() == QEvent::LayoutDirectionChange && (alignment() & Qt::AlignAbsolute)) alignToStart();
        if (e->type() == QEvent::PaletteChange && !clearingHint_) takeHintColour();
    }

    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        const QString hint = placeholderText();
        if (hint.isEmpty() || !text().isEmpty() || hintColour_.alpha() == 0) return;
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        QRect box = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
        box.adjust(kLineMargin, 0, -kLineMargin, 0);
        const bool rightToLeft = hint.isRightToLeft();
        const Qt::Alignment shown = QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight,
                                                            alignment());
        // Clear of the cursor, which sits at the start edge of an empty field.
        if (shown & Qt::AlignRight) box.adjust(0, 0, -kCursorGap, 0);
        else if (shown & Qt::AlignLeft) box.adjust(kCursorGap, 0, 0, 0);
        QPainter painter(this);
        painter.setPen(hintColour_);
        painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(box, int((shown & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                         fontMetrics().elidedText(hint, Qt::ElideRight, box.width()));
    }

private:
    static constexpr int kLineMargin = 2; // the line edit's own inset of its text
    static constexpr int kCursorGap = 4;

    void alignToStart() {
        const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        setAlignment(Qt::AlignAbsolute | start | Qt::AlignVCenter);
    }
    // Keeps the palette's placeholder colour for the hint and makes the line
    // edit's own hint transparent.
    void takeHintColour() {
        QPalette pal = palette();
        const QColor colour = pal.color(QPalette::Active, QPalette::PlaceholderText);
        if (colour.alpha() == 0) return;
        hintColour_ = colour;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, QPalette::PlaceholderText, Qt::transparent);
        clearingHint_ = true;
        setPalette(pal);
        clearingHint_ = false;
        update();
    }

    QColor hintColour_;
    bool clearingHint_ = false;
};

// Enter in a several-line editor performs the field's action.
class MultiLineEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onEnter && !(e->modifiers() & Qt::ShiftModifier)) {
            onEnter();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
};
} // namespace

InputText::InputText(QWidget* parent) : BoxView(parent) {}
InputText::InputText(const QString& hint) : InputText(hint, Params{}) {}
InputTextNoIcon::InputTextNoIcon(const QString& hint) : InputTextNoIcon(hint, Params{}) {}

InputText::InputText(const QString& hint, const Params& p, QWidget* parent) : BoxView(parent), hint_(hint) {
    const int w = std::clamp(p.width.value_or(ViewMetrics::windowWidth()), kBounds.minWidth, kBounds.maxWidth);
    const int h = std::clamp(p.height, kBounds.minHeight, kBounds.maxHeight);
    setMargin(p.margin);
    setBoxWidthBounds(w, kBounds.minWidth, h);
    setRadius(10);
    setShadows(inputShadow());
    if (p.color) setFill(*p.color);
    else setFill(ThemeColor::Card);

    auto* row = bodyLayout();
    if (p.isPhone) {
        prefix_ = new QWidget(body());
        prefix_->setFixedWidth(10);
        row->addWidget(prefix_);
    } else {
        // The icon with 10 on both of its sides; the place stays when there is none.
        prefix_ = new QWidget(body());
        prefix_->setFixedWidth(40);
        auto* iconRow = new QHBoxLayout(prefix_);
        iconRow->setContentsMargins(10, 0, 10, 0);
        if (!p.prefixIcon.isEmpty()) iconRow->addWidget(new IconView(p.prefixIcon, 20, AppColors::muted(), prefix_));
        row->addWidget(prefix_);
    }
    buildEditor(p.maxLine, p.maxLength, p.isPhone ? InputKind::Number : p.keyboardType, p.action, p.enabled);
    row->addWidget(editor(), 1);
    if (p.suffixComponent) {
        p.suffixComponent->setParent(body());
        row->addWidget(p.suffixComponent);
    }
    const QColor textColor = p.textColor.value_or(primaryBodyMedium(AppTheme::instance().current()).color);
    auto restyle = [this, textColor, custom = p.textColor.has_value()] {
        ThemeTextStyle text = primaryBodyMedium(AppTheme::instance().current());
        if (custom) text.color = textColor;
        ThemeTextStyle hintStyle = primaryBodyMedium(AppTheme::instance().current());
        hintStyle.color = AppColors::muted();
        styleEditor(editor(), text, hintStyle);
    };
    restyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, restyle);
    bind(p.controller, p.onChangeFunction, p.inputFormatters);
}

void InputText::setBoxWidthBounds(int width, int minWidth, int height) {
    // The box's width is what it asks for, never more; in a narrower slot it
    // gives way (down to its least width), as a sized box does in a narrow
    // column, so a phone-wide window never cuts a field off.
    preferredWidth_ = width;
    setBoxSize(-1, height);
    const Spacing m = margin();
    setMinimumWidth(minWidth + m.left + m.right);
    setMaximumWidth(width + m.left + m.right);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(width + m.left + m.right, height + m.top + m.bottom);
}

QSize InputText::sizeHint() const {
    const Spacing m = margin();
    return {preferredWidth_ + m.left + m.right, BoxView::sizeHint().height()};
}

QSize InputText::minimumSizeHint() const {
    return {minimumWidth(), BoxView::minimumSizeHint().height()};
}

QWidget* InputText::editor() const { return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_); }

void InputText::buildEditor(int maxLine, int maxLength, InputKind kind, EnterAction action, bool enabled) {
    maxLength_ = maxLength;
    auto finish = [this, action] {
        if (onSubmit_) {
            onSubmit_();
            return;
        }
        if (action == EnterAction::Next) moveFocusForward(editor());
        else editor()->clearFocus();
    };
    if (maxLine <= 1) {
        line_ = new FieldLineEdit(body());
        line_->setFrame(false);
        line_->setMaxLength(maxLength);
        line_->setPlaceholderText(hint_);
        line_->setInputMethodHints(hintsFor(kind));
        line_->setReadOnly(!enabled);
        connect(line_, &QLineEdit::returnPressed, this, finish);
    } else {
        auto* edit = new MultiLineEdit(body());
        edit->setFrameShape(QFrame::NoFrame);
        edit->setPlaceholderText(hint_);
        edit->setInputMethodHints(hintsFor(kind));
        edit->setReadOnly(!enabled);
        edit->onEnter = finish;
        const int lineH = QFontMetrics(edit->font()).lineSpacing();
        edit->setMaximumHeight(lineH * maxLine + 8);
        multi_ = edit;
    }
    if (!enabled) editor()->setFocusPolicy(Qt::NoFocus);
}

QString InputText::text() const { return line_ ? line_->text() : multi_->toPlainText(); }

void InputText::setText(const QString& text) {
    const QString capped = text.left(maxLength_);
    if (line_) line_->setText(capped);
    else multi_->setPlainText(capped);
    // A text set by the program is what a refused keystroke falls back to.
    lastText_ = this->text();
}

void InputText::bind(TextHolder* holder, std::function<void(const QString&)> onChange, QList<InputFormatter> formatters) {
    if (!holder) holder = ownHolder_ = new TextHolder(this);
    setText(holder->text());
    lastText_ = text();
    QPointer<TextHolder> guard(holder);
    auto edited = [this, guard, onChange, formatters] {
        QString now = text();
        if (now.size() > maxLength_) now = now.left(maxLength_);
        QString kept = now;
        for (const auto& f : formatters) kept = f(lastText_, kept);
        if (kept != text()) {
            // Refused or rewritten: put the kept text back, cursor at its end.
            QSignalBlocker block(editor());
            setText(kept);
            if (line_) line_->setCursorPosition(kept.size());
            else multi_->moveCursor(QTextCursor::End);
        }
        if (kept == lastText_) return;
        lastText_ = kept;
        if (guard) guard->setText(kept);
        if (onChange) onChange(kept);
    };
    if (line_) connect(line_, &QLineEdit::textEdited, this, edited);
    else connect(multi_, &QPlainTextEdit::textChanged, this, edited);
    connect(holder, &TextHolder::textChanged, this, [this](const QString& t) {
        if (t == text()) return;
        QSignalBlocker block(editor());
        setText(t);
        lastText_ = text();
    });
}

InputTextNoIcon::InputTextNoIcon(const QString& hint, const Params& p, QWidget* parent) : InputText(parent) {
    hint_ = hint;
    const int w = std::clamp(p.width.value_or(ViewMetrics::windowWidth()), p.constraints.minWidth, p.constraints.maxWidth);
    const int h = std::clamp(p.height, p.constraints.minHeight, p.constraints.maxHeight);
    setMargin(p.margin);
    setBoxWidthBounds(w, p.constraints.minWidth, h);
    setPadding(p.padding);
    if (p.decoration) {
        setFill(p.decoration->color);
        setRadii(p.decoration->radii);
        setBorder(p.decoration->borderColor, p.decoration->borderWidth);
        setShadows(p.decoration->shadows);
    } else {
        setFill(p.color);
        setRadius(p.radius);
        setShadows(inputShadow());
    }
    buildEditor(1, p.maxLength, p.keyboardType, EnterAction::Next, true);
    bodyLayout()->addWidget(editor(), 1, Qt::AlignVCenter);
    auto restyle = [this, textColor = p.textColor] {
        ThemeTextStyle text = primaryLabelMedium(AppTheme::instance().current());
        text.color = textColor;
        ThemeTextStyle hintStyle = primaryLabelLarge(AppTheme::instance().current());
        hintStyle.color = AppColors::muted();
        styleEditor(editor(), text, hintStyle);
    };
    restyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, restyle);
    bind(p.controller, p.onChangeFunction, p.inputFormatters);
    if (p.autofocus) {
        QPointer<QWidget> field(editor());
        QTimer::singleShot(0, this, [field] {
            if (field) field->setFocus(Qt::OtherFocusReason);
        });
    }
}

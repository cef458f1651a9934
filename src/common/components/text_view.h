#pragma once

#include "common/components/view_metrics.h"
#include "utils/theme_settings/themes.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

// A text as a text view draws it at a width: each paragraph wrapped at word
// boundaries (or anywhere, for a word wider than the width), on at most
// maxLines lines (0: no limit). When more remains after the last allowed
// line, that line holds the rest (the later paragraphs joined by spaces) cut
// with an ellipsis to the width, or with elide unset the line as wrapped.
// widths holds each line's advance without its surrounding spaces; cut tells
// whether an ellipsis ends the text.
struct WrappedText {
    QStringList lines;
    QList<qreal> widths;
    bool cut = false;
};
WrappedText wrapText(const QString& text, const QFont& font, qreal width, Qt::LayoutDirection direction,
                     int maxLines, bool elide = true);

// The text widget under every text view of the common kit: a text in one font
// and colour, on at most maxLines lines (0: no limit), cut with an ellipsis at
// the end of the last allowed line when elide is set. It follows the reading
// direction around it, and re-reads its style when the theme changes.
class TextView : public QWidget {
    Q_OBJECT
public:
    using StyleSource = std::function<ThemeTextStyle(const ThemeData&)>;

    explicit TextView(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setStyleSource(StyleSource source);
    // A font family (with its substitutes) in place of the default one.
    void setFamily(const QString& family);
    void setMaxLines(int lines);
    int maxLines() const { return maxLines_; }
    void setElide(bool elide);
    bool elides() const { return elide_; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }
    void setSpacing(const Spacing& spacing);

    ThemeTextStyle style() const { return style_; }
    QColor color() const { return style_.color; }
    QFont textFont() const { return font(); }
    // The lines the text takes at the current width (after the line limit),
    // and whether the shown text ends with an ellipsis.
    int shownLines() const;
    bool isCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    WrappedText layOut(qreal width) const;
    // The height of one line of this text, with the fallback fonts its
    // script needs (Arabic reaches lower than Latin).
    qreal lineHeight() const;
    qreal measureLineHeight() const;
    void applyStyle();
    // Forgets the measures kept for the text as it was.
    void forgetLayout();

    QString text_;
    QString family_;
    StyleSource source_;
    ThemeTextStyle style_;
    int maxLines_ = 0;
    bool elide_ = true;
    Qt::Alignment alignment_ = Qt::AlignLeading | Qt::AlignVCenter;
    Spacing spacing_;
    // The measures a layout asks for again and again (the height at a width,
    // for each box around it, then the paint at the width it gave): the text
    // is shaped once per width, not at each question. Two widths are kept,
    // the one asked last and the one before, since layouts try a width and
    // then give another.
    struct LaidOut {
        qreal width = -1;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        WrappedText text;
    };
    mutable std::array<LaidOut, 2> laidOut_;
    mutable int nextLaidOut_ = 0;
    mutable qreal lineHeight_ = -1;
};

// A font for a theme text style: its size in logical pixels and its weight.
QFont fontForStyle(const ThemeTextStyle& style, const QString& family = {});

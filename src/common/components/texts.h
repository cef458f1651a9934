#pragma once

#include "common/components/text_view.h"

#include <optional>

// Text styles of the primary text theme that the themes leave at the
// toolkit's defaults; black on the light theme's white primary colour, white
// on the dark one.
ThemeTextStyle primaryBodyMedium(const ThemeData& theme);
ThemeTextStyle primaryLabelMedium(const ThemeData& theme);
ThemeTextStyle primaryLabelLarge(const ThemeData& theme);

// The text most screens use. Its style: display large; in color when only a
// colour is given; body large at fontSize when only a size is given; display
// large in color at fontSize when both are.
class BodyText : public TextView {
    Q_OBJECT
public:
    struct Params {
        QString text{};
        int padding = 0;
        TextAlign textAlign = TextAlign::Start;
        std::optional<QColor> color{};
        std::optional<int> maxLine{};
        std::optional<int> fontSize{};
    };
    explicit BodyText(const Params& params, QWidget* parent = nullptr);
    static ThemeTextStyle styleFor(const ThemeData& theme, std::optional<QColor> color, std::optional<int> fontSize);
};

// Body medium, colour and size applied where given; no line limit, no ellipsis.
class TitleText : public TextView {
    Q_OBJECT
public:
    struct Params {
        QString text{};
        int padding = 0;
        TextAlign textAlign = TextAlign::Start;
        std::optional<QColor> color{};
        std::optional<int> fontSize{};
    };
    explicit TitleText(const Params& params, QWidget* parent = nullptr);
};

// Body medium in color; no spacing; cut with an ellipsis.
class SubTitleText : public TextView {
    Q_OBJECT
public:
    struct Params {
        QString text{};
        TextAlign textAlign = TextAlign::Start;
        std::optional<QColor> color{};
        std::optional<int> maxLine{};
    };
    explicit SubTitleText(const Params& params, QWidget* parent = nullptr);
};

// Always centred; body medium in color; no line limit, no ellipsis.
class DescriptionText : public TextView {
    Q_OBJECT
public:
    struct Params {
        QString text{};
        int padding = 0;
        std::optional<QColor> color{};
    };
    explicit DescriptionText(const Params& params, QWidget* parent = nullptr);
};

// Body medium in color; no spacing; never cut with an ellipsis.
class BodyDescriptionText : public TextView {
    Q_OBJECT
public:
    struct Params {
        QString text{};
        TextAlign textAlign = TextAlign::Start;
        std::optional<QColor> color{};
        std::optional<int> maxLine{};
    };
    explicit BodyDescriptionText(const Params& params, QWidget* parent = nullptr);
};

// Body medium with spacing on four sides, cut with an ellipsis. A given font
// size wins over a given colour: the text then keeps body medium's own colour.
class BodyTextWithPadding : public TextView {
    Q_OBJECT
public:
    struct Params {
        QString text{};
        Spacing padding{};
        std::optional<QColor> color{};
        int maxLine = 1;
        std::optional<int> fontSize{};
    };
    explicit BodyTextWithPadding(const Params& params, QWidget* parent = nullptr);
    static ThemeTextStyle styleFor(const ThemeData& theme, std::optional<QColor> color, std::optional<int> fontSize);
};

// Not a theme style: "Poppins" at weight 400, never cut.
class TextBns : public TextView {
    Q_OBJECT
public:
    struct Params {
        QString text{};
        int fontSize = 14;
        std::optional<QColor> color{}; // none: slate 0xFF31424A
    };
    explicit TextBns(const Params& params, QWidget* parent = nullptr);
};

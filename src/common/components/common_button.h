#pragma once

#include "common/components/box_view.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class ActivityIndicator;
class TextView;

using Callback = std::function<void()>;

// The button most screens use: a raised box of a given height, as wide as its
// label and padding (or its slot), the label centred; the ripple follows the
// corners.
class SecondaryButton : public BoxView {
    Q_OBJECT
public:
    struct Params {
        int height = 40;
        int radius = 8;
        QString text{};
        Spacing padding{};
        Spacing margin{};
        std::optional<QColor> color{};     // none: the canvas colour
        std::optional<QColor> textColor{}; // none: the display-large colour
        Callback onClick{};
    };
    explicit SecondaryButton(const Params& params, QWidget* parent = nullptr);
    TextView* label() const { return label_; }

private:
    TextView* label_;
};

// The main action: its width held between 100 and 380 (the window's width
// when none is given), no spacing, a plain centred label in the themes'
// body-large style (13, weight 500), white unless told otherwise.
class PrimaryButton : public BoxView {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 100;
    static constexpr int kMaxWidth = 380;
    struct Params {
        int height = 45;
        int radius = 8;
        std::optional<int> width{};
        QString text{};
        QColor color{};
        std::optional<QColor> textColor{};
        Callback onClick{};
    };
    explicit PrimaryButton(const Params& params, QWidget* parent = nullptr);
    static int widthFor(std::optional<int> width);
    TextView* label() const { return label_; }
    // Asks for its held width; a narrower slot still narrows it.
    QSize sizeHint() const override { return {width_, BoxView::sizeHint().height()}; }

private:
    TextView* label_;
    int width_;
};

// Stands in for a PrimaryButton while a request runs: the same box, the
// window's width held between 200 and 380, an activity indicator, no action.
class PrimaryLoadingButton : public BoxView {
    Q_OBJECT
public:
    struct Params {
        int height = 45;
        int radius = 8;
        QColor color{};
    };
    explicit PrimaryLoadingButton(const Params& params, QWidget* parent = nullptr);
    static int widthFor(int windowWidth);
    ActivityIndicator* indicator() const { return indicator_; }
    QSize sizeHint() const override { return {width_, BoxView::sizeHint().height()}; }

private:
    ActivityIndicator* indicator_;
    int width_;
};

// Stands in for a secondary button while a request runs: corner radius 8,
// an activity indicator, no action.
class SecondaryLoadingButton : public BoxView {
    Q_OBJECT
public:
    struct Params {
        int height = 40;
        std::optional<int> width{}; // none: the window's width, not held
        std::optional<QColor> color{};
        Spacing margin{};
    };
    explicit SecondaryLoadingButton(const Params& params, QWidget* parent = nullptr);
};

// A filled button whose label may take several lines (maxLine) at a font
// size; the ripple fills the rectangle.
class SecondaryColoredButton : public BoxView {
    Q_OBJECT
public:
    struct Params {
        int height = 40;
        int radius = 8;
        std::optional<int> fontSize{};
        QString text{};
        std::optional<int> maxLine{};
        Spacing padding{};
        Spacing margin{};
        QColor color{};
        std::optional<QColor> textColor{}; // none: white
        Callback onClick{};
    };
    explicit SecondaryColoredButton(const Params& params, QWidget* parent = nullptr);
    TextView* label() const { return label_; }

private:
    TextView* label_;
};

// The search button: 90 wide, corner radius 8, orange, a white magnifier and label.
class IconButtonc : public BoxView {
    Q_OBJECT
public:
    struct Params {
        int height = 40;
        QString text{};
        Callback onClick{};
    };
    explicit IconButtonc(const Params& params, QWidget* parent = nullptr);
};

// 40 high, corner radius 8: a tinted picture (25 by 30), a gap of 10 and the label.
class ImageIconButtonc : public BoxView {
    Q_OBJECT
public:
    struct Params {
        int width = 120;
        QString text{};
        QString imagePath{};
        std::optional<ShadowList> shadow{}; // none: the raised shadow
        std::optional<QColor> color{};      // none: the canvas colour
        std::optional<QColor> textColor{};
        std::optional<QColor> iconColor{}; // none: the theme's icon colour
        Callback onClick{};
    };
    explicit ImageIconButtonc(const Params& params, QWidget* parent = nullptr);
};

// Corner radius 8 and a border of 2 (transparent unless given): an icon or a
// picture, a space, the label and an optional trailing icon with its own action.
class ImageIconButtonExpanded : public BoxView {
    Q_OBJECT
public:
    struct Params {
        Spacing padding{};
        Spacing margin = Spacing::all(1);
        int space = 10;
        int height = 40;
        QString text{};
        QString imagePath{};
        int imageHeight = 20;
        std::optional<int> iconSize{};
        int imageWidth = 20;
        bool isIcon = false;
        QString icon{};
        QString trailingIcon{};
        std::optional<QColor> color{};
        std::optional<QColor> borderColor{};
        std::optional<QColor> textColor{};
        std::optional<QColor> iconColor{};
        Callback onClick{};
        Callback onTrailingClick{};
    };
    explicit ImageIconButtonExpanded(const Params& params, QWidget* parent = nullptr);
    QWidget* trailing() const { return trailing_; }

private:
    QWidget* trailing_ = nullptr;
};

// The vertical member: the icon or picture over the label, border of 2.
class ImageIconButtonVertical : public BoxView {
    Q_OBJECT
public:
    struct Params {
        int height = 70;
        int width = 90;
        QString text{};
        QString imagePath{};
        int imageHeight = 24;
        std::optional<int> iconSize{};
        int imageWidth = 24;
        bool isIcon = false;
        QString icon{};
        std::optional<ShadowList> shadow{};
        std::optional<QColor> color{};
        std::optional<QColor> borderColor{};
        std::optional<QColor> textColor{};
        std::optional<QColor> iconColor{};
        Callback onClick{};
        // The label's size (the theme's otherwise) and its most lines: a
        // narrow button lets a long label take a second line, never cut.
        std::optional<int> fontSize{};
        int maxLines = 1;
    };
    explicit ImageIconButtonVertical(const Params& params, QWidget* parent = nullptr);
};

// A badge with the look of a button and no action.
class ImageIconButtonWithBorderExpanded : public BoxView {
    Q_OBJECT
public:
    struct Params {
        QString text{};
        QString icon{};
        QColor color{};
    };
    explicit ImageIconButtonWithBorderExpanded(const Params& params, QWidget* parent = nullptr);
};

#pragma once

#include "common/components/box_view.h"

#include <optional>

// A rounded, raised box of a size that frames a child. With no height it is
// the window's height less 152; with no width it fills its slot.
class CardView : public BoxView {
    Q_OBJECT
public:
    static constexpr int kWindowHeightLess = 152;
    struct Params {
        Spacing margin{};
        Spacing padding{};
        std::optional<int> height{};
        qreal radius = 8;
        std::optional<int> width{}; // none: fills the slot
        std::optional<ShadowList> shadow{};
        QWidget* child = nullptr;
        std::optional<QColor> color{}; // none: the card colour
        bool clip = false;
        std::optional<CornerRadii> borderRadius{};
    };
    explicit CardView(const Params& params, QWidget* parent = nullptr);
    static int heightFor(std::optional<int> height);
    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};

// A card without a size of its own: it takes its slot's size within
// constraints, on the canvas colour, and never cuts its child.
class ExpandedCardView : public BoxView {
    Q_OBJECT
public:
    struct Constraints {
        int minWidth = 0;
        int maxWidth = QWIDGETSIZE_MAX;
        int minHeight = 0;
        int maxHeight = QWIDGETSIZE_MAX;
    };
    struct Border {
        QColor color{};
        int width = 1;
    };
    struct Params {
        Spacing margin{};
        Spacing padding{};
        std::optional<Constraints> constraints{};
        std::optional<int> height{};
        qreal radius = 8;
        std::optional<Border> border{};
        std::optional<ShadowList> shadow{};
        QWidget* child = nullptr;
        std::optional<QColor> color{}; // none: the canvas colour
    };
    explicit ExpandedCardView(const Params& params, QWidget* parent = nullptr);
};

// The frame of a drop-down selector: card colour, corner radius 5, raised,
// a margin of 10 below it.
class SpinnerCardView : public BoxView {
    Q_OBJECT
public:
    struct Params {
        Spacing padding{};
        std::optional<int> width{};
        QWidget* child = nullptr;
    };
    explicit SpinnerCardView(const Params& params, QWidget* parent = nullptr);
};

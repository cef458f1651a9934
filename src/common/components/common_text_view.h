#pragma once

#include "common/components/box_view.h"

#include <optional>

class TextView;

// A read-only text box of a size: raised, no margin, the text centred.
class SecondaryTextView : public BoxView {
    Q_OBJECT
public:
    struct Params {
        int height = 40;
        qreal radius = 8;
        int width = 120;
        QString text{};
        int maxLine = 1;
        Spacing padding{};
        TextAlign textAlign = TextAlign::Start;
        std::optional<QColor> color{}; // none: the card colour
        std::optional<QColor> textColor{};
    };
    explicit SecondaryTextView(const Params& params, QWidget* parent = nullptr);
    TextView* label() const { return label_; }

private:
    TextView* label_;
};

// A read-only text box that fills its slot: corner radius 8, one centred line.
class ExpandedTextView : public BoxView {
    Q_OBJECT
public:
    struct Params {
        Spacing padding{};
        Spacing margin{};
        QString text{};
        std::optional<ShadowList> shadow{};
        std::optional<QColor> color{}; // none: the card colour
        std::optional<QColor> textColor{};
    };
    explicit ExpandedTextView(const Params& params, QWidget* parent = nullptr);
    TextView* label() const { return label_; }

private:
    TextView* label_;
};

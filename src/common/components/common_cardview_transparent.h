#pragma once

#include "common/components/box_view.h"

#include <optional>

// A card surface with rounded corners holding a box with the same corners,
// inner spacing 10 and two shadows: a plain one in shadowColor, then a glow
// in glowColor with spread 1 and blur blurRadius.
class CardViewTransparent : public BoxView {
    Q_OBJECT
public:
    struct Params {
        std::optional<QColor> shadowColor{}; // none: 0xB14B4A4A
        std::optional<QColor> glowColor{};   // none: the card colour
        qreal radius = 5;
        qreal blurRadius = 8;
        QWidget* child = nullptr;
    };
    explicit CardViewTransparent(const Params& params, QWidget* parent = nullptr);
    static ShadowList shadowsFor(const QColor& shadowColor, const QColor& glowColor, qreal blurRadius);
};

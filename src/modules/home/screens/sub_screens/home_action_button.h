#pragma once

#include "common/components/box_shadow.h"
#include "common/components/box_view.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// One tile of the desktop menu: a card holding, centred, the picture above
// the label (at most two lines). A tap runs its callback.
class HomeAlertBodyItem : public BoxView {
    Q_OBJECT
public:
    static constexpr int kWidth = 112;
    static constexpr int kHeight = 80;

    struct Params {
        QString icon{};                      // glyph name
        QString label{};                     // translated label
        std::optional<QColor> labelColour{}; // none: the text style's colour
        std::optional<QColor> iconColour{};  // none: the menu's icon colour
        std::optional<ShadowList> shadows{}; // none: the card's shadow; empty: no shadow
        std::function<void()> onTap{};
    };
    explicit HomeAlertBodyItem(const Params& params, QWidget* parent = nullptr);

    // The bare card every kind of tile of the menu is built on.
    static BoxView* card(QWidget* parent = nullptr);
    static QColor defaultIconColour();
};

// The square menu button at the end of the top bar; a tap opens the menu.
class HomeActionButton : public BoxView {
    Q_OBJECT
public:
    static constexpr int kMenuWidth = 270;
    static constexpr int kMenuHeight = 660;

    explicit HomeActionButton(QWidget* parent = nullptr);

    // Opens the menu: top right in English, top left in Arabic, closed by a
    // tap outside it or on a part of it that takes no tap. Built anew at
    // each opening; answers its dialog page (null when no window shows
    // dialogs).
    static QPointer<QWidget> openMenu();
};

#pragma once

#include "common/components/box_view.h"

#include <QString>
#include <functional>

class TextView;

// One tile of the settings dialog: its picture (or glyph) above its label; a
// tap anywhere on it runs its callback.
class SettingsTile : public BoxView {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        std::function<void()> onTap{};
        QString icon{};    // a glyph name, shown when no picture is given
        QString picture{}; // an asset path
    };
    explicit SettingsTile(const Params& params, QWidget* parent = nullptr);
    TextView* label() const { return label_; }

private:
    TextView* label_ = nullptr;
};

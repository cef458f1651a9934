#pragma once

#include "common/components/box_view.h"

#include <QString>
#include <functional>

// A tick row: a 25 by 25 rounded box that shows a check mark in the theme's
// dark primary colour while selected, then the label on one line. A tap
// anywhere on the row runs onTap; the tile changes nothing itself.
class RadioButtonTile : public BoxView {
    Q_OBJECT
public:
    RadioButtonTile(bool selected, const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }

private:
    bool selected_;
};

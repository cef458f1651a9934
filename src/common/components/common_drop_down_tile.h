#pragma once

#include "common/components/common_card.h"

#include <QStringList>
#include <functional>

class QMenu;
class TextView;

// A small drop-down selector that always shows hint; choosing an item calls
// onChanged with it, and the screen passes the new choice as the next hint.
class DropDownTile : public CardView {
    Q_OBJECT
public:
    DropDownTile(const QString& hint, const QStringList& items, std::function<void(const QString&)> onChanged,
                 QWidget* parent = nullptr);
    TextView* hintView() const { return hint_; }
    // The menu of the items, in order; the tile opens it when tapped.
    QMenu* buildMenu();
    void choose(const QString& item);

private:
    QStringList items_;
    std::function<void(const QString&)> onChanged_;
    TextView* hint_;
};

#pragma once

#include "common/components/common_card.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class TextView;

// A small drop-down selector that always shows hint; choosing an item calls
// onChanged with it, and the screen passes the new choice as the next hint.
class DropDownTile : public CardView {
    Q_OBJECT
public:
    DropDownTile(const QString& hint, const QStringList& items, std::function<void(const QString&)> onChanged,
                 QWidget* parent = nullptr);
    ~DropDownTile() override;
    TextView* hintView() const { return hint_; }
    const QStringList& items() const { return items_; }
    // Opens the list of the items, in order, under the tile (over it where
    // the window leaves no room below), as the tile's tap does. The list is
    // drawn inside the tile's window, never as a window of its own: such a
    // window stands black on an X server without a compositor. A tap on an
    // item chooses it; a tap elsewhere or Escape closes the list. Answers the
    // list (null when the items are none).
    QWidget* openList();
    QWidget* openedList() const { return list_; }
    void choose(const QString& item);

private:
    QStringList items_;
    std::function<void(const QString&)> onChanged_;
    TextView* hint_;
    QPointer<QWidget> list_;
};

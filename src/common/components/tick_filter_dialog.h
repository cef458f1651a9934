#pragma once

#include "platform/controller.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// One choice of a tick filter dialog.
struct TickFilterTile {
    QString key;   // what the filter holds while the tile is ticked
    QString label; // translation key of its label
};

// The order types a merchant's business filters by, in the dialogs' order: a
// service business reads take-out, eat-in and delivery as its external,
// internal and reservation services and has no drive-thru; a retail store has
// only delivery and drive-thru.
QList<TickFilterTile> orderTypeFilterTiles(const QString& merchantType);

// What a tick filter dialog shows and does.
struct TickFilterDialog {
    QString objectName; // of the dialog's content
    // The parts are named namePrefix + "Title", namePrefix + "Close" and
    // namePrefix + "_" + key for a tile; the reset text resetName.
    QString namePrefix;
    QString resetName;
    QString resetLabel; // translation key of the reset text
    // The content is built again when source announces one of these tags.
    QPointer<Controller> source;
    QStringList rebuildTags;
    QList<TickFilterTile> tiles;
    std::function<QString()> current;                // the key in force, read at each build
    std::function<void(const QString& key)> choose;  // a tile's tap
    std::function<void()> reset;                     // the reset text's tap
    bool tapOutsideCloses = true;
    int width = 250;
    int height = 270;
};

// Opens the dialog and returns at once: at the trailing end the reset text,
// the title "order_type_label", a card of tick rows (the one whose key is
// current ticked), and "Close", which closes it. Answers the dialog's page,
// or null when no window shows dialogs.
QWidget* showTickFilterDialog(TickFilterDialog dialog);

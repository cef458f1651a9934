#pragma once

#include "common/screens/placeholder_screen.h"

// The tables grid of the eat-in order type; the tables screens fill it in.
class TableListComponent : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit TableListComponent(QWidget* parent = nullptr)
        : PlaceholderScreen(QStringLiteral("TableListComponent"), parent) {}
};

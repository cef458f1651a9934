#pragma once

#include "common/screens/placeholder_screen.h"

// The reservation strip shown in place of the order-type strip while a
// reservation is being made; the reservation subsystem fills it in.
class ReservationTypeView : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ReservationTypeView(QWidget* parent = nullptr)
        : PlaceholderScreen(QStringLiteral("ReservationTypeView"), parent) {}
};

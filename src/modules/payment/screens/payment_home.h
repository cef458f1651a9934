#pragma once

#include "common/screens/placeholder_screen.h"

// The desktop payment screen; the payment subsystem fills it in.
class PaymentHome : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit PaymentHome(QWidget* parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PaymentHome"), parent) {}
};

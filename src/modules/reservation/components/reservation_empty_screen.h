#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// The pending panel's place while a reservation's order is open: a button
// (the caller's text and action) at the start of the top line, then the
// reservation's customer name, mobile, start and end beside their labels.
// It shows the sales engine's selected reservation as it is when built.
class ReservationEmptyScreen : public QWidget {
    Q_OBJECT
public:
    ReservationEmptyScreen(const QString& buttonText, std::function<void()> onPressed, QWidget* parent = nullptr);
};

#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class RebuildRegion;

// The reservation form: the chosen time range, the order type (take out or
// eat in; external or internal service for a service merchant), the
// customer's name and mobile, the start and end day and time (whose chips
// open the reservation time dialog for today or a later day), and Next,
// which checks the entry and hands the reservation over to the sales
// screen. On the mobile layout a back button closes the sheet it lies in.
// Everything it shows and writes lives in the reservation controller and
// the sales engine's order request.
class ReservationRightView : public QWidget {
    Q_OBJECT
public:
    // onBack: what the mobile layout's back button does (none: close the top dialog).
    explicit ReservationRightView(QWidget* parent = nullptr, std::function<void()> onBack = {});

private:
    QWidget* buildForm();
    QWidget* buildOrderTypes();

    std::function<void()> onBack_;
};

// Opens the reservation time dialog: the start and end day and time, with a
// month calendar for each day and a time picker for each time, and OK.
void showAlertFn();

// Shows text in a plain red toast, white text, at the bottom of the window.
void showReservationPlainToast(const QString& text);

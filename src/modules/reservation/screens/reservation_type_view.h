#pragma once

#include <QWidget>

// The entry the order-type strip shows while the sale belongs to a
// reservation: the reservation button (it does nothing) and the start and
// end as chips, read from the reservation controller when built. The mobile
// layout stacks the two chips beside a vertical button.
class ReservationTypeView : public QWidget {
    Q_OBJECT
public:
    explicit ReservationTypeView(QWidget* parent = nullptr);
};

#pragma once

#include "utils/inline_optional.h"

#include <QPointer>
#include <QWidget>

class SecondaryButton;

// The confirmation before a reservation is cancelled: "alert_title_label",
// then "no_label" (closes the dialog) and "yes_label" (cancels the
// reservation, which reloads the day it starts on, then closes the dialog).
// A second "yes_label" while the cancel runs does nothing.
class CancelReservation : public QWidget {
    Q_OBJECT
public:
    // fromDateTime: the reservation's start as listed.
    CancelReservation(OptText reservationId, OptText fromDateTime, QWidget* parent = nullptr);
    // The dialog page that closes when the dialog is done.
    void setPage(QWidget* page) { page_ = page; }
    SecondaryButton* noButton() const { return no_; }
    SecondaryButton* yesButton() const { return yes_; }

private:
    void close();
    void confirm();

    OptText reservationId_;
    OptText fromDateTime_;
    QPointer<QWidget> page_;
    SecondaryButton* no_ = nullptr;
    SecondaryButton* yes_ = nullptr;
};

// Shows the confirmation as a dialog of the default size; nullptr when the
// run has no dialog host.
CancelReservation* showCancelReservation(OptText reservationId, OptText fromDateTime);

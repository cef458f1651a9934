#pragma once

#include <QWidget>

class ReceiveCashController;

// Pieces shared by the desktop and mobile receive-cash screens.
namespace receive_cash_form {
// "credit_terminal" over this terminal, "debit_terminal" over the chooser.
QWidget* terminals(ReceiveCashController* cash, bool desktop, QWidget* parent);
// The total line with the reset button ("total-amount", "reset-button").
QWidget* totalRow(ReceiveCashController* cash, QWidget* parent);
// The green request button; shown by the caller while the amount is above 0.
QWidget* requestButton(ReceiveCashController* cash, const QString& key, QWidget* parent);
} // namespace receive_cash_form

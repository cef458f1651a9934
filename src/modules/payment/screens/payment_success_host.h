#pragma once

class QWidget;

// Opens the success dialog of the payment just made, over parent's window.
void showPaymentSuccess(QWidget* parent);

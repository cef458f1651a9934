#include "modules/payment/screens/payment_success_host.h"

// The success dialog is not built yet: nothing is shown.
void showPaymentSuccess(QWidget*) {}

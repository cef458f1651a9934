#pragma once

#include <QPointer>
#include <QWidget>

class PaymentController;

// The loyalty customer dialog: search by mobile, add a new customer, spend
// the customer's points. Its form and buttons follow "payment-add-customer".
class AddCustomerAlert : public QWidget {
    Q_OBJECT
public:
    explicit AddCustomerAlert(PaymentController* payment, QWidget* parent = nullptr);
};

// Opens the dialog for a fresh search.
void addCustomerAlertTile(PaymentController* payment);

#pragma once

#include <QPointer>
#include <QWidget>

class PaymentController;

// The tile of the chosen payment kind under the payment's amounts. The tiles
// hold nothing: they read and change the payment controller.
QWidget* paymentTileFor(PaymentController* payment, QWidget* parent = nullptr);

// Notes and coins on a landscape window, one typed amount otherwise.
class CashTile : public QWidget {
    Q_OBJECT
public:
    explicit CashTile(PaymentController* payment, QWidget* parent = nullptr);
};

// The card brands, or the card prompt while the terminal waits for a card.
class PaymentBankView : public QWidget {
    Q_OBJECT
public:
    explicit PaymentBankView(PaymentController* payment, QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<PaymentController> payment_;
    QWidget* content_ = nullptr;
};

// The brands, and in a split the card parts with their amount field.
class BankTile : public QWidget {
    Q_OBJECT
public:
    explicit BankTile(PaymentController* payment, QWidget* parent = nullptr);
};

// The delivery company of a delivery order, else the credit customer search.
class CreditTile : public QWidget {
    Q_OBJECT
public:
    explicit CreditTile(PaymentController* payment, QWidget* parent = nullptr);
};

// A static placeholder for a wallet payment.
class WalletTile : public QWidget {
    Q_OBJECT
public:
    explicit WalletTile(QWidget* parent = nullptr);
};

#pragma once

#include <QPointer>
#include <QWidget>

class ReceiveCashController;

// The desktop receive-cash view, the home page's body for "RECEIVE-CASH":
// the request form beside the received and sent requests.
class ReceiveCash : public QWidget {
    Q_OBJECT
public:
    explicit ReceiveCash(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    QPointer<ReceiveCashController> cash_;
    bool loaded_ = false;
};

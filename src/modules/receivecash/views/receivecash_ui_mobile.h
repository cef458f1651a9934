#pragma once

#include "modules/terminal/models/terminal_records.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ReceiveCashController;
class QLineEdit;

// The mobile receive-cash page ("/receive-cash"): the form over the received
// and sent requests.
class ReceiveCashMobile : public QWidget {
    Q_OBJECT
public:
    explicit ReceiveCashMobile(QWidget* parent = nullptr);

    // Keeps of a typed text its leading part of the form "-?digits.digits".
    static QString acceptedAmountText(const QString& typed);

private:
    QWidget* buildPanel();
    QPointer<ReceiveCashController> cash_;
    QList<terminal_list_model::Data> terminals_;
    QString typed_;
};

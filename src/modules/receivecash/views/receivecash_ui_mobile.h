#pragma once

#include "modules/terminal/models/terminal_records.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ReceiveCashController;
class TextHolder;

// The mobile receive-cash page ("/receive-cash"): the form over the received
// and sent requests.
class ReceiveCashMobile : public QWidget {
    Q_OBJECT
public:
    explicit ReceiveCashMobile(QWidget* parent = nullptr);

private:
    QWidget* buildPanel();
    QPointer<ReceiveCashController> cash_;
    QList<terminal_list_model::Data> terminals_;
    // The amount as typed.
    TextHolder* typed_;
};

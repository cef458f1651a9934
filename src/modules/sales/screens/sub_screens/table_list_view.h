#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class SalesController;
struct TableListResponseModel;

// The branch's tables, one card per table: red while taken (fuel machines
// never are), a tap on a free table attaches the order being built to it, a
// tap on a taken one opens its orders and waiting queue in the pending panel.
class TableListComponent : public QWidget {
    Q_OBJECT
public:
    explicit TableListComponent(QWidget* parent = nullptr);

    // Taken: occupied (not for a fuel machine) or with customers waiting.
    static bool isTaken(const TableListResponseModel& table, const QString& merchantType);
    // The card is red: a taken table, never a fuel machine.
    static bool isRed(const TableListResponseModel& table, const QString& merchantType);
    // A tap on a table's card.
    static void tapTable(SalesController* sales, const TableListResponseModel& table);
    // The table becomes the order's table.
    static void attachTable(SalesController* sales, const TableListResponseModel& table);

private:
    QWidget* build();
    QPointer<SalesController> sales_;
};

// The pending panel's body in table orders mode: the table's open orders,
// then one card per waiting customer.
QWidget* tableOrdersGrid(SalesController* sales, bool storeOrFuel);
// A tap on the card at index of the table orders list.
void tapTableOrder(SalesController* sales, int index);
// The header's "reserve_table_label" link: only for a table that is not free,
// outside the invoice list; nullptr when it is not shown.
QWidget* reserveTableLink(SalesController* sales, QWidget* parent);

// The waiting customer's mobile: 7 to 10 digits, or a Saudi mobile number.
bool isValidQueueMobile(const QString& text);
// The reserve-table dialog's save: checks the name and mobile (a failed
// toast for the first fault, false), else stores them and adds the customer
// to the table's queue (true: the dialog closes).
bool saveQueueCustomer(SalesController* sales, const QString& name, const QString& mobile);
// Opens the reserve-table dialog for the order's table.
void openReserveTableDialog(SalesController* sales);
// The "Clear user" of a queue card at index: the confirmation dialog.
void openClearQueue(SalesController* sales, int index);

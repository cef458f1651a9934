#pragma once

#include "modules/sales/models/order_items.h"
#include "modules/self_order/models/self_order_model.h"
#include "platform/controller.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <qcorotask.h>

class AuthController;
class DioResult;

// The self-order inbox: the branch's pending self orders, the order picked
// on it with its lines, and the cashier's accept or reject. Other tills'
// decisions and new orders arrive on the notification socket. Every call
// and handler announces "self-order" (the list) and "cart-update" (the card).
class SelfOrderController : public Controller {
    Q_OBJECT
public:
    explicit SelfOrderController(QObject* parent = nullptr);

    // Clears the card, then empties the list each time the home page stops
    // showing the inbox.
    void onInit() override;
    // The inbox is no longer shown.
    void onClose() override;

    // A list, details or decision call is running.
    bool isLoading = false;
    // An accept or reject is running; a second one is ignored meanwhile.
    bool isStatusUpdating = false;
    // An order has been picked, so the card shows its content; never cleared.
    bool isOrderShown = false;
    // Set while the self-order popup is shown.
    bool isSelfOrderPopupOpen = false;
    // The picked order's reference, and its amount as text (the card's grand total).
    QString selectedOrderRefId;
    QString selectedOrderAmount = QStringLiteral("0");
    QPointer<AuthController> authController;
    // The inbox's search text and the orders it finds.
    QString searchController;
    QList<SelfOrderList> selfOrderList;
    QList<SelfOrderList> searchList;
    // The picked order's lines, from the details reply.
    QList<OrderItems> selectedOrderItems;

    // Loads the branch's waiting self orders: the reply replaces the list
    // whole, newest first (an order without a readable time last). A failure
    // keeps the list and shows the failed toast. Only the latest of loads
    // that overlap fills the list.
    virtual QCoro::Task<> getSelfOrdersList();
    // Picks an order of the list: its reference and amount go to the card,
    // its lines load, and the card is shown. An order without a reference,
    // or a pick while a call runs, picks nothing (false).
    bool pickOrder(const SelfOrderList& order);
    // Loads the picked order's lines onto the card and into its listed order.
    // A reply for an order that has left the list, or that another pick has
    // overtaken, is dropped.
    QCoro::Task<> selfOrderDetailsApi();
    // Accepts ("S") or rejects ("R") the picked order; once the backend
    // confirms, tells the other tills, drops the order and clears the card.
    // Ignored while a decision runs or when nothing is picked; a failure
    // shows the failed toast, sends nothing and leaves the order picked.
    QCoro::Task<> selfOrderStatusUpdate(QString status);
    // The inbox's search: keeps the text and lists in searchList the orders
    // whose reference contains it, whatever the case, in list order; an empty
    // text lists none. Announces "self-order".
    void searchSelfOrders(const QString& text);
    // What the inbox's grid shows: while a text is searched, its finds (none
    // when it finds nothing), else the whole list.
    const QList<SelfOrderList>& shownOrders() const;
    // Empties the card's lines and sets its amount to "0"; the pick stays.
    QCoro::Task<> clearItemsFromCart();
    // The time of an order's "yyyy-MM-dd HH:mm:ss" text as "HH:mm:ss"; "" when unreadable.
    static QString formatDate(const QString& dateTime);
    // A tile's item rows: name, unit (in the interface's language) and count
    // of at most the first two lines.
    struct TileLine {
        QString name;
        QString unit;
        QString count;
    };
    QList<TileLine> getpendingItems(const QList<OrderItems>& lines) const;

    // "SELF-ORDER": the announced order heads the list unless its reference
    // is listed already. Throws WireError for a message that cannot be read
    // whole; nothing changes then.
    virtual QCoro::Task<> updateSelfOrderDetailsFromSocketData(QString text);
    // "SELF-ORDER-STATUS-UPDATE" from another till: the decision's toast,
    // the order leaves the list and, when picked, the card is cleared. A
    // decision about an order neither listed nor picked changes nothing.
    // Throws WireError for a message that cannot be read whole.
    virtual QCoro::Task<> selfOrderUpdate(QString text);

private:
    AuthController* auth();
    void announce();
    void clearCard();
    void beginCall();
    void endCall();
    static bool succeeded(const DioResult& reply);
    static void reportFailure(const DioResult& reply, const char* what, bool unreadable = false);

    int runningCalls_ = 0;
    quint64 listLoads_ = 0;
    // A list load is running (the latest one ends its call).
    bool listRunning_ = false;
    quint64 detailsLoads_ = 0;
};

#pragma once

#include "common/models/api_response.h"
#include "modules/live_order/models/jahez_order_model.h"
#include "modules/live_order/models/live_pending_order_list_model.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "modules/reservation/models/reservation_list_model.h"
#include "modules/sales/models/order_details_lite.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
#include "modules/sales/models/order_items.h"
#include "platform/controller.h"
#include "utils/wire_json.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <qcorotask.h>

class DioResult;

// The live orders board: the day's counter orders sorted by delivery status,
// the reservations of a chosen day, the status tab and order-type filter the
// cashier chose, and the order card's state. A row of a list reply is one
// shared object in every list that holds it, so a change of its colour or
// status shows in all of them.
class LiveOrderController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
    using Row = std::shared_ptr<LiveOrderList>;
    // A delivery partner's order: one object in every Jahez list that holds it.
    using JahezRow = std::shared_ptr<jahez_order_model::JahezOrderList>;

    // Empties the board's lists and selection.
    void onInit() override;

    // The board's socket handlers. The dispatcher awaits each one while the
    // board is open; none waits on anything, so one message is applied whole
    // before the next. Each finds the order by its key (LiveOrderList::orderKey)
    // in every list, so a row is one object wherever it is listed, and ends
    // with "cart-update", "live-order-update", "sales-types" and
    // "bottom-sheet-update". A text that is not a JSON object of the handler's
    // kind, or that names no order, changes nothing.
    //
    // "ORDER-INIT": an order on the board takes the new message; a new one
    // heads the all and pending lists, and the tab's on "all_label" and
    // "pending_label".
    virtual QCoro::Task<> updateLiveOrderDetailsFromSocketData(QString text);
    // "ORDER-CANCEL": the order leaves its status list and is marked "C" in
    // the all and tab lists.
    virtual QCoro::Task<> updateCancelledLiveOrderDetailsFromSocketData(QString text);
    // "ORDER-STATUS-UPDATE" from another till: the order moves from whichever
    // status list holds it to the head of the list of its new status (2, 3
    // or 4) and takes that status's colour; on a tab other than "all_label"
    // it leaves the tab's list, and on its new status's tab it heads it.
    virtual QCoro::Task<> updateLiveOrderStatusUpdateFromSocketData(QString text);
    // A board cell's preview of a row's message: name and amount of at most
    // its first two lines.
    QList<QPair<QString, QString>> getpendingItemsFromSocket(const QList<OrderItemSocket>& lines) const;

    // A load of the counter orders or the reservations is running; the board
    // shows its loading view. The partner's orders load behind the board.
    bool isLoading = false;
    // The order card shows the selected order's lines.
    bool showOrderDetails = false;
    // The invoice search field takes the focus when built.
    bool isSearchFocused = false;
    // The reservation date dialog's calendar is unfolded.
    bool showCalendar = false;
    // The selected order is a delivery partner's order.
    bool isJahezOrder = false;
    // The reservation day as the backend takes it.
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    // The day the reservation date dialog shows.
    QString reservationDateText = QStringLiteral("JAN");
    // The selected row of the shown list.
    int selectedIndex = 0;
    // What the next-status button sets: "2" accepted, "3" ready, "4"
    // delivered, "5" no further step.
    QString deliveryStatus = QStringLiteral("2");
    // The chosen status tab: "all_label", "pending_label", "accepted_label",
    // "order_ready_label", "delivered_label" or "reservation_label". The
    // menus open the board on "all_label".
    QString selectedStatusTab = QStringLiteral("all_label");
    // The tab's label of the next-status button, and the selected order's
    // own (none: the tab's).
    QString statusButtonLabel = QStringLiteral("accept_label");
    OptText orderButtonLabel;
    // "ALL", "take_out_label", "eat_in_label", "delivery_label" or "drive_thru_label".
    QString typeFilter = QStringLiteral("ALL");
    // The chosen day's reservations, the last of the reply first.
    QList<ReservationListModel> reservationList;
    // The text of the invoice search field.
    QString searchController;
    // The lines of the selected order shown on the card.
    QList<OrderItems> selectedOrderItems;
    // Rows by delivery status: 1, 2, 3, and 4 or any other.
    QList<Row> pendingOrderList;
    QList<Row> acceptedOrderList;
    QList<Row> readyOrderList;
    QList<Row> deliveredOrderList;
    // Every row of the chosen tab, and those the board shows of them.
    QList<Row> tabOrderList;
    QList<Row> visibleOrderList;
    // Every row of the last accepted list reply (cancelled ones too), the
    // last of the reply first, with the reply's status code and message.
    APIResponse<QList<Row>> liveOrderResponse{QList<Row>()};

    // The order shown on the live-orders board and its request; the receipt
    // strips of a live order print them.
    APIResponse<OrderInitResponseModel> orderInitResponse;
    OrderInitRequestModel orderInitRequest;
    // The last details the backend gave for the card's order.
    OrderDetailsLiteModel orderDetailsLite;

    // The local day the board lists reservations for; empty: the system clock.
    std::function<QDate()> today;

    // Starts the board: clears it, then loads the day's reservations, the
    // counter orders and the delivery partner's orders, one after the other.
    // A failed load is told once and the next one still runs. A start or
    // refresh begun meanwhile takes over: this one stops at its next step.
    virtual QCoro::Task<> initLiveOrder();
    // Loads and sorts the counter orders. Only the latest of loads that
    // overlap fills the lists.
    QCoro::Task<> getLiveOrdersList(LivePendingOrderListRequestModel request);
    // The delivery partner's (Jahez) orders of the branch, split by their
    // Jahez status, and the current tab's into jahezVisibleList. Each load
    // starts the lists afresh; a failed one, or "responseCode" 0, leaves them
    // empty, a reply that does not read leaves them as they were and is told.
    // Only the latest of loads that overlap fills the lists.
    virtual QCoro::Task<> getJahizOrdersList(LivePendingOrderListRequestModel request);
    // The board's refresh: the counter orders again, with the reservations
    // before them and the partner's orders after them when their last load
    // did not list them (it failed, timed out or has not ended), so a board
    // whose backend answers again recovers without being reopened. A start
    // or refresh still running gives way to it and loads nothing more.
    QCoro::Task<> refreshLiveOrders(LivePendingOrderListRequestModel request);
    // Appends the rows of the chosen tab to tabOrderList and visibleOrderList
    // (callers empty them first) and sets the next-status button's step.
    void showPendingOrderItems();
    // Loads the reservations of day ("yyyy-MM-dd") into reservationList.
    QCoro::Task<> getReservOrdersList(QString day);
    // A board cell's preview: name and amount of at most the first two lines.
    QList<QPair<QString, QString>> getpendingItems(const QList<OrderItems>& lines) const;
    // The whole tab shown again, unfiltered.
    void resetList();
    // Empties the shown lists, the filter, the search and the selection, and
    // the sales engine's cart.
    void clearItemsFromCart();
    void expansionTileTapped() { update({QStringLiteral("live-order-update")}); }

    // The card's order: loads the details of the order orderId names (a
    // row's "orderId", or the display id of the message a socket row came
    // with) into orderDetailsLite and orderInitResponse, then starts the
    // capture of its receipt (title, strips and payment strip). A reply that
    // a later load has overtaken is dropped; one that fails or does not read
    // leaves the card's order as it was and is told. The loading flag of
    // orderInitResponse is set for the load and always cleared.
    QCoro::Task<> fetchLiveOrderDetailsLite(QString orderId);
    // The card's order made from the backend's details: the sales engine's
    // conversion, with the times a board shows: placed and changed at
    // "orderTime", accepted at acceptTime (the tapped row's), ready and
    // delivered when the details say, in the form "yyyy-MM-dd HH:mm:ss.zzz"
    // ("Z" after a UTC time).
    static OrderInitResponseModel convertToOrderInitResponse(const OrderDetailsLiteModel& lite,
                                                             const OptText& acceptTime = {});
    // The next step offered for a tapped order of status "1" to "4":
    // deliveryStatus "2" to "5" with its button label; any other status
    // changes nothing.
    void updateButtonAndStatusByStatusUpdate(const QString& status);
    // The next-status button: posts the step in deliveryStatus for the card's
    // order orderId and, once the backend confirms it, moves the order on the
    // board and tells the other tills. Ignored while a step is being posted;
    // a refused or failed step changes nothing and is told.
    QCoro::Task<> liveOrderStatusUpdate(QString orderId);
    // Applies a confirmed step (deliveryStatus) to the card's order: order is
    // the backend's confirmation, whose time of the step the card's order
    // takes. The order's row, found by its ids, leaves its status list for the
    // head of the next one in that status's colour, and "ORDER-STATUS-UPDATE"
    // goes to the other tills; the button offers the following step.
    void updateLiveOrderListByStatusUpdate(const OrderInitResponseModel& order);
    // A step is being posted.
    bool isStepRunning() const { return stepRunning_; }

    // The delivery partner's orders of the last board start: all of them in
    // reply order; by Jahez status "N", "A", "O", and "R" or any other; those
    // of the tab chosen when they loaded; and those the board's search kept.
    QList<JahezRow> jahezOrderList;
    QList<JahezRow> jahezPendingList;
    QList<JahezRow> jahezAcceptedList;
    QList<JahezRow> jahezReadyList;
    QList<JahezRow> jahezDeliveredList;
    QList<JahezRow> jahezVisibleList;
    QList<JahezRow> jahezSearchList;

    // Appends the Jahez orders of the chosen tab to jahezVisibleList and sets
    // the next-status button's step as the counter listing does.
    void showJahezPendingOrderItems();
    // A Jahez card's preview: name and amount (the line's final price, else
    // its price times its quantity) of at most its first two product lines; a
    // line without a price shows none.
    QList<QPair<QString, QString>> getJahezpendingItems(const QList<jahez_order_model::Products>& products) const;
    // The card's order: loads the details of the Jahez order orderId (the
    // tapped order's "orderId") into orderInitResponse and its lines into
    // selectedOrderItems, then starts the capture of its receipt. A reply a
    // later tap has overtaken is dropped; one that fails or does not read
    // leaves the card's order as it was and is told. The loading flag of
    // orderInitResponse is always cleared.
    QCoro::Task<> fetchJahezOrderDetails(QString orderId);
    // The card's accept control for a Jahez order (status "A" at Jahez).
    // jahezOrderId is the card's order's jahezId, deliveryCompanyId the text
    // of the user's jahizDeliveryCompanyId (jahezDeliveryCompanyText()).
    // Only an order whose Jahez status is "N" is accepted, and only with a
    // delivery company: else the cashier is told and nothing is sent.
    // Ignored while an accept is posted. Once the backend confirms it, that
    // order alone moves from the Jahez pending list to the head of the
    // accepted one, blue; the card's order takes its accept time and the
    // board's order request is prepared (jahezInitOrderDataSettings). No
    // counter row moves and no other till is told. A refused or failed
    // accept changes nothing and is told.
    QCoro::Task<> jahezOrderStatusUpdate(QString jahezOrderId, QString deliveryCompanyId);
    // Fills orderInitRequest for the accepted order on the card: the session's
    // codes, user, terminal and shift, a delivery with the default customer,
    // and the card's lines. Nothing is sent.
    QCoro::Task<> jahezInitOrderDataSettings();
    // An accept is being posted.
    bool isJahezAcceptRunning() const { return jahezAcceptRunning_; }
    // The Jahez order the card holds (by the jahezId of orderInitResponse),
    // null when the card holds none of the listed ones.
    JahezRow selectedJahezOrder() const;
    // Whether the card's accept control offers the accept: a Jahez order is
    // selected, its Jahez status is "N" and no accept is being posted.
    bool canAcceptJahezOrder() const;
    // The signed-in user's delivery company at Jahez as text; empty when
    // the user information carries none.
    static QString jahezDeliveryCompanyText();

private:
    // The rows of the all list, made an empty list when there is none yet.
    QList<Row>& allOrderRows();
    // The status list of a status 1 to 4; null for any other.
    QList<Row>* statusList(qint64 status);
    void applyOrderInit(const Json& message);
    void applyOrderCancel(const Json& message);
    void applyStatusUpdate(const Json& message);
    // Shows the tab's rows at once when no type filter or search narrows
    // them (else the next tab, filter or search step does); the selected
    // row keeps its selection.
    void showHandledRows();
    void announceSocketUpdate();
    // A preview row's amount: two decimals.
    static QString previewAmount(double total);
    // The board's lists, filter, search and selection emptied.
    void clearBoard();
    // The board row of a reservation with items.
    Row reservationRow(const ReservationListModel& reservation);
    // Tells a failed load once: the backend's message, or no connection.
    static void reportFailedLoad(const DioResult& reply, const char* what);
    QDate currentDay() const { return today ? today() : QDate::currentDate(); }

    // The board row the card's order was tapped on: the selected row when it
    // is this order's, else the order's row in the all list; null when none.
    Row rowOfOrder(const QString& orderId) const;
    // Moves the order with these ids one step (step "2", "3" or "4") after
    // the backend confirmed it; onCard: the card still shows it, so its
    // time and the button follow.
    void moveConfirmedOrder(const QString& step, const QString& orderId, const QString& displayId,
                            const OrderInitResponseModel& confirmed, bool onCard);

    // Moves the accepted Jahez order from the pending list to the head of the
    // accepted one.
    void moveAcceptedJahezOrder(const QString& jahezOrderId);

    quint64 jahezLoads_ = 0;
    // Starts and refreshes of the board: an older one stops at its next step.
    quint64 boardRuns_ = 0;
    // The last load of each list listed it; the day the reservations were asked for.
    bool reservationsListed_ = false;
    bool jahezListed_ = false;
    QString reservationDay_;
    bool jahezAcceptRunning_ = false;
    quint64 counterLoads_ = 0;
    quint64 reservationLoads_ = 0;
    quint64 detailsLoads_ = 0;
    bool stepRunning_ = false;
};

#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

// The confirmation before a waiting customer leaves a table's queue: a close
// glyph, "alert_title_label", the red "clear_user_label" and, only for the
// first customer in the queue of a free table (serial 1, occupancy "N"), the
// green "clear_user_and_order_label". The actions are the caller's (they
// close the dialog themselves); the close glyph does nothing else.
class ClearQueueConfirm : public QWidget {
    Q_OBJECT
public:
    ClearQueueConfirm(std::optional<QString> occupancyFlag, int serialNumber, std::function<void()> clearUser,
                      std::function<void()> clearUserAndOrder, QWidget* parent = nullptr);
    void setPage(QWidget* page) { page_ = page; }
    // Whether the clear-user-and-order action is offered.
    static bool offersOrder(const std::optional<QString>& occupancyFlag, int serialNumber);

private:
    QPointer<QWidget> page_;
};

// Shows the confirmation, 200 high, 30% of a landscape window wide (else the
// window less 50); a tap outside does not close it.
ClearQueueConfirm* showClearQueueConfirm(std::optional<QString> occupancyFlag, int serialNumber,
                                         std::function<void()> clearUser, std::function<void()> clearUserAndOrder);

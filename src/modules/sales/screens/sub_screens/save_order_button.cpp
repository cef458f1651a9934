/*
 * Draws the clear and save buttons under the cart and decides which call a tap on save leads to.
 * The widget keeps no order state: a RebuildRegion calls build() on "cart-update", and build()
 * reads the cart, the loading flags and the reservation mode afresh. save() refuses, adds lines,
 * saves a reservation, asks for a car number or sends the order, and the order's reply comes back
 * through saveOrderDone or reservationOrderDone. These set the order status and announce it, which
 * redraws the buttons.
 */
#include "modules/sales/screens/sub_screens/save_order_button.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/components/car_number_dialog.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QHBoxLayout>

namespace {

const QString kInitOrder = QStringLiteral("INITORDER");
const QString kSaveOrder = QStringLiteral("SAVEORDER");
const QString kAddMore = QStringLiteral("ADDMORE");
// Order types are compared by translation key and not by shown text, so the tests in save() hold
// in either language.
const QString kEatIn = QStringLiteral("eat_in_label");
const QString kDriveThru = QStringLiteral("drive_thru_label");
constexpr int kButtonHeight = 40;

bool isReservationOrder() {
    CommonController* common = registered<CommonController>();
    return common && common->isReservationOrder;
}

// The merchant's "showDescriptionInPos"; a missing value counts as "D".
QString descriptionSetting() {
    AuthController* auth = registered<AuthController>();
    if (!auth || !auth->merchantDetailsModel.setting) return QStringLiteral("D");
    return auth->merchantDetailsModel.setting->showDescriptionInPos.value_or(QStringLiteral("D"));
}

// A reservation being turned into an order goes out as one.
void stampReservation(SalesController* sales) {
    // With no reservation id the request is left untouched. Otherwise the three fields must be in
    // place before intOrder() is called, which is why save() stamps right before both order calls.
    if (sales->reservationId.isEmpty()) return;
    sales->orderRequest.orderType = QStringLiteral("RES");
    sales->orderRequest.deliveryType = sales->reservationDeliveryType;
    sales->orderRequest.reservationId = sales->reservationId;
}

void announceSaved(SalesController* sales) { sales->update({QStringLiteral("cart-update"), QStringLiteral("pending-view")}); }

// The pointer is taken by value so that it lives in the coroutine's frame, and it is tested again
// after the wait because the controller may be gone by then.
QCoro::Task<> returnToPlanner(QPointer<SalesController> sales) {
    co_await sales->resetReservationModule(false);
    if (!sales) co_return;
    sales->goToReservations();
    announceSaved(sales);
}

} // namespace

void saveOrderDone(SalesController* sales, bool ok) {
    if (!sales) return;
    // A failed save puts the status back to "INITORDER", so the next tap on save takes the new
    // order path again and not addMoreOrder().
    sales->orderRequest.orderStatus = ok ? kSaveOrder : kInitOrder;
    announceSaved(sales);
}

void reservationOrderDone(SalesController* sales, bool ok) {
    if (!sales) return;
    // A QCoro task starts running when it is called, so the return to the planner proceeds to its
    // first suspension before the status below is set; the rest of it follows on its own.
    if (ok && isReservationOrder()) sales_reply::detach(returnToPlanner(sales), "the return to the reservations");
    sales->orderRequest.orderStatus = ok ? kSaveOrder : kInitOrder;
    announceSaved(sales);
}

SaveOrderButton::SaveOrderButton(SalesController* sales, QWidget* parent) : QWidget(parent), sales_(sales) {
    setObjectName(QStringLiteral("SaveOrderButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The region is a child of this widget, so its callback cannot outlive the captured pointer.
    layout->addWidget(new RebuildRegion(sales_, {QStringLiteral("cart-update")}, [this] { return build(); }, this));
}

QWidget* SaveOrderButton::build() {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    if (!sales_) return box;
    if (!sales_->cartItems.isEmpty()) {
        auto* clear = new SecondaryColoredButton({.height = kButtonHeight,
                                                  .text = trKey(QStringLiteral("clear_all_label")),
                                                  .padding = Spacing::h(16),
                                                  .color = AppColors::dangerRed(),
                                                  .onClick = [this] { clearAll(); }},
                                                 box);
        clear->setObjectName(QStringLiteral("clearAllButton"));
        row->addWidget(clear);
    }
    row->addStretch();
    // Either flag replaces the save button; save() tests the same two, which also covers a tap
    // that arrives before the redraw.
    if (sales_->isLoading || sales_->orderResponse.isLoading) {
        auto* loading = new SecondaryLoadingButton({.height = kButtonHeight, .width = 110, .color = AppColors::mainBlue()},
                                                   box);
        loading->setObjectName(QStringLiteral("saveOrderLoading"));
        // A backend that took the request and never answers would hold the
        // cashier for the whole receive time-out; past a bound the wait can
        // be stopped, and the save then counts as one whose reply never came.
        if (sales_->saveWaitIsLong()) {
            // This callback needs the controller and not the button, so it holds a guarded pointer
            // to the controller instead of capturing this.
            QPointer<SalesController> sales(sales_);
            auto* stop = new SecondaryColoredButton({.height = kButtonHeight,
                                                     .text = trKey(QStringLiteral("stop_waiting_label")),
                                                     .padding = Spacing::h(16),
                                                     .color = AppColors::dangerRed(),
                                                     .onClick = [sales] {
                                                         if (sales) sales->stopWaitingForSave();
                                                     }},
                                                    box);
            stop->setObjectName(QStringLiteral("stopWaitingButton"));
            row->addWidget(stop);
        }
        row->addWidget(loading);
        return box;
    }
    // The label follows the reservation mode alone. The action also looks at the reservation id:
    // in that mode with an id set, save() sends an order.
    const char* key = isReservationOrder() ? "save_reservation_label" : "save_order_label";
    auto* save = new SecondaryColoredButton({.height = kButtonHeight,
                                             .text = trKey(QString::fromLatin1(key)),
                                             .padding = Spacing::h(16),
                                             .color = AppColors::mainBlue(),
                                             .onClick = [this] { this->save(); }},
                                            box);
    save->setObjectName(QStringLiteral("saveOrderButton"));
    row->addWidget(save);
    return box;
}

void SaveOrderButton::clearAll() {
    if (!sales_) return;
    const OrderInitRequestModel& request = sales_->orderRequest;
    // These are copies, while request refers to the controller's live order. The arguments
    // therefore stay valid even if the call below rewrites that order.
    const QString tableId = request.tableId.value_or(QString());
    const QString tableName = request.tableName.value_or(QString());
    const QString tableNameAr = request.tableNameArabic.value_or(QString());
    const bool newOrder = request.orderStatus.value_or(QString()) == kInitOrder;
    // An empty first argument stands for a new order, "ADDMORE" for one that was already saved.
    sales_->clearItemsFromCart(newOrder ? QString() : kAddMore, tableId, tableName, tableNameAr);
}

void SaveOrderButton::save() {
    SalesController* sales = sales_;
    // One save at a time: the loading button stands in while a call runs.
    if (!sales || sales->isLoading || sales->orderResponse.isLoading) return;
    AuthController* auth = registered<AuthController>();
    // Permission is tested before any branch, so adding lines and saving a reservation need it as
    // much as a new order does.
    if (!auth || !auth->hasPermission(kSavePermission)) {
        sales_dialogs::failedToast("permission_required_label");
        return;
    }
    // A missing status counts as a new order. With "SAVEORDER", for instance, the order already
    // exists and its added lines go out through addMoreOrder().
    if (sales->orderRequest.orderStatus.value_or(kInitOrder) != kInitOrder) {
        sales_reply::detach(sales->addMoreOrder(), "adding lines to the order");
        return;
    }
    // An empty id means the reservation has yet to be made. An id that is set skips this block,
    // and the reservation goes on as an order below.
    if (isReservationOrder() && sales->reservationId.isEmpty()) {
        // A table is required for eat-in alone, and an id made of blanks counts as none because it
        // is trimmed first.
        if (sales->selectedOrderType != kEatIn || !sales->orderRequest.tableId.value_or(QString()).trimmed().isEmpty())
            sales_reply::detach(sales->saveReservation(), "the reservation save");
        else
            sales_dialogs::failedToast("table_not_selected_label");
        return;
    }
    // The reply can arrive after the controller is gone; the guard then turns null, and both
    // completions return at once on null.
    QPointer<SalesController> guard(sales);
    if (descriptionSetting() == QLatin1String("A")) {
        if (sales->selectedOrderType == kDriveThru) {
            // Each drive-thru order asks for its own car number.
            sales->orderDescription = QStringLiteral("");
            // A dialog opener set on the controller takes precedence over the built-in dialog. In
            // both cases save() ends here without sending the order.
            if (sales->openCarNumberDialog) sales->openCarNumberDialog();
            else showCarNumberDialog(sales);
            return;
        }
        stampReservation(sales);
        sales_reply::detach(sales->intOrder([guard](bool ok, const QString&) { reservationOrderDone(guard, ok); }),
                            "the order save");
        return;
    }
    // Settings other than "A" come here and finish with saveOrderDone, which stays on the cart;
    // the "A" path above finishes with reservationOrderDone, which may return to the planner.
    stampReservation(sales);
    sales_reply::detach(sales->intOrder([guard](bool ok, const QString&) { saveOrderDone(guard, ok); }), "the order save");
}

// Kitchen tickets after a payment: when the merchant prints none with the
// order, each ticket of the paid order is laid out unseen at its printer's
// paper width, captured and printed on its own.
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/category/category_print_view.h"
#include "modules/printer/category/kitchen_ticket_print.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"

#include <QDebug>
#include <memory>
#include <utility>

namespace {

QString paidOrderId(const SalesController& sales) {
    return sales.orderResponse.data ? sales.orderResponse.data->displayOrderId.value_or(QString())
                                    : QString();
}

// The merchant's settings when they hold both copy counts and the print
// language; none (with a console line) otherwise.
std::optional<Setting> ticketSettings(const AuthController* auth) {
    const std::optional<Setting> setting =
        auth ? auth->merchantDetailsModel.setting : std::optional<Setting>();
    if (setting && setting->categoryPrintCountInPos && setting->categoryPrintCountAfterPaymentInPos &&
        setting->printLanguage)
        return setting;
    qWarning()
        << "Kitchen tickets not printed: the merchant settings lack the copy counts or the print language";
    return std::nullopt;
}

} // namespace

QCoro::Task<> PaymentController::kitchenTicketsAfterPayment() {
    QPointer<PaymentController> self(this);
    QPointer<SalesController> sales = salesController;
    if (!sales) co_return;
    const QString paid = paidOrderId(*sales);
    const QList<OrderItems> lines = sales->orderResponse.data && sales->orderResponse.data->orderItemList
                                        ? *sales->orderResponse.data->orderItemList
                                        : QList<OrderItems>();
    co_await sales->categoriseItems(lines);
    if (!self || !sales) co_return;
    const std::optional<Setting> setting =
        authController ? authController->merchantDetailsModel.setting : std::optional<Setting>();
    if (!setting) co_return;
    if (setting->categoryPrintCountInPos.value_or(0) < 1 &&
        setting->categoryPrintCountAfterPaymentInPos.value_or(0) > 0) {
        categoryPaidFor_ = paid;
        sales_reply::detach(printCategory(), "the kitchen tickets");
        categoryPaidFor_.clear();
    }
}

QCoro::Task<> PaymentController::printCategory() {
    categoryScreenshotControllers.clear();
    // Started after a payment, the tickets are the paid order's even when the
    // till shows the next order by now; otherwise the open order's.
    const QString paidFor = std::exchange(categoryPaidFor_, QString());
    QPointer<SalesController> sales = salesController;
    if (!sales || sales->categoryPrintList.isEmpty() || !ticketSettings(authController)) co_return;
    if (sales->categoryPrintOrderId != (paidFor.isEmpty() ? paidOrderId(*sales) : paidFor)) {
        qWarning() << "Kitchen tickets not printed: they were routed for another order";
        co_return;
    }
    for (const CategoryPrintModel& ticket : sales->categoryPrintList) {
        auto capture = std::make_shared<ScreenshotController>();
        categoryScreenshotControllers << capture;
        sales_reply::detach(generateCategoryReceipt(ticket, capture), "a kitchen ticket");
    }
}

QCoro::Task<> PaymentController::generateCategoryReceipt(CategoryPrintModel ticket,
                                                         std::shared_ptr<ScreenshotController> capture) {
    QPointer<PaymentController> self(this);
    const std::optional<Setting> setting = ticketSettings(authController);
    if (!setting) co_return;
    bool isNumber = false;
    const double width = ticket.paperWidth.toDouble(&isNumber);
    // Laid out unseen, as a window that is never shown: nothing is put on the
    // screen or the navigator for it.
    const double viewWidth = isNumber && width > 0 ? width : 370;
    std::unique_ptr<QWidget> view(ticket.order ? makeCategoryTicketView(*ticket.order, ticket.items, viewWidth)
                                               : makeCategoryTicketView(ticket.items, viewWidth));
    capture->attach(view.get());
    const std::optional<QImage> image = co_await capture->captureImage(categoryCaptureDelay);
    view.reset();
    if (!self) co_return;
    if (!image) {
        qWarning() << "Kitchen ticket for" << ticket.printerIp.value_or(QString()) << "not captured";
        co_return;
    }
    KitchenTicketPrint how;
    how.copies = int(*setting->categoryPrintCountAfterPaymentInPos);
    how.pagePaperWidth = paperWidth;
    if (profile) how.profile = *profile;
    co_await printCategoryTicketLogged(*image, std::move(ticket), how);
}

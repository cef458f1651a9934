// Kitchen tickets at order time: the order's lines routed to the printers
// whose item groups they belong to, one ticket per printer (address and port),
// and the tickets captured and printed when the merchant prints them with the
// order.
#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/category/category_print_view.h"
#include "modules/printer/category/kitchen_ticket_print.h"
#include "modules/printer/model/printer_model.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"

#include <QDebug>
#include <QTimer>
#include <memory>
#include <utility>
#include <qcorotimer.h>

namespace {

// The item group of a line's item; empty when it has none. Lines added to a
// saved order are routed as the cart holds them, before any item details are
// made for them: their own group stands in, or the kitchen never sees them.
QString lineGroup(const OrderItems& line) {
    if (line.itemDetails && line.itemDetails->selectedGroup && line.itemDetails->selectedGroup->itemgroupId)
        return *line.itemDetails->selectedGroup->itemgroupId;
    return line.groupId.value_or(QString());
}

// Whether the record lists the group among its kitchen categories (ids kept
// as texts; a number stands for its digits).
bool listsGroup(const Json& record, const QString& group) {
    const auto it = record.find("categoryids");
    if (it == record.end() || !it->is_array()) return false;
    for (const Json& id : *it) {
        if (id.is_string() && QString::fromStdString(id.get<std::string>()) == group) return true;
        if (id.is_number_integer() && QString::number(id.get<qint64>()) == group) return true;
    }
    return false;
}

std::optional<QString> optionalText(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The printer a record names: its address and its port. A print server
// serves several printers on one address, one per port.
struct KitchenPrinterKey {
    std::optional<QString> address;
    QString port;
    bool operator==(const KitchenPrinterKey&) const = default;
};

KitchenPrinterKey kitchenPrinterOf(const Json& record) {
    return {optionalText(record, "printerIp"), optionalText(record, "printerPort").value_or(QString())};
}

QString displayId(const SalesController& sales) {
    return sales.orderResponse.data ? sales.orderResponse.data->displayOrderId.value_or(QString())
                                    : QString();
}

} // namespace

void SalesController::pushToCategoryPrintList(const Json& printerRecord, const OrderItems& line) {
    const KitchenPrinterKey key = kitchenPrinterOf(printerRecord);
    bool taken = false;
    for (CategoryPrintModel& ticket : categoryPrintList) {
        if (ticket.printerIp != key.address || ticket.printerPort != key.port) continue;
        ticket.items << line;
        taken = true;
    }
    if (taken) return;
    const auto width = printerRecord.find("paperWidth");
    QString paperWidth;
    if (width != printerRecord.end() && width->is_string())
        paperWidth = QString::fromStdString(width->get<std::string>());
    else if (width != printerRecord.end() && width->is_number())
        paperWidth = QString::number(width->get<double>());
    categoryPrintList << CategoryPrintModel({line}, paperWidth, key.address, key.port,
                                            optionalText(printerRecord, "printerType"));
}

QCoro::Task<> SalesController::categoriseItems(QList<OrderItems> lines) {
    QPointer<SalesController> self(this);
    categoryPrintList = {};
    categoryPrintOrderId = displayId(*this);
    // The order as it stands now goes with its tickets: they are laid out with
    // it even when the cashier has started the next order before they print.
    const auto routedOrder = std::make_shared<const ReceiptData>(ReceiptData::read(false, false));
    const quint64 run = ++categoryRoutingRun_;
    const Json printers = co_await ensureRegistered<HomeController>()->getSavedPrinters();
    if (!self) co_return;
    // A later routing started while the printers were read: that one counts.
    if (run != categoryRoutingRun_) co_return;
    if (!printers.is_array()) co_return;
    for (const OrderItems& line : lines) {
        const QString group = lineGroup(line);
        if (group.isEmpty()) continue;
        // Two records of one printer share a ticket: the line goes on it once.
        QList<KitchenPrinterKey> reached;
        for (const Json& record : printers) {
            if (!record.is_object() || !listsGroup(record, group)) continue;
            const KitchenPrinterKey printer = kitchenPrinterOf(record);
            if (reached.contains(printer)) continue;
            reached << printer;
            pushToCategoryPrintList(record, line);
        }
    }
    for (CategoryPrintModel& ticket : categoryPrintList) ticket.order = routedOrder;
}

QCoro::Task<> SalesController::generatecategory() {
    QPointer<SalesController> self(this);
    if (categoryPrintList.isEmpty()) co_return;
    const std::optional<Setting> setting =
        authController ? authController->merchantDetailsModel.setting : std::optional<Setting>();
    if (!setting || !setting->categoryPrintCountInPos || !setting->categoryPrintCountAfterPaymentInPos ||
        !setting->printLanguage) {
        qWarning() << "Kitchen tickets not printed: the merchant settings lack the copy counts or the print "
                      "language";
        co_return;
    }
    const qint64 copies = *setting->categoryPrintCountInPos;
    if (copies <= 0) co_return;
    // The order these tickets are printed for: the one a receipt capture was
    // made for when it started this print, or else the one open now. A list
    // routed for another order is never printed under this one.
    const QString printFor = std::exchange(categoryPrintFor_, QString());
    if (categoryPrintOrderId != (printFor.isEmpty() ? displayId(*this) : printFor)) {
        qWarning() << "Kitchen tickets not printed: they were routed for another order";
        co_return;
    }
    if (categoryPrintedRun_ == categoryRoutingRun_) co_return;
    categoryPrintedRun_ = categoryRoutingRun_;
    // The tickets are this order's from here on: a cashier who starts the
    // next order during the wait must not cost the kitchen this one.
    const QList<CategoryPrintModel> tickets = categoryPrintList;
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(categoryPrintWait);
    co_await wait;
    // A sales engine the till has let go of during the wait prints nothing.
    Registry& registry = Registry::instance();
    if (!self || !registry.isCreated<SalesController>() || registry.find<SalesController>() != self) co_return;
    for (const CategoryPrintModel& ticket : tickets) {
        // A ticket whose view no screen laid out gets one of its own, unseen,
        // at the default printer's paper width.
        std::unique_ptr<QWidget> ownView;
        if (!ticket.captureController->view()) {
            ownView.reset(ticket.order ? makeCategoryTicketView(*ticket.order, ticket.items, paperWidth)
                                       : makeCategoryTicketView(ticket.items, paperWidth));
            ticket.captureController->attach(ownView.get());
        }
        const std::optional<QImage> image = co_await ticket.captureController->captureImage(categoryCaptureDelay);
        if (!self) co_return;
        if (!image) {
            qWarning() << "Kitchen ticket for" << ticket.printerIp.value_or(QString()) << "not captured";
            continue;
        }
        KitchenTicketPrint how;
        how.copies = int(copies);
        if (CommonController* common = Registry::instance().isRegistered<CommonController>()
                                           ? registered<CommonController>()
                                           : nullptr) {
            how.pagePaperWidth = common->paperWidth;
            if (common->profile) how.profile = *common->profile;
        }
        sales_reply::detach(printCategoryTicketLogged(*image, ticket, how), "a kitchen ticket");
    }
}

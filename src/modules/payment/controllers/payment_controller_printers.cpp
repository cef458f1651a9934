/*
 * Sets the controller's printer settings in two steps: a capability profile at once, then an
 * awaited default printer whose record decides the receipt width and ESC/POS paper.
 */
#include "modules/payment/controllers/payment_controller.h"

#include "modules/home/controllers/home_controller.h"
#include "modules/home/models/paper_width_model.h"
#include "modules/printer/model/printer_model.h"
#include "platform/registry.h"

QCoro::Task<> PaymentController::loadCapabiltyProfileAndDefaultPrinter() {
    QPointer<PaymentController> self(this);
    profile = CapabilityProfile::defaultProfile();
    QPointer<HomeController> home = ensureRegistered<HomeController>();
    PrinterRecordPtr record;
    if (home)
        record = co_await home->getDefaultPrinter();
    else
        record = printer_list::defaultPrinter(co_await printer_list::load());
    // The controller can be destroyed during either await, so members are touched only after this
    // check.
    if (!self) co_return;
    defaultPrinter = record;
    if (!record) co_return;
    paperWidth = printer_list::paperWidth(*record);
    paperSize = PaperWidthModel::paperSizeOr80(printer_list::paperWidthText(*record));
}

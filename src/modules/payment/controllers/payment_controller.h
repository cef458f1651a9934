#pragma once

#include "modules/payment/models/payment_request_model.h"
#include "modules/printer/model/printer_record.h"
#include "platform/controller.h"
#include "platform/escpos/escpos_types.h"

#include <QString>
#include <optional>
#include <qcorotask.h>

// The payment state of the open order. The payment subsystem fills in the
// rest; the order's adjustments write the amounts due and the two fields.
class PaymentController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // The payment being built for the open order.
    PaymentRequestModel paymentRequest;
    // The texts of the payment screen's discount and coupon entries.
    QString discountController = QStringLiteral("");
    QString couponCodeController = QStringLiteral("");

    // --- printers ---
    // This controller's copy of the default printer (null: none), its paper
    // width and ESC/POS paper for receipts, and the capability profile.
    PrinterRecordPtr defaultPrinter;
    int paperWidth = 370;
    PaperSize paperSize = PaperSize::mm80;
    std::optional<CapabilityProfile> profile;
    // Loads the profile, then the default printer from the saved list; with
    // no default printer the width and paper keep their values.
    QCoro::Task<> loadCapabiltyProfileAndDefaultPrinter();
    // --- end printers ---
};

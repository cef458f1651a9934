/*
 * Loads the printer state from the saved printer list and feeds a scale's readings into
 * scaleWeight. The default record decides both paper settings. One scale is followed at a time,
 * since starting first cancels the stream before it.
 */
#include "common/controllers/common_controller.h"

#include "modules/home/models/paper_width_model.h"
#include "modules/printer/model/printer_model.h"
#include "platform/device_channels/weighing_scale.h"

QCoro::Task<> CommonController::loadCapabiltyProfile() {
    profile = CapabilityProfile::defaultProfile();
    co_return;
}

QCoro::Task<> CommonController::loadDefaultPrinter() {
    QPointer<CommonController> self(this);
    PrinterRecordPtr record = co_await getDefaultPrinter();
    // The controller may be destroyed while the list loads, so members are touched only after this
    // check.
    if (!self) co_return;
    defaultPrinter = record;
    if (!record) co_return;
    paperWidth = printer_list::paperWidth(*record);
    paperSize = PaperWidthModel::paperSizeOr80(printer_list::paperWidthText(*record));
}

QCoro::Task<PrinterRecordPtr> CommonController::getDefaultPrinter() {
    co_return printer_list::defaultPrinter(co_await printer_list::load());
}

QCoro::Task<PrinterRecordPtr> CommonController::getBarcodePrinter() {
    co_return printer_list::barcodePrinter(co_await printer_list::load());
}

bool CommonController::startWeightStream(QObject* scale) {
    auto* source = qobject_cast<WeighingScale*>(scale);
    if (!source) source = WeighingScale::instance();
    cancelWeightStream();
    streamSubscription = connect(source, &WeighingScale::weight, this, [this](double value) {
        // An unchanged reading announces nothing, so a steady weight causes no updates.
        if (value == scaleWeight) return;
        scaleWeight = value;
        update({QStringLiteral("weigh")});
    });
    weighingScale = source;
    if (source->start()) return true;
    cancelWeightStream();
    return false;
}

void CommonController::cancelWeightStream() {
    // Disconnecting before stop() keeps a reading sent during the stop out of scaleWeight, which
    // keeps its last value.
    QObject::disconnect(streamSubscription);
    streamSubscription = {};
    if (auto* source = qobject_cast<WeighingScale*>(weighingScale.data())) source->stop();
    weighingScale = nullptr;
}

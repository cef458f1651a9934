/*
 * Chooses the scale for the run and implements how the desktop and test scales start and deliver
 * readings.
 */
#include "platform/device_channels/weighing_scale.h"

#include <QDebug>
#include <QPointer>

namespace {
// Becomes null by itself when the scale set is destroyed, so instance() then returns the desktop
// one.
QPointer<WeighingScale> currentScale;
} // namespace

WeighingScale* WeighingScale::instance() {
    static DesktopWeighingScale desktop;
    return currentScale ? currentScale.data() : &desktop;
}

void WeighingScale::setInstance(WeighingScale* scale) {
    currentScale = scale;
}

bool DesktopWeighingScale::start() {
    qInfo().noquote() << "The weighing scale is not available on this device";
    return false;
}

bool FakeWeighingScale::start() {
    running_ = true;
    return true;
}

void FakeWeighingScale::push(double value) {
    // Readings pushed while stopped are dropped, not kept for the next start.
    if (running_) emit weight(value);
}

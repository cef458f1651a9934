#include "platform/device_channels/weighing_scale.h"

#include <QDebug>
#include <QPointer>

namespace {
QPointer<WeighingScale> current;
} // namespace

WeighingScale* WeighingScale::instance() {
    static DesktopWeighingScale desktop;
    return current ? current.data() : &desktop;
}

void WeighingScale::setInstance(WeighingScale* scale) {
    current = scale;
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
    if (running_) emit weight(value);
}

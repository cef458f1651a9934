/*
 * Turns each helper operation into a method name plus a map of named arguments and passes both to
 * invokeMethod, the one function a channel has to implement. The desktop channel answers with a
 * failure naming the method, while the recording one logs the call and completes it later. Callers
 * get their channel from instance(), which reads the shared pointer that setInstance() writes.
 */
#include "platform/device_channels/native_helper_channel.h"

#include <qcorotimer.h>

namespace {
// Neither owned nor tracked: a channel set here must outlive its use, or be replaced with
// setInstance(nullptr), which brings the desktop one back.
NativeHelperChannel* currentChannel = nullptr;
} // namespace

NativeHelperChannel* NativeHelperChannel::instance() {
    static DesktopNativeHelperChannel desktop;
    return currentChannel ? currentChannel : &desktop;
}

void NativeHelperChannel::setInstance(NativeHelperChannel* channel) {
    currentChannel = channel;
}

QCoro::Task<ChannelResult> NativeHelperChannel::sdkInit() {
    return invokeMethod(QStringLiteral("sdkInit"));
}

QCoro::Task<ChannelResult> NativeHelperChannel::getStatus() {
    return invokeMethod(QStringLiteral("getStatus"));
}

QCoro::Task<ChannelResult> NativeHelperChannel::printBitmap(QByteArray image, std::optional<int> format) {
    QVariantMap map{{QStringLiteral("image"), image}};
    // Tests whether a format was given, not its value, so a format of 0 is still sent.
    if (format) map.insert(QStringLiteral("format"), *format);
    return invokeMethod(QStringLiteral("printBitmap"), map);
}

QCoro::Task<ChannelResult> NativeHelperChannel::barcode(QString text, int format) {
    return invokeMethod(QStringLiteral("barcode"),
                        {{QStringLiteral("barcode"), text}, {QStringLiteral("format"), format}});
}

QCoro::Task<ChannelResult> NativeHelperChannel::qrcode(QString text, int format) {
    return invokeMethod(QStringLiteral("qrcode"),
                        {{QStringLiteral("qrcode"), text}, {QStringLiteral("format"), format}});
}

QCoro::Task<ChannelResult> NativeHelperChannel::paperCut() {
    return invokeMethod(QStringLiteral("paperCut"));
}

QCoro::Task<ChannelResult> NativeHelperChannel::printBarcodeLabel(QString text, int size, int alignment) {
    return invokeMethod(QStringLiteral("printBarcodeLabel"), {{QStringLiteral("text"), text},
                                                              {QStringLiteral("size"), size},
                                                              {QStringLiteral("alignment"), alignment}});
}

QCoro::Task<ChannelResult> NativeHelperChannel::resetZero() {
    return invokeMethod(QStringLiteral("resetZero"));
}

QCoro::Task<ChannelResult> DesktopNativeHelperChannel::invokeMethod(QString method, QVariantMap arguments) {
    Q_UNUSED(arguments);
    co_return ChannelResult::notAvailable(QStringLiteral("The device helper (") + method + QLatin1Char(')'));
}

QCoro::Task<ChannelResult> RecordingNativeHelperChannel::invokeMethod(QString method, QVariantMap arguments) {
    calls_.append({method, arguments});
    // Counted before the suspension and released after it: two calls started without awaiting the
    // first raise inFlight_ to 2 and maxInFlight_ keeps that 2, while calls awaited in turn leave
    // it at 1.
    maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
    // Even a wait of zero suspends until the event loop turns; without it each call would finish
    // before the next could start and no overlap would show. The method name is read again
    // afterwards, so it is taken by value.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    --inFlight_;
    if (method == failOn_) co_return ChannelResult::failure(QStringLiteral("The helper failed on ") + method);
    co_return ChannelResult::success();
}

QStringList RecordingNativeHelperChannel::methods() const {
    QStringList out;
    for (const auto& call : calls_)
        out << call.method;
    return out;
}

/*
 * Supplies two stand-alone versions of the printer service and the choice between them. On the
 * desktop, bind answers false and each other call fails with the same message. The recording
 * service instead logs calls in a list, and its bound state, set by bind, decides whether later
 * calls can succeed. Both finish without suspending, so an awaiting caller goes straight on.
 * Callers reach the service through instance(), which prefers the one given to setInstance().
 */
#include "platform/device_channels/sunmi_printer_service.h"

namespace {
// A plain pointer that owns nothing: whoever sets a service keeps it alive while it is set, and
// sets null to return to the desktop one.
SunmiPrinterService* currentPrinterService = nullptr;

ChannelResult absent() {
    return ChannelResult::notAvailable(QStringLiteral("The Sunmi printer service"));
}
} // namespace

SunmiPrinterService* SunmiPrinterService::instance() {
    static DesktopSunmiPrinterService desktop;
    return currentPrinterService ? currentPrinterService : &desktop;
}

void SunmiPrinterService::setInstance(SunmiPrinterService* service) {
    currentPrinterService = service;
}

QCoro::Task<bool> DesktopSunmiPrinterService::bind() {
    co_return false;
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::initPrinter() {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::enterTransaction() {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::commitTransaction() {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::exitTransaction() {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::setAlignment(Alignment) {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::printImage(QByteArray) {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::printRaw(QByteArray) {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::printBarcode(QString, int, int, int, int) {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::printQrCode(QString, int, int) {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::lineWrap(int) {
    co_return absent();
}
QCoro::Task<ChannelResult> DesktopSunmiPrinterService::cutPaper() {
    co_return absent();
}

// Logs the call before checking anything, so refused and failing calls appear in the list too. The
// bound check comes first: a method named in failOn still reports "not bound" until bind has
// succeeded.
ChannelResult RecordingSunmiPrinterService::record(const QString& method, QVariantList arguments) {
    calls_.append({method, std::move(arguments)});
    if (!bound_) return ChannelResult::failure(QStringLiteral("The Sunmi printer service is not bound"));
    if (method == failOn_)
        return ChannelResult::failure(QStringLiteral("The Sunmi service failed on ") + method);
    return ChannelResult::success();
}

QCoro::Task<bool> RecordingSunmiPrinterService::bind() {
    // Logged directly, since record() would refuse it as not yet bound. Its result therefore comes
    // from binds, not from failOn.
    calls_.append({QStringLiteral("bind"), {}});
    // Takes the switch as it stands now: changing binds later has no effect until the next bind,
    // and a bind with binds false also ends an earlier bound state.
    bound_ = binds;
    co_return bound_;
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::initPrinter() {
    co_return record(QStringLiteral("initPrinter"));
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::enterTransaction() {
    co_return record(QStringLiteral("enterTransaction"));
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::commitTransaction() {
    co_return record(QStringLiteral("commitTransaction"));
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::exitTransaction() {
    co_return record(QStringLiteral("exitTransaction"));
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::setAlignment(Alignment alignment) {
    // Stored as a plain number so that a test can compare it simply: Center is logged as 1.
    co_return record(QStringLiteral("setAlignment"), {int(alignment)});
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::printImage(QByteArray image) {
    co_return record(QStringLiteral("printImage"), {image});
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::printRaw(QByteArray bytes) {
    co_return record(QStringLiteral("printRaw"), {bytes});
}
QCoro::Task<ChannelResult>
RecordingSunmiPrinterService::printBarcode(QString text, int type, int textPosition, int width, int height) {
    // Arguments are logged by position, in parameter order, so a test reads type at index 1 and
    // height at index 4.
    co_return record(QStringLiteral("printBarcode"), {text, type, textPosition, width, height});
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::printQrCode(QString text, int moduleSize,
                                                                     int errorLevel) {
    co_return record(QStringLiteral("printQrCode"), {text, moduleSize, errorLevel});
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::lineWrap(int lines) {
    co_return record(QStringLiteral("lineWrap"), {lines});
}
QCoro::Task<ChannelResult> RecordingSunmiPrinterService::cutPaper() {
    co_return record(QStringLiteral("cutPaper"));
}

// Names in call order, repeats, failed calls and bind included, which lets a test compare a whole
// print sequence at once.
QStringList RecordingSunmiPrinterService::methods() const {
    QStringList out;
    for (const auto& call : calls_)
        out << call.method;
    return out;
}

/*
 * Holds the process-wide verifier and, on Linux, implements it with D-Bus calls to the fingerprint
 * daemon. Both operations first check that the daemon runs and ask its manager for the default
 * reader. The support check then needs an enrolled finger, while authenticate() claims the reader,
 * starts a verification, waits for a final status or the timeout, and then stops and releases.
 * Method calls to the daemon go through busCall(), which suspends the coroutine instead of
 * blocking the thread.
 */
#include "platform/user_verifier.h"

#include <QDebug>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>
#include <qcorosignal.h>
#endif

namespace {
std::unique_ptr<UserVerifier>& current() {
    static std::unique_ptr<UserVerifier> verifier;
    return verifier;
}
} // namespace

UserVerifier& UserVerifier::instance() {
    auto& v = current();
    if (!v) {
#ifdef Q_OS_LINUX
        v = std::make_unique<FprintdUserVerifier>();
#else
        v = std::make_unique<NoUserVerifier>();
#endif
    }
    return *v;
}

// Destroys the verifier held before, so replace it only while no authenticate() is suspended: the
// fingerprint one reads its timeoutMs after several waits.
void UserVerifier::setInstance(std::unique_ptr<UserVerifier> verifier) { current() = std::move(verifier); }

#ifdef Q_OS_LINUX

namespace {
const QString kService = QStringLiteral("net.reactivated.Fprint");
const QString kManagerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString kManagerInterface = QStringLiteral("net.reactivated.Fprint.Manager");
const QString kDeviceInterface = QStringLiteral("net.reactivated.Fprint.Device");

bool serviceRunning() {
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a connection interface() can be null, and the query below would dereference it.
    if (!bus.isConnected() || !bus.interface()) return false;
    // Only a daemon that runs now counts; no bus activation is asked for.
    return bus.interface()->isServiceRegistered(kService).value();
}

// One asynchronous call on the system bus; an error message on failure.
QCoro::Task<QDBusMessage> busCall(QString path, QString iface, QString method, QVariantList args) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, iface, method);
    message.setArguments(args);
    // No reply within 10000 ms yields an error message in place of a reply, which is why callers
    // compare the type with ReplyMessage.
    QDBusPendingCall pending = QDBusConnection::systemBus().asyncCall(message, 10000);
    auto* watcher = new QDBusPendingCallWatcher(pending);
    if (!watcher->isFinished()) co_await qCoro(watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher->reply();
    // The coroutine may have been resumed from within the watcher's own finished signal, so
    // deleting it directly would destroy the sender in mid-emission.
    watcher->deleteLater();
    co_return reply;
}

QCoro::Task<QString> defaultDevice() {
    const QString path = kManagerPath;
    const QString iface = kManagerInterface;
    const QString method = QStringLiteral("GetDefaultDevice");
    const QVariantList none;
    const QDBusMessage reply = co_await busCall(path, iface, method, none);
    // A failed call and a reply without arguments both become an empty path, which the callers
    // treat as no reader.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return QString();
    co_return qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
}
} // namespace

// Statuses that are not final are dropped, so the wait in authenticate() goes on until the daemon
// reports done or the timer fires.
void detail::FprintdStatusReceiver::verifyStatus(const QString& result, bool done) {
    if (done) emit finished(result);
}

QCoro::Task<bool> FprintdUserVerifier::isDeviceSupported() {
    if (!serviceRunning()) co_return false;
    const QString device = co_await defaultDevice();
    if (device.isEmpty()) co_return false;
    const QVariantList args = {QString()}; // the user of this session
    const QString iface = kDeviceInterface;
    const QString method = QStringLiteral("ListEnrolledFingers");
    const QDBusMessage fingers = co_await busCall(device, iface, method, args);
    if (fingers.type() != QDBusMessage::ReplyMessage || fingers.arguments().isEmpty()) co_return false;
    co_return !fingers.arguments().first().toStringList().isEmpty();
}

QCoro::Task<VerifyOutcome> FprintdUserVerifier::authenticate(QString reason, QString title, QString cancelText) {
    // The daemon shows nothing of its own; the texts belong to a prompt the
    // platform draws, which the daemon does not have.
    Q_UNUSED(reason);
    Q_UNUSED(title);
    Q_UNUSED(cancelText);
    if (!serviceRunning()) co_return VerifyOutcome::PlatformError;
    const QString device = co_await defaultDevice();
    if (device.isEmpty()) co_return VerifyOutcome::PlatformError;
    const QString iface = kDeviceInterface;
    const QVariantList thisUser = {QString()};
    const QVariantList none;
    const QVariantList anyFinger = {QStringLiteral("any")};
    const QString claim = QStringLiteral("Claim");
    const QString verifyStart = QStringLiteral("VerifyStart");
    const QString verifyStop = QStringLiteral("VerifyStop");
    const QString release = QStringLiteral("Release");
    const QDBusMessage claimed = co_await busCall(device, iface, claim, thisUser);
    // Nothing has been claimed yet, so this exit has nothing to release. From here on, every path
    // must reach the Release call at the end.
    if (claimed.type() != QDBusMessage::ReplyMessage) co_return VerifyOutcome::PlatformError;

    detail::FprintdStatusReceiver receiver;
    QDBusConnection bus = QDBusConnection::systemBus();
    // Subscribed before VerifyStart, since the daemon may send statuses as soon as the
    // verification runs. The receiver lives in the coroutine's frame and so lasts across the
    // waits.
    bus.connect(kService, device, kDeviceInterface, QStringLiteral("VerifyStatus"), &receiver,
                SLOT(verifyStatus(QString, bool)));
    QTimer timeout;
    timeout.setSingleShot(true);
    // The timeout is sent through the same signal as a real result, so a single co_await covers
    // both.
    QObject::connect(&timeout, &QTimer::timeout, &receiver,
                     [&receiver] { emit receiver.finished(QStringLiteral("verify-timeout")); });

    // Stands unless a result replaces it, so a refused VerifyStart ends as PlatformError.
    VerifyOutcome outcome = VerifyOutcome::PlatformError;
    const QDBusMessage started = co_await busCall(device, iface, verifyStart, anyFinger);
    if (started.type() == QDBusMessage::ReplyMessage) {
        // Started only after the daemon accepted, so the time spent on claiming and starting does
        // not count against timeoutMs.
        timeout.start(timeoutMs);
        const QString result = co_await qCoro(&receiver, &detail::FprintdStatusReceiver::finished);
        timeout.stop();
        // Only an explicit match verifies. No match and the timeout count as Failed; any other
        // final status, such as a reader unplugged midway, is a PlatformError.
        if (result == QStringLiteral("verify-match")) outcome = VerifyOutcome::Verified;
        else if (result == QStringLiteral("verify-no-match") || result == QStringLiteral("verify-timeout"))
            outcome = VerifyOutcome::Failed;
        else outcome = VerifyOutcome::PlatformError;
        co_await busCall(device, iface, verifyStop, none);
    }
    bus.disconnect(kService, device, kDeviceInterface, QStringLiteral("VerifyStatus"), &receiver,
                   SLOT(verifyStatus(QString, bool)));
    // Also reached when VerifyStart failed, because the claim holds regardless and would keep the
    // reader from others. The reply is ignored, so a failed release does not change the outcome.
    co_await busCall(device, iface, release, none);
    co_return outcome;
}

#endif

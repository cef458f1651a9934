#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <qcorotask.h>

// How a verification by the operating system ended.
enum class VerifyOutcome {
    Verified,
    Failed,        // not the enrolled person, or the attempt timed out
    Cancelled,
    PlatformError, // the service or the reader broke down
};

// User verification by the operating system (fingerprint or face) before a
// saved user signs in without typing. Tests put a double in its place.
class UserVerifier {
public:
    virtual ~UserVerifier() = default;

    // Whether this PC can verify its user at all right now.
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    // Asks the person at the PC to verify; reason, title and cancel text are
    // shown where the platform shows texts of its own.
    virtual QCoro::Task<VerifyOutcome> authenticate(QString reason, QString title, QString cancelText) = 0;

    // The verifier of the run: the platform's where one exists, else one that
    // reports "not available".
    static UserVerifier& instance();
    // Replaces the verifier of the run (tests); nullptr chooses again on next use.
    static void setInstance(std::unique_ptr<UserVerifier> verifier);
};

// A PC without any verification service.
class NoUserVerifier : public UserVerifier {
public:
    QCoro::Task<bool> isDeviceSupported() override { co_return false; }
    QCoro::Task<VerifyOutcome> authenticate(QString, QString, QString) override {
        co_return VerifyOutcome::PlatformError;
    }
};

#ifdef Q_OS_LINUX
// The fingerprint daemon on the system bus ("net.reactivated.Fprint"). Not
// available when the daemon is not running, has no reader, or the user has
// no enrolled finger.
class FprintdUserVerifier : public UserVerifier {
public:
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<VerifyOutcome> authenticate(QString reason, QString title, QString cancelText) override;

    // How long one verification may take before it counts as failed.
    int timeoutMs = 30000;
};

namespace detail {
// Receives the daemon's VerifyStatus signal and reports when it is done.
class FprintdStatusReceiver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void verifyStatus(const QString& result, bool done);
signals:
    void finished(QString result);
};
} // namespace detail
#endif

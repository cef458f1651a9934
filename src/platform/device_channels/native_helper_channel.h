#pragma once

#include "platform/device_channels/channel_result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <qcorotask.h>

// The named method channel to the native helper of POS devices with a
// built-in printer and scale. A call names a method and passes a map with
// text keys (or nothing); callers await each call before the next and read
// no result beyond whether it completed.
class NativeHelperChannel {
public:
    virtual ~NativeHelperChannel() = default;

    virtual QCoro::Task<ChannelResult> invokeMethod(QString method, QVariantMap arguments = {}) = 0;

    // The helper's methods.
    QCoro::Task<ChannelResult> sdkInit();
    QCoro::Task<ChannelResult> getStatus();
    // format: 1, or 0 for narrow paper; none leaves the entry out.
    QCoro::Task<ChannelResult> printBitmap(QByteArray image, std::optional<int> format = std::nullopt);
    QCoro::Task<ChannelResult> barcode(QString text, int format);
    QCoro::Task<ChannelResult> qrcode(QString text, int format);
    QCoro::Task<ChannelResult> paperCut();
    QCoro::Task<ChannelResult> printBarcodeLabel(QString text, int size, int alignment = 1);
    QCoro::Task<ChannelResult> resetZero();

    // The channel of the run: the one set, else the desktop one, on which
    // every call fails as not available.
    static NativeHelperChannel* instance();
    static void setInstance(NativeHelperChannel* channel);
};

// This desktop build has no native helper.
class DesktopNativeHelperChannel : public NativeHelperChannel {
public:
    QCoro::Task<ChannelResult> invokeMethod(QString method, QVariantMap arguments = {}) override;
};

// Records every call in order, for tests; each call completes on a later turn
// of the event loop, and one method can be made to fail.
class RecordingNativeHelperChannel : public NativeHelperChannel {
public:
    struct Call {
        QString method;
        QVariantMap arguments;
    };

    QCoro::Task<ChannelResult> invokeMethod(QString method, QVariantMap arguments = {}) override;

    const QList<Call>& calls() const { return calls_; }
    QStringList methods() const;
    // Calls started but not yet completed: more than one means a caller did
    // not wait.
    int maxInFlight() const { return maxInFlight_; }
    void failOn(const QString& method) { failOn_ = method; }
    void clear() {
        calls_.clear();
        maxInFlight_ = 0;
    }

private:
    QList<Call> calls_;
    QString failOn_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
};

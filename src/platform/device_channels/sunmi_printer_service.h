#pragma once

#include "platform/device_channels/channel_result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>
#include <qcorotask.h>

// The printer service of Sunmi POS devices. bind comes first; a service that
// does not bind takes no other call.
class SunmiPrinterService {
public:
    enum class Alignment { Left = 0, Center = 1, Right = 2 };

    virtual ~SunmiPrinterService() = default;

    // Whether the service is there and bound.
    virtual QCoro::Task<bool> bind() = 0;
    virtual QCoro::Task<ChannelResult> initPrinter() = 0;
    virtual QCoro::Task<ChannelResult> enterTransaction() = 0;
    virtual QCoro::Task<ChannelResult> commitTransaction() = 0;
    virtual QCoro::Task<ChannelResult> exitTransaction() = 0;
    virtual QCoro::Task<ChannelResult> setAlignment(Alignment alignment) = 0;
    // Encoded image bytes (PNG or JPEG).
    virtual QCoro::Task<ChannelResult> printImage(QByteArray image) = 0;
    // Raw ESC/POS bytes.
    virtual QCoro::Task<ChannelResult> printRaw(QByteArray bytes) = 0;
    // type: the service's symbology (8 for Code 128); textPosition 2 puts the
    // text below the bars.
    virtual QCoro::Task<ChannelResult> printBarcode(QString text, int type, int textPosition, int width,
                                                    int height) = 0;
    virtual QCoro::Task<ChannelResult> printQrCode(QString text, int moduleSize, int errorLevel) = 0;
    virtual QCoro::Task<ChannelResult> lineWrap(int lines) = 0;
    virtual QCoro::Task<ChannelResult> cutPaper() = 0;

    // The service of the run: the one set, else the desktop one, which never binds.
    static SunmiPrinterService* instance();
    static void setInstance(SunmiPrinterService* service);
};

// This desktop build has no Sunmi service: it never binds and every call
// fails as not available.
class DesktopSunmiPrinterService : public SunmiPrinterService {
public:
    QCoro::Task<bool> bind() override;
    QCoro::Task<ChannelResult> initPrinter() override;
    QCoro::Task<ChannelResult> enterTransaction() override;
    QCoro::Task<ChannelResult> commitTransaction() override;
    QCoro::Task<ChannelResult> exitTransaction() override;
    QCoro::Task<ChannelResult> setAlignment(Alignment alignment) override;
    QCoro::Task<ChannelResult> printImage(QByteArray image) override;
    QCoro::Task<ChannelResult> printRaw(QByteArray bytes) override;
    QCoro::Task<ChannelResult> printBarcode(QString text, int type, int textPosition, int width,
                                            int height) override;
    QCoro::Task<ChannelResult> printQrCode(QString text, int moduleSize, int errorLevel) override;
    QCoro::Task<ChannelResult> lineWrap(int lines) override;
    QCoro::Task<ChannelResult> cutPaper() override;
};

// Records every call in order with its arguments, for tests. It binds unless
// told not to; a call made while unbound, or to the method told to fail,
// fails.
class RecordingSunmiPrinterService : public SunmiPrinterService {
public:
    struct Call {
        QString method;
        QVariantList arguments;
    };

    QCoro::Task<bool> bind() override;
    QCoro::Task<ChannelResult> initPrinter() override;
    QCoro::Task<ChannelResult> enterTransaction() override;
    QCoro::Task<ChannelResult> commitTransaction() override;
    QCoro::Task<ChannelResult> exitTransaction() override;
    QCoro::Task<ChannelResult> setAlignment(Alignment alignment) override;
    QCoro::Task<ChannelResult> printImage(QByteArray image) override;
    QCoro::Task<ChannelResult> printRaw(QByteArray bytes) override;
    QCoro::Task<ChannelResult> printBarcode(QString text, int type, int textPosition, int width,
                                            int height) override;
    QCoro::Task<ChannelResult> printQrCode(QString text, int moduleSize, int errorLevel) override;
    QCoro::Task<ChannelResult> lineWrap(int lines) override;
    QCoro::Task<ChannelResult> cutPaper() override;

    const QList<Call>& calls() const { return calls_; }
    QStringList methods() const;
    bool binds = true;
    void failOn(const QString& method) { failOn_ = method; }
    void clear() {
        calls_.clear();
        bound_ = false;
    }

private:
    ChannelResult record(const QString& method, QVariantList arguments = {});

    QList<Call> calls_;
    QString failOn_;
    bool bound_ = false;
};

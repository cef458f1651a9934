#pragma once

#include <QObject>

// The weighing scale of a POS device: a stream of weight readings between
// start and stop.
class WeighingScale : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the device has no scale.
    virtual bool start() = 0;
    virtual void stop() = 0;

    // The scale of the run: the one set, else the desktop one, which has none.
    static WeighingScale* instance();
    static void setInstance(WeighingScale* scale);

signals:
    void weight(double value);
};

// This desktop build has no scale: start fails and no reading ever comes.
class DesktopWeighingScale : public WeighingScale {
    Q_OBJECT
public:
    using WeighingScale::WeighingScale;
    bool start() override;
    void stop() override {}
};

// A scale a test drives: push sends a reading while the stream runs.
class FakeWeighingScale : public WeighingScale {
    Q_OBJECT
public:
    using WeighingScale::WeighingScale;
    bool start() override;
    void stop() override { running_ = false; }
    bool isRunning() const { return running_; }
    void push(double value);

private:
    bool running_ = false;
};

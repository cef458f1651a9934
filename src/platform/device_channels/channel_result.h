#pragma once

#include <QString>

// The outcome of a call to a device outside the till: never an exception.
struct ChannelResult {
    bool ok = false;
    QString error; // empty when ok

    static ChannelResult success() { return {true, {}}; }
    static ChannelResult failure(QString why) { return {false, std::move(why)}; }
    // What a device that this PC does not have answers.
    static ChannelResult notAvailable(const QString& what) {
        return failure(what + QStringLiteral(" is not available on this device"));
    }
};

#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <qcorotask.h>
#include <stdexcept>

class QorvelPos;

struct StartOptions {
    // The user's documents folder; empty: the platform's.
    QString documentsDir;
    // The window's size in logical pixels; empty: the primary screen's
    // available area.
    QSize windowSize;
    // Told each start-up step as it begins (for tests).
    std::function<void(const QString& step)> onStep;
};

// Start-up found another till running on the same user's store. The text is
// the message for the cashier, in the device's language (translations of the
// stored choice are not loaded yet).
class AnotherTillRunningError : public std::runtime_error {
public:
    AnotherTillRunningError(const QString& text, bool rightToLeft)
        : std::runtime_error(text.toStdString()), text_(text), rightToLeft_(rightToLeft) {}
    const QString& text() const { return text_; }
    bool isRightToLeft() const { return rightToLeft_; }

private:
    QString text_;
    bool rightToLeft_;
};

// Starts the application: registers the core controller, gives the box store
// its home (locked for this till alone), creates the core controller and
// registers every box record type, then builds the root window on the initial
// route. The caller owns and shows the root. Throws AnotherTillRunningError
// when another till holds the store, and another error when the documents
// folder cannot be found or a step fails; nothing is shown then.
QCoro::Task<QorvelPos*> startApplication(StartOptions options = {});

// The box store's home inside a documents folder, with the platform's separator.
QString storeHomeIn(const QString& documentsDir);

// The file in a store home that a running till keeps locked for its whole run.
QString tillLockPathIn(const QString& storeHome);
// The message that another till runs on this user's store: English for an
// English locale, else Arabic (the application's fallback).
QString anotherTillRunningText(const QString& locale);

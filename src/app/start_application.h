#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <qcorotask.h>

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

// Starts the application: registers the core controller, gives the box store
// its home, creates the core controller and registers every box record type,
// then builds the root window on the initial route. The caller owns and shows
// the root. Throws when the documents folder cannot be found or a step fails;
// nothing is shown then.
QCoro::Task<QorvelPos*> startApplication(StartOptions options = {});

// The box store's home inside a documents folder, with the platform's separator.
QString storeHomeIn(const QString& documentsDir);

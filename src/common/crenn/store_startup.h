#pragma once

#include <QString>
#include <qcorotask.h>

// Starts the box store with its home folder (created when the first box opens).
QCoro::Task<> startBoxStore(QString homePath);
// The home folder given at start-up; empty before.
QString boxStoreHome();

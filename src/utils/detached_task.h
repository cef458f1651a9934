#pragma once

#include <QString>
#include <qcorotask.h>

// Runs a task to its end without anyone waiting for it (a tap's work, a
// reload after a reply). A failure is reported on the console as "<what>
// failed: <reason>" and goes no further.
void runDetached(QCoro::Task<> task, QString what);

#pragma once

#include <QCoreApplication>
#include <QThreadPool>

// The threads of the till's own work off the interface thread: encoding and
// writing boxes, letting go of dropped records, reading sync replies, writing
// files. Qt's global pool is left to Qt itself: its painting splits a large
// image's conversion or scaling into parts on that pool and waits for them on
// the interface thread, so a box write of a whole catalogue queued there held
// the sales page's frames (and the cashier's first tap) back for as long as
// it ran.
// Its work is waited out as the application begins to end, as Qt's own
// pool's is, so none of it runs on while the program's statics go.
inline QThreadPool* backgroundPool() {
    struct BackgroundPool : QThreadPool {
        BackgroundPool() {
            setObjectName(QStringLiteral("background work"));
            qAddPostRoutine([] { backgroundPool()->waitForDone(); });
        }
    };
    static BackgroundPool pool;
    return &pool;
}

#pragma once

// The counter day with the network gone: what its child tills and the
// parent that runs the services share (names of scripts and steps, the
// pictures' numbering).

#include "day_child.h"

namespace offline_day {

// The first till: signs in, opens the counter, loses the network and sells
// two orders paid in cash; killed after the second payment.
inline const QString kSalesScript = QStringLiteral("offline-day-sales");
// The till started again on the same home: finds the day's sales, syncs them
// once the network is back.
inline const QString kAfterKillScript = QStringLiteral("offline-day-after-kill");

// The pictures of the day, numbered in order across the tills of the run.
class OfflineShots {
public:
    OfflineShots(day::ChildRun& run) : run_(run), next_(run.arg(QStringLiteral("first-shot"), QStringLiteral("1")).toInt()) {}
    void take() {
        run_.shot(QStringLiteral("day_offline_%1_%2").arg(run_.arg(QStringLiteral("language"))).arg(next_++, 2, 10, QLatin1Char('0')));
    }
    // The number the next till's first picture takes.
    QString next() const { return QString::number(next_); }

private:
    day::ChildRun& run_;
    int next_;
};

} // namespace offline_day

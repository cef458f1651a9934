#pragma once

#include "crenn/crenn.h"
#include "utils/background_pool.h"

#include <QString>
#include <memory>
#include <qcorotask.h>

// The boxes that hold the shop's offline sales until the next sync, when
// they exist nowhere else: orders and their requests, payment results and
// requests, returns, and the intents of half-done sale steps. Each is opened
// durable, so a sale the cashier was told of survives a power cut. Every
// opening of these boxes goes through open() below, which knows them by name.
namespace SalesBoxes {

inline QString orders(const QString& user) {
    return QStringLiteral("orderinit") + user;
}
inline QString orderRequests(const QString& user) {
    return QStringLiteral("orderinit_req") + user;
}
// One box for every user.
inline QString paymentResults() {
    return QStringLiteral("pay-box");
}
inline QString paymentRequests(const QString& user) {
    return QStringLiteral("pay-init-box") + user;
}
inline QString returns(const QString& user) {
    return QStringLiteral("returnrequest") + user;
}
// The intents of sale steps that write to more than one box.
inline QString saleSteps() {
    return QStringLiteral("salesteps");
}

// Whether a box of that name (any case) is one of the above, for any user.
bool holdsSales(const QString& name);

// Opens a box as the store does, durable when it holds sales.
template <typename T = CrennValue> QCoro::Task<std::shared_ptr<BoxImpl<T>>> open(QString name) {
    const bool durable = holdsSales(name);
    co_return co_await Crenn().openBox<T>(std::move(name), durable);
}

// As open, but a box not open yet has its file read and its records decoded
// on a worker: the first look at ten thousand offline orders since the till
// started (the Sync Data dialog's) held the window for a few hundred
// milliseconds while they were read.
template <typename T = CrennValue> QCoro::Task<std::shared_ptr<BoxImpl<T>>> openReadOnWorker(QString name) {
    const bool durable = holdsSales(name);
    co_return co_await Crenn().openBoxReadOnWorker<T>(std::move(name), backgroundPool(), durable);
}

} // namespace SalesBoxes

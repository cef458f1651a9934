#include "common/crenn/store_startup.h"

namespace {
QString& home() {
    static QString path;
    return path;
}
} // namespace

QCoro::Task<> startBoxStore(QString homePath) {
    // For now the store only learns its home; it is opened box by box later.
    home() = homePath;
    co_return;
}

QString boxStoreHome() {
    return home();
}

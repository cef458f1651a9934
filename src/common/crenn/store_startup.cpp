#include "common/crenn/store_startup.h"

#include "common/crenn/store_feedback.h"
#include "crenn/crenn.h"

QCoro::Task<> startBoxStore(QString homePath) {
    // The store only learns its home here; each box is opened when first needed.
    Crenn().setDamageListener(tellStoredDataDamaged);
    // A till started again in this process: the boxes its earlier run left
    // open belong to that run's home, and one of them found by its name would
    // take this run's records into the other home's files.
    co_await Crenn().closeAll();
    co_await CrennX::initInDocuments(homePath);
}

QString boxStoreHome() { return Crenn().homePath().value_or(QString()); }

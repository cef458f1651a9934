#include "common/crenn/store_startup.h"

#include "common/crenn/store_feedback.h"
#include "crenn/crenn.h"

QCoro::Task<> startBoxStore(QString homePath) {
    // The store only learns its home here; each box is opened when first needed.
    Crenn().setDamageListener(tellStoredDataDamaged);
    co_await CrennX::initInDocuments(homePath);
}

QString boxStoreHome() { return Crenn().homePath().value_or(QString()); }

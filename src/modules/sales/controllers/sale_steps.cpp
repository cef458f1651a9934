#include "modules/sales/controllers/sale_steps.h"

#include "common/crenn/sales_boxes.h"
#include "crenn/crenn.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/sales/models/return_request_model.h"

#include <QDebug>
#include <QDir>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kStepBox = SalesBoxes::saleSteps();

std::function<void(const char*)>& stepHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

const CrennValue* stepField(const CrennMap& map, const char* name) {
    const QString key = QString::fromLatin1(name);
    for (const auto& [k, v] : map) {
        const auto* text = std::get_if<QString>(&k.variant());
        if (text && *text == key) return &v;
    }
    return nullptr;
}

QString stepText(const CrennMap& map, const char* name) {
    const CrennValue* v = stepField(map, name);
    const auto* text = v ? std::get_if<QString>(&v->variant()) : nullptr;
    return text ? *text : QString();
}

qint64 stepInt(const CrennMap& map, const char* name) {
    const CrennValue* v = stepField(map, name);
    if (!v) return -1;
    if (const auto* i = std::get_if<qint64>(&v->variant())) return *i;
    if (const auto* d = std::get_if<double>(&v->variant())) return qint64(*d);
    return -1;
}

const CrennList* stepList(const CrennMap& map, const char* name) {
    const CrennValue* v = stepField(map, name);
    return v ? v->list() : nullptr;
}

CrennValue stepKeyValue(const CrennKey& key) {
    return key.isInt() ? CrennValue(key.toInt()) : CrennValue(key.toText());
}

CrennKey stepKey(const CrennMap& map) {
    const CrennValue* v = stepField(map, "key");
    if (const auto* text = v ? std::get_if<QString>(&v->variant()) : nullptr) return CrennKey(*text);
    return CrennKey(stepInt(map, "key"));
}

// The highest integer key of a box; -1 when it has none.
qint64 highestKey(const BoxBaseImpl& box) {
    const std::vector<CrennKey> keys = box.keys();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (it->isInt()) return it->toInt();
    return -1;
}

template <typename T> QCoro::Task<qint64> highestKeyOf(QString box) {
    auto opened = co_await SalesBoxes::open<T>(box);
    co_return highestKey(*opened);
}

// Deletes the records added after the key `after` that carry the step's id.
template <typename T, typename IdOf>
QCoro::Task<int> deleteStepRecords(QString box, qint64 after, QString id, IdOf idOf) {
    auto opened = co_await SalesBoxes::open<T>(box);
    std::vector<CrennKey> added;
    for (const CrennKey& key : opened->keys()) {
        if (!key.isInt() || key.toInt() <= after) continue;
        std::optional<T> record;
        try {
            record = opened->get(key);
        } catch (const std::exception&) {
            continue; // not a record of the step
        }
        if (record && idOf(*record) == id) added.push_back(key);
    }
    if (!added.empty()) co_await opened->deleteAll(added);
    co_return int(added.size());
}

QCoro::Task<int> deleteAddedFamily(SaleStep::Family family, QString box, qint64 after, QString id) {
    using F = SaleStep::Family;
    switch (family) {
    case F::Order: {
        const int n = co_await deleteStepRecords<OrderInitResponseModel>(
            box, after, id, [](const OrderInitResponseModel& r) { return r.displayOrderId.value_or(QString()); });
        co_return n;
    }
    case F::OrderRequest: {
        const int n = co_await deleteStepRecords<OrderInitRequestModel>(
            box, after, id, [](const OrderInitRequestModel& r) { return r.displayOrderId.value_or(QString()); });
        co_return n;
    }
    case F::PaymentResult: {
        const int n = co_await deleteStepRecords<PaymentResponseModel>(
            box, after, id, [](const PaymentResponseModel& r) { return r.txnRefNo.value_or(QString()); });
        co_return n;
    }
    case F::PaymentRequest: {
        const int n = co_await deleteStepRecords<PaymentRequestModel>(
            box, after, id, [](const PaymentRequestModel& r) { return r.txnRefNo.value_or(QString()); });
        co_return n;
    }
    case F::Return: {
        const int n = co_await deleteStepRecords<ReturnRequestModel>(
            box, after, id, [](const ReturnRequestModel& r) { return r.returnId.value_or(QString()); });
        co_return n;
    }
    }
    co_return 0;
}

QCoro::Task<qint64> highestKeyOfFamily(SaleStep::Family family, QString box) {
    using F = SaleStep::Family;
    switch (family) {
    case F::Order: {
        const qint64 n = co_await highestKeyOf<OrderInitResponseModel>(box);
        co_return n;
    }
    case F::OrderRequest: {
        const qint64 n = co_await highestKeyOf<OrderInitRequestModel>(box);
        co_return n;
    }
    case F::PaymentResult: {
        const qint64 n = co_await highestKeyOf<PaymentResponseModel>(box);
        co_return n;
    }
    case F::PaymentRequest: {
        const qint64 n = co_await highestKeyOf<PaymentRequestModel>(box);
        co_return n;
    }
    case F::Return: {
        const qint64 n = co_await highestKeyOf<ReturnRequestModel>(box);
        co_return n;
    }
    }
    co_return -1;
}

// Takes back one step from its intent record: added records deleted, changed
// ones put back. Returns the number of records touched; throws when a write fails.
QCoro::Task<int> takeBackIntent(CrennValue intent) {
    const CrennMap* map = intent.map();
    if (!map) co_return 0;
    int touched = 0;
    if (const CrennList* added = stepList(*map, "added"))
        for (const CrennValue& entry : *added) {
            const CrennMap* a = entry.map();
            if (!a) continue;
            const auto family = SaleStep::Family(stepInt(*a, "family"));
            const QString box = stepText(*a, "box");
            const QString id = stepText(*a, "id");
            const qint64 after = stepInt(*a, "after");
            const int deleted = co_await deleteAddedFamily(family, box, after, id);
            touched += deleted;
        }
    if (const CrennList* orders = stepList(*map, "orders"))
        for (const CrennValue& entry : *orders) {
            const CrennMap* c = entry.map();
            const CrennValue* before = c ? stepField(*c, "before") : nullptr;
            const std::optional<OrderInitResponseModel> image = before ? before->as<OrderInitResponseModel>() : std::nullopt;
            if (!image) continue;
            const QString name = stepText(*c, "box");
            const CrennKey key = stepKey(*c);
            auto box = co_await SalesBoxes::open<OrderInitResponseModel>(name);
            co_await box->put(key, *image);
            ++touched;
        }
    if (const CrennList* requests = stepList(*map, "requests"))
        for (const CrennValue& entry : *requests) {
            const CrennMap* c = entry.map();
            const CrennValue* before = c ? stepField(*c, "before") : nullptr;
            const std::optional<OrderInitRequestModel> image = before ? before->as<OrderInitRequestModel>() : std::nullopt;
            if (!image) continue;
            const QString name = stepText(*c, "box");
            const CrennKey key = stepKey(*c);
            auto box = co_await SalesBoxes::open<OrderInitRequestModel>(name);
            co_await box->put(key, *image);
            ++touched;
        }
    co_return touched;
}

// An intent whose write failed only at its flush is in the box all the
// same. Left there, the start-up pass would take back whatever a retry of
// the step stored under the same id since; so it goes at once.
QCoro::Task<> dropUnreportedIntent(std::shared_ptr<BoxImpl<CrennValue>> steps, std::vector<CrennKey> before,
                                   QString id) {
    std::vector<CrennKey> written;
    for (const CrennKey& key : steps->keys()) {
        if (std::find(before.begin(), before.end(), key) != before.end()) continue;
        const std::optional<CrennValue> intent = steps->get(key);
        const CrennMap* map = intent ? intent->map() : nullptr;
        if (map && stepText(*map, "id") == id) written.push_back(key);
    }
    if (written.empty()) co_return;
    try {
        co_await steps->deleteAll(std::move(written));
    } catch (const std::exception& e) {
        qWarning("Sales: the intent of a step that failed could not be removed; the next start takes it back: %s",
                 e.what());
    }
}

} // namespace

QCoro::Task<SaleStep> SaleStep::begin(QString kind, QString id, QList<Added> added, QList<ChangedOrder> orders,
                                      QList<ChangedRequest> requests) {
    CrennList addedList;
    for (const Added& a : added) {
        const qint64 after = co_await highestKeyOfFamily(a.family, a.box);
        CrennMap entry;
        entry.emplace_back(QStringLiteral("family"), qint64(a.family));
        entry.emplace_back(QStringLiteral("box"), a.box);
        entry.emplace_back(QStringLiteral("after"), after);
        entry.emplace_back(QStringLiteral("id"), a.id);
        addedList.emplace_back(std::move(entry));
    }
    CrennList orderList;
    for (const ChangedOrder& c : orders) {
        CrennMap entry;
        entry.emplace_back(QStringLiteral("box"), c.box);
        entry.emplace_back(QStringLiteral("key"), stepKeyValue(c.key));
        entry.emplace_back(QStringLiteral("before"), CrennValue::of(c.before));
        orderList.emplace_back(std::move(entry));
    }
    CrennList requestList;
    for (const ChangedRequest& c : requests) {
        CrennMap entry;
        entry.emplace_back(QStringLiteral("box"), c.box);
        entry.emplace_back(QStringLiteral("key"), stepKeyValue(c.key));
        entry.emplace_back(QStringLiteral("before"), CrennValue::of(c.before));
        requestList.emplace_back(std::move(entry));
    }
    CrennMap intent;
    intent.emplace_back(QStringLiteral("kind"), kind);
    intent.emplace_back(QStringLiteral("id"), id);
    intent.emplace_back(QStringLiteral("added"), std::move(addedList));
    intent.emplace_back(QStringLiteral("orders"), std::move(orderList));
    intent.emplace_back(QStringLiteral("requests"), std::move(requestList));

    auto steps = co_await SalesBoxes::open(kStepBox);
    const std::vector<CrennKey> before = steps->keys();
    SaleStep step;
    step.intent_ = CrennValue(std::move(intent));
    std::exception_ptr failure;
    try {
        step.key_ = co_await steps->add(*step.intent_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await dropUnreportedIntent(steps, before, id);
        std::rethrow_exception(failure);
    }
    saleStepReached("intent");
    co_return step;
}

QCoro::Task<> SaleStep::end() {
    saleStepReached("before-end");
    auto steps = co_await SalesBoxes::open(kStepBox);
    co_await steps->deleteKey(CrennKey(key_));
    saleStepReached("end");
}

QCoro::Task<bool> SaleStep::takeBack() {
    try {
        auto steps = co_await SalesBoxes::open(kStepBox);
        std::optional<CrennValue> intent = steps->get(CrennKey(key_));
        if (!intent) intent = intent_;
        if (intent) co_await takeBackIntent(*intent);
        co_await steps->deleteKey(CrennKey(key_));
        co_return true;
    } catch (const std::exception& e) {
        qWarning("Sales: a half-stored step could not be taken back now, the next start will: %s", e.what());
        co_return false;
    }
}

QCoro::Task<int> recoverSaleSteps() {
    // No step was ever begun on this store: nothing to open or create.
    // Asked of the store's file layer: where its files are is the layer's business.
    const QString home = Crenn().homePath().value_or(QString());
    FileLayer& files = *Crenn().fileLayer();
    if (!Crenn().isBoxOpen(kStepBox) && !files.exists(QDir(home).filePath(kStepBox + ".crenn")) &&
        !files.exists(QDir(home).filePath(kStepBox + ".crennc")))
        co_return 0;
    auto steps = co_await SalesBoxes::open(kStepBox);
    int takenBack = 0;
    for (const CrennKey& key : steps->keys()) {
        const std::optional<CrennValue> intent = steps->get(key);
        const CrennMap* map = intent ? intent->map() : nullptr;
        const QString kind = map ? stepText(*map, "kind") : QString();
        const QString id = map ? stepText(*map, "id") : QString();
        try {
            int touched = 0;
            if (intent) touched = co_await takeBackIntent(*intent);
            co_await steps->deleteKey(key);
            ++takenBack;
            qInfo("Sales: the %s step of %s left half by the last run was taken back (%d records)",
                  qPrintable(kind), qPrintable(id), touched);
        } catch (const std::exception& e) {
            // Kept for the next start; the rest are still taken back.
            qWarning("Sales: the %s step of %s left half could not be taken back: %s", qPrintable(kind),
                     qPrintable(id), e.what());
        }
    }
    co_return takenBack;
}

void setSaleStepHook(std::function<void(const char*)> hook) { stepHook() = std::move(hook); }

void saleStepReached(const char* point) {
    if (stepHook()) stepHook()(point);
}

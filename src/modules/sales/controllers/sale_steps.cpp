#include "modules/sales/controllers/sale_steps.h"

#include "common/crenn/sales_boxes.h"
#include "common/crenn/store_feedback.h"
#include "crenn/binary_writer.h"
#include "crenn/crenn.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/sales/models/return_request_model.h"

#include <QDebug>
#include <QDir>
#include <QSet>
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

// The keys of the records added after the key `after` that carry the step's id.
template <typename T, typename IdOf>
QCoro::Task<std::vector<CrennKey>> stepRecordKeys(QString box, qint64 after, QString id, IdOf idOf) {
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
    co_return added;
}

QCoro::Task<std::vector<CrennKey>> addedFamilyKeys(SaleStep::Family family, QString box, qint64 after, QString id) {
    using F = SaleStep::Family;
    switch (family) {
    case F::Order: {
        auto keys = co_await stepRecordKeys<OrderInitResponseModel>(
            box, after, id, [](const OrderInitResponseModel& r) { return r.displayOrderId.value_or(QString()); });
        co_return keys;
    }
    case F::OrderRequest: {
        auto keys = co_await stepRecordKeys<OrderInitRequestModel>(
            box, after, id, [](const OrderInitRequestModel& r) { return r.displayOrderId.value_or(QString()); });
        co_return keys;
    }
    case F::PaymentResult: {
        auto keys = co_await stepRecordKeys<PaymentResponseModel>(
            box, after, id, [](const PaymentResponseModel& r) { return r.txnRefNo.value_or(QString()); });
        co_return keys;
    }
    case F::PaymentRequest: {
        auto keys = co_await stepRecordKeys<PaymentRequestModel>(
            box, after, id, [](const PaymentRequestModel& r) { return r.txnRefNo.value_or(QString()); });
        co_return keys;
    }
    case F::Return: {
        auto keys = co_await stepRecordKeys<ReturnRequestModel>(
            box, after, id, [](const ReturnRequestModel& r) { return r.returnId.value_or(QString()); });
        co_return keys;
    }
    }
    co_return std::vector<CrennKey>();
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

// A record as the store writes it: two records are the same when their bytes are.
QByteArray recordBytes(const CrennValue& value) {
    BinaryWriter writer(&Crenn(), 1024);
    writer.write(value);
    return writer.toBytes().toByteArray();
}

// Whether the record under key holds image (an absent record holds none).
bool holdsImage(const BoxBaseImpl& box, const CrennKey& key, const CrennValue& image) {
    const std::optional<CrennValue> current = box.getValue(key);
    return current && recordBytes(*current) == recordBytes(image);
}

// A record the step changed, put back as it was: only while it holds what
// the step wrote. One that holds anything else was never changed by the step
// or was changed since by another, reported step, and stays as it is. An
// intent of an older till without the image after the step puts it back.
template <typename T> QCoro::Task<int> putBackChanged(CrennMap change) {
    const CrennValue* before = stepField(change, "before");
    const std::optional<T> image = before ? before->as<T>() : std::nullopt;
    if (!image) co_return 0;
    const QString name = stepText(change, "box");
    const CrennKey key = stepKey(change);
    auto box = co_await SalesBoxes::open<T>(name);
    if (const CrennValue* after = stepField(change, "after")) {
        if (!holdsImage(*box, key, *after)) {
            if (!holdsImage(*box, key, *before))
                qWarning("Sales: a record of box %s was changed since the step that failed; it stays as it is",
                         qPrintable(name));
            co_return 0;
        }
    }
    co_await box->put(key, *image);
    co_return 1;
}

// Whether the record a step changed still holds its image before the step.
template <typename T> QCoro::Task<bool> holdsBeforeImage(CrennMap change) {
    const CrennValue* before = stepField(change, "before");
    if (!before) co_return false;
    auto box = co_await SalesBoxes::open<T>(stepText(change, "box"));
    co_return holdsImage(*box, stepKey(change), *before);
}

// Whether every record the step adds is there and no record it changes is
// still as it was before it (as the step left it, or changed since by a
// later step). Only for an intent that damage may have brought back: a
// reported step has all its records, whatever later steps did to them.
QCoro::Task<bool> recordsAllThere(CrennValue intent) {
    const CrennMap* map = intent.map();
    if (!map) co_return false;
    if (const CrennList* added = stepList(*map, "added"))
        for (const CrennValue& entry : *added) {
            const CrennMap* a = entry.map();
            if (!a) co_return false;
            const std::vector<CrennKey> keys = co_await addedFamilyKeys(
                SaleStep::Family(stepInt(*a, "family")), stepText(*a, "box"), stepInt(*a, "after"), stepText(*a, "id"));
            if (keys.empty()) co_return false;
        }
    if (const CrennList* orders = stepList(*map, "orders"))
        for (const CrennValue& entry : *orders) {
            const CrennMap* c = entry.map();
            if (!c || co_await holdsBeforeImage<OrderInitResponseModel>(*c)) co_return false;
        }
    if (const CrennList* requests = stepList(*map, "requests"))
        for (const CrennValue& entry : *requests) {
            const CrennMap* c = entry.map();
            if (!c || co_await holdsBeforeImage<OrderInitRequestModel>(*c)) co_return false;
        }
    co_return true;
}

// The orders a step concerns: its own id, and the ids of the order and
// request records it changes (a return's id is its own, its invoice is not).
QStringList concernedOrders(const CrennMap& intent) {
    QStringList ids{stepText(intent, "id")};
    if (const CrennList* orders = stepList(intent, "orders"))
        for (const CrennValue& entry : *orders) {
            const CrennMap* c = entry.map();
            const CrennValue* before = c ? stepField(*c, "before") : nullptr;
            if (const std::optional<OrderInitResponseModel> o = before ? before->as<OrderInitResponseModel>()
                                                                       : std::nullopt) {
                ids << o->orderId.value_or(QString()) << o->displayOrderId.value_or(QString());
            }
        }
    if (const CrennList* requests = stepList(intent, "requests"))
        for (const CrennValue& entry : *requests) {
            const CrennMap* c = entry.map();
            const CrennValue* before = c ? stepField(*c, "before") : nullptr;
            if (const std::optional<OrderInitRequestModel> r = before ? before->as<OrderInitRequestModel>()
                                                                      : std::nullopt)
                ids << r->displayOrderId.value_or(QString());
        }
    ids.removeAll(QString());
    return ids;
}

bool concernsAny(const CrennMap& intent, const QStringList& orderIds) {
    const QStringList mine = concernedOrders(intent);
    for (const QString& id : orderIds)
        if (!id.isEmpty() && mine.contains(id)) return true;
    return false;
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
            const QString box = stepText(*a, "box");
            std::vector<CrennKey> keys = co_await addedFamilyKeys(SaleStep::Family(stepInt(*a, "family")), box,
                                                                  stepInt(*a, "after"), stepText(*a, "id"));
            if (keys.empty()) continue;
            touched += int(keys.size());
            // The box was opened with its record class just above.
            co_await Crenn().openedBox(box)->deleteAll(std::move(keys));
        }
    if (const CrennList* orders = stepList(*map, "orders"))
        for (const CrennValue& entry : *orders)
            if (const CrennMap* c = entry.map()) touched += co_await putBackChanged<OrderInitResponseModel>(*c);
    if (const CrennList* requests = stepList(*map, "requests"))
        for (const CrennValue& entry : *requests)
            if (const CrennMap* c = entry.map()) touched += co_await putBackChanged<OrderInitRequestModel>(*c);
    co_return touched;
}

// The intents whose take-back failed in this run (or at its start-up pass),
// by box file and key: none of them belongs to a step still running.
QSet<QString>& waitingIntents() {
    static QSet<QString> waiting;
    return waiting;
}

// The intents kept back on this run because damage met in the intents box
// may have brought them back (by box file and key): decided at the first
// start that meets no damage, and until then no step of their sale runs.
QSet<QString>& heldIntents() {
    static QSet<QString> held;
    return held;
}

// A start-up pass decides every intent of its box anew.
void forgetIntentsOf(const QString& stepsPath) {
    const QString head = stepsPath + QLatin1Char('#');
    for (QSet<QString>* set : {&waitingIntents(), &heldIntents()})
        for (auto it = set->begin(); it != set->end();) {
            if (it->startsWith(head)) it = set->erase(it);
            else ++it;
        }
}

QString intentRef(const BoxBaseImpl& steps, const CrennKey& key) {
    return steps.path() + QLatin1Char('#') + (key.isInt() ? QString::number(key.toInt()) : key.toText());
}

// Whether an intent shares the step's id, or a record that the step changes.
bool sharesWithStep(const CrennMap& intent, const QString& id, const QList<SaleStep::ChangedOrder>& orders,
                    const QList<SaleStep::ChangedRequest>& requests) {
    if (stepText(intent, "id") == id) return true;
    auto touches = [](const CrennList* changes, const QString& box, const CrennKey& key) {
        if (changes)
            for (const CrennValue& entry : *changes)
                if (const CrennMap* c = entry.map(); c && stepText(*c, "box") == box && stepKey(*c) == key) return true;
        return false;
    };
    for (const SaleStep::ChangedOrder& c : orders)
        if (touches(stepList(intent, "orders"), c.box, c.key)) return true;
    for (const SaleStep::ChangedRequest& c : requests)
        if (touches(stepList(intent, "requests"), c.box, c.key)) return true;
    return false;
}

// Takes back one intent that failed earlier and forgets it, saying so; a
// take-back that fails again leaves it waiting and throws its reason.
QCoro::Task<> takeBackWaitingIntent(std::shared_ptr<BoxImpl<CrennValue>> steps, CrennKey key,
                                    std::optional<CrennValue> intent, QString ref) {
    const CrennMap* map = intent ? intent->map() : nullptr;
    if (intent) co_await takeBackIntent(*intent);
    co_await steps->deleteKey(key);
    waitingIntents().remove(ref);
    qInfo("Sales: the %s step of %s that failed earlier is taken back now",
          qPrintable(map ? stepText(*map, "kind") : QString()), qPrintable(map ? stepText(*map, "id") : QString()));
}

// Finishes the take-backs that failed earlier, before a new step writes: a
// retry of a step carries its id, and a waiting intent would otherwise take
// back what the retry stores (or put back the image of a record the new step
// changes). One that shares the step's id or records and still fails
// refuses the step with its reason.
QCoro::Task<> finishWaitingTakeBacks(std::shared_ptr<BoxImpl<CrennValue>> steps, QString id,
                                     QList<SaleStep::ChangedOrder> orders, QList<SaleStep::ChangedRequest> requests) {
    if (waitingIntents().isEmpty() && heldIntents().isEmpty()) co_return;
    for (const CrennKey& key : steps->keys()) {
        const QString ref = intentRef(*steps, key);
        if (heldIntents().contains(ref)) {
            const std::optional<CrennValue> intent = steps->get(key);
            const CrennMap* map = intent ? intent->map() : nullptr;
            if (map && sharesWithStep(*map, id, orders, requests))
                throw StoreRefusal(QStringLiteral("sale_step_held_label"),
                                   "an earlier step of the same sale is held after damage in the intents box");
            continue;
        }
        if (!waitingIntents().contains(ref)) continue;
        const std::optional<CrennValue> intent = steps->get(key);
        const CrennMap* map = intent ? intent->map() : nullptr;
        const QString kind = map ? stepText(*map, "kind") : QString();
        const QString stepId = map ? stepText(*map, "id") : QString();
        try {
            co_await takeBackWaitingIntent(steps, key, intent, ref);
        } catch (const std::exception& e) {
            if (map && sharesWithStep(*map, id, orders, requests)) {
                qWarning("Sales: the %s step of %s is refused: the failed step of the same sale is still not taken "
                         "back: %s",
                         qPrintable(kind), qPrintable(id), e.what());
                throw;
            }
            qWarning("Sales: the %s step of %s that failed earlier is still not taken back: %s", qPrintable(kind),
                     qPrintable(stepId), e.what());
        }
    }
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
        co_await steps->deleteAll(written);
    } catch (const std::exception& e) {
        // It waits: the next step of this id finishes it first.
        for (const CrennKey& key : written)
            if (steps->containsKey(key)) waitingIntents().insert(intentRef(*steps, key));
        qWarning("Sales: the intent of a step that failed could not be removed; the next start takes it back: %s",
                 e.what());
    }
}

} // namespace

QCoro::Task<SaleStep> SaleStep::begin(QString kind, QString id, QList<Added> added, QList<ChangedOrder> orders,
                                      QList<ChangedRequest> requests) {
    auto steps = co_await SalesBoxes::open(kStepBox);
    co_await finishWaitingTakeBacks(steps, id, orders, requests);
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
        entry.emplace_back(QStringLiteral("after"), CrennValue::of(c.after));
        orderList.emplace_back(std::move(entry));
    }
    CrennList requestList;
    for (const ChangedRequest& c : requests) {
        CrennMap entry;
        entry.emplace_back(QStringLiteral("box"), c.box);
        entry.emplace_back(QStringLiteral("key"), stepKeyValue(c.key));
        entry.emplace_back(QStringLiteral("before"), CrennValue::of(c.before));
        entry.emplace_back(QStringLiteral("after"), CrennValue::of(c.after));
        requestList.emplace_back(std::move(entry));
    }
    CrennMap intent;
    intent.emplace_back(QStringLiteral("kind"), kind);
    intent.emplace_back(QStringLiteral("id"), id);
    intent.emplace_back(QStringLiteral("added"), std::move(addedList));
    intent.emplace_back(QStringLiteral("orders"), std::move(orderList));
    intent.emplace_back(QStringLiteral("requests"), std::move(requestList));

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

QCoro::Task<> SaleStep::settle(QStringList orderIds) {
    if (waitingIntents().isEmpty() && heldIntents().isEmpty()) co_return;
    auto steps = co_await SalesBoxes::open(kStepBox);
    std::exception_ptr refusal;
    for (const CrennKey& key : steps->keys()) {
        const QString ref = intentRef(*steps, key);
        const bool held = heldIntents().contains(ref);
        if (!held && !waitingIntents().contains(ref)) continue;
        const std::optional<CrennValue> intent = steps->get(key);
        const CrennMap* map = intent ? intent->map() : nullptr;
        const bool concerns = map && concernsAny(*map, orderIds);
        const QString kind = map ? stepText(*map, "kind") : QString();
        const QString stepId = map ? stepText(*map, "id") : QString();
        if (held) {
            if (concerns && !refusal) {
                qWarning("Sales: the %s step of %s is held after damage in the intents box; its sale waits for the "
                         "next start",
                         qPrintable(kind), qPrintable(stepId));
                refusal = std::make_exception_ptr(
                    StoreRefusal(QStringLiteral("sale_step_held_label"),
                                 "an earlier step of the same sale is held after damage in the intents box"));
            }
            continue;
        }
        try {
            co_await takeBackWaitingIntent(steps, key, intent, ref);
        } catch (const std::exception& e) {
            qWarning("Sales: the %s step of %s that failed earlier is still not taken back: %s", qPrintable(kind),
                     qPrintable(stepId), e.what());
            if (concerns && !refusal) refusal = std::current_exception();
        }
    }
    if (refusal) std::rethrow_exception(refusal);
}

QCoro::Task<QStringList> SaleStep::unsettledOrders() {
    QStringList ids;
    if (waitingIntents().isEmpty() && heldIntents().isEmpty()) co_return ids;
    auto steps = co_await SalesBoxes::open(kStepBox);
    for (const CrennKey& key : steps->keys()) {
        const QString ref = intentRef(*steps, key);
        if (!heldIntents().contains(ref) && !waitingIntents().contains(ref)) continue;
        const std::optional<CrennValue> intent = steps->get(key);
        if (const CrennMap* map = intent ? intent->map() : nullptr) ids << concernedOrders(*map);
    }
    co_return ids;
}

QCoro::Task<> SaleStep::end() {
    saleStepReached("before-end");
    auto steps = co_await SalesBoxes::open(kStepBox);
    co_await steps->deleteKey(CrennKey(key_));
    saleStepReached("end");
}

QCoro::Task<bool> SaleStep::takeBack() {
    std::shared_ptr<BoxImpl<CrennValue>> steps;
    try {
        steps = co_await SalesBoxes::open(kStepBox);
        std::optional<CrennValue> intent = steps->get(CrennKey(key_));
        if (!intent) intent = intent_;
        if (intent) co_await takeBackIntent(*intent);
        co_await steps->deleteKey(CrennKey(key_));
        co_return true;
    } catch (const std::exception& e) {
        // The intent waits: the next step that shares its id or records
        // finishes the take-back first, else the next start does.
        if (steps && steps->isOpen() && steps->containsKey(CrennKey(key_)))
            waitingIntents().insert(intentRef(*steps, CrennKey(key_)));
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
    forgetIntentsOf(steps->path());
    // An intent still there belongs to a step the cashier was never told was
    // stored: its intent goes only after its last write, before the cashier
    // is told. So it is taken back, as the take-back at a step's start does,
    // whether its records happen to be whole or not.
    //
    // Damage in the intents box can bring back an intent that a reported
    // step had cleared: on such an opening a step with all its records is
    // kept, and any other is held (not taken back) until the first start
    // that meets no damage, which takes back a held step that lacks a
    // record. The damaged bytes are kept aside and the cashier is told by the
    // store. A frame whose length alone was changed is mended by the store
    // and loses nothing: the intents are then as they were written.
    const bool damaged = steps->backend().damageLostFrames();
    int takenBack = 0;
    for (const CrennKey& key : steps->keys()) {
        const std::optional<CrennValue> intent = steps->get(key);
        const CrennMap* map = intent ? intent->map() : nullptr;
        const QString kind = map ? stepText(*map, "kind") : QString();
        const QString id = map ? stepText(*map, "id") : QString();
        const bool wasHeld = map && stepField(*map, "held");
        const QString ref = intentRef(*steps, key);
        try {
            if (damaged) {
                if (!map) {
                    qWarning("Sales: the intents box was damaged; a record in it that is no intent is left as it is");
                    continue;
                }
                if (co_await recordsAllThere(*intent)) {
                    co_await steps->deleteKey(key);
                    qInfo("Sales: the intents box was damaged; the %s step of %s has all its records and is kept",
                          qPrintable(kind), qPrintable(id));
                    continue;
                }
                // Held for this run even when the mark cannot be written.
                heldIntents().insert(ref);
                if (!wasHeld) {
                    CrennMap held = *map;
                    held.emplace_back(QStringLiteral("held"), true);
                    co_await steps->put(key, CrennValue(std::move(held)));
                }
                qWarning("Sales: the intents box was damaged; the %s step of %s is not taken back and its intent is "
                         "held until a start that meets no damage",
                         qPrintable(kind), qPrintable(id));
                continue;
            }
            if (wasHeld && co_await recordsAllThere(*intent)) {
                co_await steps->deleteKey(key);
                qInfo("Sales: the %s step of %s held after damage has all its records; it is kept",
                      qPrintable(kind), qPrintable(id));
                continue;
            }
            int touched = 0;
            if (intent) touched = co_await takeBackIntent(*intent);
            co_await steps->deleteKey(key);
            ++takenBack;
            qInfo("Sales: the %s step of %s that was never told stored is taken back (%d records)", qPrintable(kind),
                  qPrintable(id), touched);
        } catch (const std::exception& e) {
            // Kept for the next start, and finished first by the next step
            // (a step of its sale is refused while it cannot be).
            if (damaged) heldIntents().insert(ref);
            else waitingIntents().insert(ref);
            qWarning("Sales: the %s step of %s could not be decided: %s", qPrintable(kind), qPrintable(id), e.what());
        }
    }
    co_return takenBack;
}

void setSaleStepHook(std::function<void(const char*)> hook) { stepHook() = std::move(hook); }

void saleStepReached(const char* point) {
    if (stepHook()) stepHook()(point);
}

/*
 * Converts the queue record to and from JSON through one table that binds each JSON key to its
 * member. fromJson, toJson and the list reader all work from the same record type, so a member
 * added to the struct needs a row here as well, or neither direction carries it.
 */
#include "modules/sales/models/table_queue_list_model.h"

const rt::Table<TableQueueListModel>& TableQueueListModel::fields() {
    using F = rt::Row<TableQueueListModel>;
    using Q = TableQueueListModel;
    static const rt::Field<Q> rows[] = {
        F::integer("queueNo", -1, &Q::queueNo),
        F::text("custName", -1, &Q::custName),
        F::integer("mobileNo", -1, &Q::mobileNo),
        F::integer("tableId", -1, &Q::tableId),
        F::text("companyCode", -1, &Q::companyCode),
        F::text("branchCode", -1, &Q::branchCode),
        F::integer("serialNo", -1, &Q::serialNo),
        F::text("addDate", -1, &Q::addDate),
        F::text("modDate", -1, &Q::modDate),
        F::text("bid", -1, &Q::bid),
    };
    // Built on the first call and kept, so the reference handed out stays good.
    static const rt::Table<Q> table(rt::notObject("TableQueueListModel: "), rows);
    return table;
}
TableQueueListModel TableQueueListModel::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json TableQueueListModel::toJson() const { return rt::toJson(fields(), *this); }

QList<TableQueueListModel> tablequeueListFromJson(const QString& text) {
    return mj::listFromText<TableQueueListModel>(text, "table queue");
}

#include "modules/sales/models/table_queue_list_model.h"

using namespace mj;

TableQueueListModel TableQueueListModel::fromJson(const Json& j) {
    requireObject(j, "TableQueueListModel");
    TableQueueListModel q;
    q.queueNo = wire::integer(j, "queueNo");
    q.custName = wire::text(j, "custName");
    q.mobileNo = wire::integer(j, "mobileNo");
    q.tableId = wire::integer(j, "tableId");
    q.companyCode = wire::text(j, "companyCode");
    q.branchCode = wire::text(j, "branchCode");
    q.serialNo = wire::integer(j, "serialNo");
    q.addDate = wire::text(j, "addDate");
    q.modDate = wire::text(j, "modDate");
    q.bid = wire::text(j, "bid");
    return q;
}

Json TableQueueListModel::toJson() const {
    Json j = Json::object();
    j["queueNo"] = n(queueNo);
    j["custName"] = t(custName);
    j["mobileNo"] = n(mobileNo);
    j["tableId"] = n(tableId);
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["serialNo"] = n(serialNo);
    j["addDate"] = t(addDate);
    j["modDate"] = t(modDate);
    j["bid"] = t(bid);
    return j;
}

QList<TableQueueListModel> tablequeueListFromJson(const QString& text) {
    return listFromText<TableQueueListModel>(text, "table queue");
}

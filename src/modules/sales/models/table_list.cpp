#include "modules/sales/models/table_list.h"

#include "crenn/crenn.h"

using namespace mj;

TableListResponseModel TableListResponseModel::fromJson(const Json& j) {
    requireObject(j, "TableListResponseModel");
    TableListResponseModel t;
    t.tableId = wire::integer(j, "tableId");
    t.tableName = wire::text(j, "tableName");
    t.occupancyFlag = wire::text(j, "occupancyFlag");
    t.queueCount = wire::integer(j, "queueCount");
    return t;
}

QList<TableListResponseModel> tablesFromJson(const QString& text) {
    return listFromText<TableListResponseModel>(text, "tables");
}

Table Table::fromJson(const Json& j) {
    requireObject(j, "Table");
    Table t;
    t.tableId = wire::integer(j, "tableId");
    t.tableName = wire::text(j, "tableName");
    t.companyCode = wire::text(j, "companyCode");
    t.branchCode = wire::text(j, "branchCode");
    t.acFlag = wire::text(j, "acFlag");
    t.seatingCapacity = wire::integer(j, "seatingCapacity");
    t.maxExpandableTo = wire::integer(j, "maxExpandableTo");
    t.occupancyFlag = wire::text(j, "occupancyFlag");
    t.status = wire::text(j, "status");
    t.addUser = wire::text(j, "addUser");
    t.addDate = wire::text(j, "addDate");
    t.modDate = wire::text(j, "modDate");
    t.tableChargeType = wire::text(j, "tableChargeType");
    t.tableCharge = wire::real(j, "tableCharge");
    t.bid = wire::text(j, "bid");
    return t;
}

Json Table::toJson() const {
    Json j = Json::object();
    j["tableId"] = n(tableId);
    j["tableName"] = t(tableName);
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["acFlag"] = t(acFlag);
    j["seatingCapacity"] = n(seatingCapacity);
    j["maxExpandableTo"] = n(maxExpandableTo);
    j["occupancyFlag"] = t(occupancyFlag);
    j["status"] = t(status);
    j["addUser"] = t(addUser);
    j["addDate"] = t(addDate);
    j["modDate"] = t(modDate);
    j["tableChargeType"] = t(tableChargeType);
    j["tableCharge"] = r(tableCharge);
    j["bid"] = t(bid);
    return j;
}

QString tableBoxName(const QString& userId) { return QStringLiteral("tablebox") + userId; }

QCoro::Task<> replaceStoredTables(QList<TableListResponseModel> tables, QString userId) {
    auto box = co_await Crenn().openBox<TableListResponseModel>(tableBoxName(userId));
    co_await box->clear();
    co_await box->addAll(std::vector<TableListResponseModel>(tables.begin(), tables.end()));
}

QCoro::Task<QList<TableListResponseModel>> storedTables(QString userId) {
    auto box = co_await Crenn().openBox<TableListResponseModel>(tableBoxName(userId));
    const auto values = box->values();
    co_return QList<TableListResponseModel>(values.begin(), values.end());
}

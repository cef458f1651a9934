/*
 * Describes tables and their bookings as rows that tie a member to a JSON key and a box field
 * number, and keeps the listed tables in a box per user. A null key marks a member the JSON does
 * not fill, and -1 one the box does not hold. Lists parsed by tablesFromJson can be stored with
 * replaceStoredTables and fetched again with storedTables.
 */
#include "modules/sales/models/table_list.h"

#include "crenn/crenn.h"

const rt::Table<BookedDetails>& BookedDetails::fields() {
    using F = rt::Row<BookedDetails>;
    using B = BookedDetails;
    // Both statics are built once, on the first call, and the rows must come before the table made
    // from them.
    static const rt::Field<B> rows[] = {
        F::text(nullptr, 0, &B::userName),
        F::text(nullptr, 1, &B::bookedText1),
        F::text(nullptr, 2, &B::bookedText2),
    };
    static const rt::Table<B> table(rt::anyValue(), rows);
    return table;
}

// The JSON fills the id, name, occupancy flag and queue count; the box keeps
// all but the queue count.
const rt::Table<TableListResponseModel>& TableListResponseModel::fields() {
    using F = rt::Row<TableListResponseModel>;
    using T = TableListResponseModel;
    // After a JSON load companyCode is null, as its row has no key; after a box read queueCount is
    // null, as its number is -1. tableName has both and survives either way.
    static const rt::Field<T> rows[] = {
        F::integer("tableId", 0, &T::tableId),
        F::text("tableName", 1, &T::tableName),
        F::text(nullptr, 2, &T::companyCode),
        F::text(nullptr, 3, &T::branchCode),
        F::text(nullptr, 4, &T::acFlag),
        F::integer(nullptr, 5, &T::seatingCapacity),
        F::integer(nullptr, 6, &T::maxExpandableTo),
        F::text("occupancyFlag", 7, &T::occupancyFlag),
        F::text(nullptr, 8, &T::status),
        F::text(nullptr, 9, &T::addUser),
        F::text(nullptr, 10, &T::addDate),
        F::text(nullptr, 11, &T::modDate),
        F::text(nullptr, 12, &T::tableChargeType),
        F::integer(nullptr, 13, &T::tableCharge),
        F::text(nullptr, 14, &T::bid),
        F::list<&T::bookedDetails>(nullptr, 15),
        F::integer("queueCount", -1, &T::queueCount),
    };
    static const rt::Table<T> table(rt::notObject("TableListResponseModel: "), rows);
    return table;
}
TableListResponseModel TableListResponseModel::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

QList<TableListResponseModel> tablesFromJson(const QString& text) {
    return mj::listFromText<TableListResponseModel>(text, "tables");
}

const rt::Table<Table>& Table::fields() {
    using F = rt::Row<Table>;
    // No row has a box number, so this type travels as JSON only. The charge is a real here but an
    // integer in the list model, and each row's kind has to match its member.
    static const rt::Field<Table> rows[] = {
        F::integer("tableId", -1, &Table::tableId),
        F::text("tableName", -1, &Table::tableName),
        F::text("companyCode", -1, &Table::companyCode),
        F::text("branchCode", -1, &Table::branchCode),
        F::text("acFlag", -1, &Table::acFlag),
        F::integer("seatingCapacity", -1, &Table::seatingCapacity),
        F::integer("maxExpandableTo", -1, &Table::maxExpandableTo),
        F::text("occupancyFlag", -1, &Table::occupancyFlag),
        F::text("status", -1, &Table::status),
        F::text("addUser", -1, &Table::addUser),
        F::text("addDate", -1, &Table::addDate),
        F::text("modDate", -1, &Table::modDate),
        F::text("tableChargeType", -1, &Table::tableChargeType),
        F::real("tableCharge", -1, &Table::tableCharge),
        F::text("bid", -1, &Table::bid),
    };
    static const rt::Table<Table> table(rt::notObject("Table: "), rows);
    return table;
}
Table Table::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
// Uses the same rows as fromJson, so a key changed there changes in both directions.
Json Table::toJson() const { return rt::toJson(fields(), *this); }

// User "7" gets the box "tablebox7". Storing and reading must both take the name from here, or
// they would open different boxes.
QString tableBoxName(const QString& userId) { return QStringLiteral("tablebox") + userId; }

// The arguments are taken by value because the coroutine can suspend at each co_await, and a
// reference might outlive the caller's object.
QCoro::Task<> replaceStoredTables(QList<TableListResponseModel> tables, QString userId) {
    auto box = co_await Crenn().openBox<TableListResponseModel>(tableBoxName(userId));
    // Cleared first because the new tables are added to what the box holds; without this the old
    // ones would stay beside them. An empty list thus leaves the box empty.
    co_await box->clear();
    co_await box->addAll(std::vector<TableListResponseModel>(tables.begin(), tables.end()));
}

QCoro::Task<QList<TableListResponseModel>> storedTables(QString userId) {
    auto box = co_await Crenn().openBox<TableListResponseModel>(tableBoxName(userId));
    const auto values = box->values();
    co_return QList<TableListResponseModel>(values.begin(), values.end());
}

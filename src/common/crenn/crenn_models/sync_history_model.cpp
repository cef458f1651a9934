/*
 * Maps the pages of the sync history between JSON and structs through one field table per type.
 * fromJson and toJson use the same table, so a key, its kind and its member are stated once for
 * both directions. The tables nest as the structs do: a page holds Content batches and a Pageable,
 * a batch holds SyncLogs, and Sort serves both the page and its Pageable.
 */
#include "common/crenn/crenn_models/sync_history_model.h"

// The keys are written in the order the backend sends them; a list or
// nested page part is created only when its key is there.

namespace sync_history_model {

const rt::Table<Sort>& Sort::fields() {
    using F = rt::Row<Sort>;
    // The rows and the table are function statics: they are built on the first call, shared by
    // later ones and live until the program ends, so the returned reference stays valid. A new
    // member needs a row here, or it is neither read nor written.
    static const rt::Field<Sort> rows[] = {
        F::boolean("empty", -1, &Sort::empty),
        F::boolean("sorted", -1, &Sort::sorted),
        F::boolean("unsorted", -1, &Sort::unsorted),
    };
    static const rt::Table<Sort> table(rt::notObject("sort: "), rows);
    return table;
}
Sort Sort::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json Sort::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<Pageable>& Pageable::fields() {
    using F = rt::Row<Pageable>;
    using M = Pageable;
    static const rt::Field<M> rows[] = {
        F::record<&M::sort>("sort", -1, rt::Omit),
        F::integer("offset", -1, &M::offset),
        F::integer("pageNumber", -1, &M::pageNumber),
        F::integer("pageSize", -1, &M::pageSize),
        F::integer("totalPages", -1, &M::totalPages),
        F::boolean("paged", -1, &M::paged),
        F::boolean("unpaged", -1, &M::unpaged),
    };
    // The prefix names this part of the page, so an error about a value that is not an object
    // tells which part was wrong.
    static const rt::Table<M> table(rt::notObject("pageable: "), rows);
    return table;
}
Pageable Pageable::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json Pageable::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<SyncLogs>& SyncLogs::fields() {
    using F = rt::Row<SyncLogs>;
    using M = SyncLogs;
    // The dates are kept as the text received, with no parsing or change of time zone here;
    // whoever shows them has to format them.
    static const rt::Field<M> rows[] = {
        F::text("displayOrderId", -1, &M::displayOrderId),
        F::text("transactionType", -1, &M::transactionType),
        F::text("status", -1, &M::status),
        F::text("transactionResponse", -1, &M::transactionResponse),
        F::text("companyCode", -1, &M::companyCode),
        F::text("branchCode", -1, &M::branchCode),
        F::text("referenceNumber", -1, &M::referenceNumber),
        F::text("fileName", -1, &M::fileName),
        F::boolean("isOrderOffline", -1, &M::isOrderOffline),
        F::integer("syncControlId", -1, &M::syncControlId),
        F::text("addDate", -1, &M::addDate),
        F::text("modDate", -1, &M::modDate),
    };
    static const rt::Table<M> table(rt::notObject("syncLogs: "), rows);
    return table;
}
SyncLogs SyncLogs::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json SyncLogs::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<Content>& Content::fields() {
    using F = rt::Row<Content>;
    using M = Content;
    // The statuses are plain text rather than an enum, so a value that this code does not know is
    // still read and written back unchanged.
    static const rt::Field<M> rows[] = {
        F::integer("syncId", -1, &M::syncId),
        F::text("syncDateTime", -1, &M::syncDateTime),
        F::text("companyCode", -1, &M::companyCode),
        F::text("branchCode", -1, &M::branchCode),
        F::boolean("hasOrder", -1, &M::hasOrder),
        F::boolean("hasPayment", -1, &M::hasPayment),
        F::boolean("hasReturns", -1, &M::hasReturns),
        F::text("status", -1, &M::status),
        F::text("orderStatus", -1, &M::orderStatus),
        F::text("paymentStatus", -1, &M::paymentStatus),
        F::text("returnStatus", -1, &M::returnStatus),
        F::text("addDate", -1, &M::addDate),
        F::text("modDate", -1, &M::modDate),
        F::list<&M::syncLogs>("syncLogs", -1, rt::Omit | rt::Objects),
    };
    static const rt::Table<M> table(rt::notObject("content: "), rows);
    return table;
}
Content Content::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json Content::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<SyncDataListModel>& SyncDataListModel::fields() {
    using F = rt::Row<SyncDataListModel>;
    using M = SyncDataListModel;
    // totalPages and sort exist here and again inside pageable. They are separate members and
    // neither is filled from the other, so a reader has to choose the level it means.
    static const rt::Field<M> rows[] = {
        F::list<&M::content>("content", -1, rt::Omit | rt::Objects),
        F::record<&M::pageable>("pageable", -1, rt::Omit),
        F::integer("totalElements", -1, &M::totalElements),
        F::integer("totalPages", -1, &M::totalPages),
        F::boolean("last", -1, &M::last),
        F::integer("size", -1, &M::size),
        F::integer("number", -1, &M::number),
        F::record<&M::sort>("sort", -1, rt::Omit),
        F::integer("numberOfElements", -1, &M::numberOfElements),
        F::boolean("first", -1, &M::first),
        F::boolean("empty", -1, &M::empty),
    };
    static const rt::Table<M> table(rt::notObject("page: "), rows);
    return table;
}
SyncDataListModel SyncDataListModel::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json SyncDataListModel::toJson() const { return rt::toJson(fields(), *this); }

} // namespace sync_history_model

#pragma once

#include "common/models/record_table.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <optional>

// The sync history as the backend pages it: batches of uploaded records,
// newest first, each with one log per record. Every member is optional and
// named after its key; a value of another kind than the member's fails the
// whole page (WireError). Memory only: nothing of it is stored in a box.
namespace sync_history_model {

using OptBool = std::optional<bool>;

struct Sort {
    OptBool empty;
    OptBool sorted;
    OptBool unsorted;

    static const rt::Table<Sort>& fields();
    static Sort fromJson(const Json& json);
    Json toJson() const;
};

struct Pageable {
    std::optional<Sort> sort;
    OptInt offset;
    OptInt pageNumber;
    OptInt pageSize;
    OptInt totalPages;
    OptBool paged;
    OptBool unpaged;

    static const rt::Table<Pageable>& fields();
    static Pageable fromJson(const Json& json);
    Json toJson() const;
};

// The result of one uploaded record.
struct SyncLogs {
    OptText displayOrderId;
    OptText transactionType; // "ORDER", "PAYMENT" or "RETURN"
    OptText status;          // "SUCCESS" for a record the backend took
    OptText transactionResponse;
    OptText companyCode;
    OptText branchCode;
    OptText referenceNumber;
    OptText fileName;
    OptBool isOrderOffline;
    OptInt syncControlId;
    OptText addDate;
    OptText modDate;

    static const rt::Table<SyncLogs>& fields();
    static SyncLogs fromJson(const Json& json);
    Json toJson() const;
};

// One uploaded batch.
struct Content {
    OptInt syncId;
    OptText syncDateTime;
    OptText companyCode;
    OptText branchCode;
    OptBool hasOrder;
    OptBool hasPayment;
    OptBool hasReturns;
    OptText status;
    OptText orderStatus; // "SUCCESS", "ERROR" or another value
    OptText paymentStatus;
    OptText returnStatus;
    OptText addDate;
    OptText modDate;
    OptList<SyncLogs> syncLogs;

    static const rt::Table<Content>& fields();
    static Content fromJson(const Json& json);
    Json toJson() const;
};

// One page of batches.
struct SyncDataListModel {
    OptList<Content> content;
    std::optional<Pageable> pageable;
    OptInt totalElements;
    OptInt totalPages;
    OptBool last;
    OptInt size;
    OptInt number;
    std::optional<Sort> sort;
    OptInt numberOfElements;
    OptBool first;
    OptBool empty;

    static const rt::Table<SyncDataListModel>& fields();
    static SyncDataListModel fromJson(const Json& json);
    Json toJson() const;
};

} // namespace sync_history_model

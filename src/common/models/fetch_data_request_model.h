#pragma once

#include "utils/wire_json.h"

#include <QString>
#include <optional>

// The common request body of many list, lookup and status requests. Every
// field starts unset; each serialiser writes only the keys its endpoints
// expect, all of them, in its order, unset ones as JSON null (one table of
// rows per body). Fields marked
// "as received" hold whatever JSON value the caller took from a reply.
//
// Built with designated initialisers for the named fields, e.g.
//   FetchDataRequestModel m{.companyCode = code, .branchCode = branch};
//   m.terminalId = terminal;
struct FetchDataRequestModel {
    std::optional<QString> companyCode;
    std::optional<QString> branchCode;
    std::optional<QString> status;
    std::optional<QString> terminalId;
    std::optional<QString> mobileNumber;
    std::optional<QString> customerName;
    std::optional<QString> promoCode;
    std::optional<QString> barcode;
    std::optional<QString> sortBy;
    std::optional<QString> sortDirection;
    std::optional<QString> reservationDate;
    // Sent as "languageId"; unset means the current language.
    std::optional<QString> languageid;
    Json reservationId;  // as received
    Json returnId;       // as received
    Json tableId;        // as received
    std::optional<QString> posShiftId;
    std::optional<QString> cashierId;
    std::optional<qint64> pageSize;
    std::optional<qint64> pageNumber;
    Json queueNo;        // as received
    std::optional<QString> orderRefId;

    Json toJson() const;
    Json toJsonCompletedOrder() const;
    Json toJsonReservationList() const;
    Json toJsonPrinterCategory() const;
    Json toJsonCompanyCode() const;
    Json toJsonMerchantId() const;
    Json tojsonValidateCoupon() const;
    Json toJsonPromo() const;
    Json toJsonCustomerAdd() const;
    Json toJsonCustomer() const;
    Json toJsonCustomerCredit() const;
    Json toReturnDetails() const;
    Json toJsonTableQueue() const;
    Json toJsonStatusUpdate() const;
    Json toJsonCancelReservation() const;
};

#pragma once

#include "utils/inline_optional.h"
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
    OptText companyCode;
    OptText branchCode;
    OptText status;
    OptText terminalId;
    OptText mobileNumber;
    OptText customerName;
    OptText promoCode;
    OptText barcode;
    OptText sortBy;
    OptText sortDirection;
    OptText reservationDate;
    // Sent as "languageId"; unset means the current language.
    OptText languageid;
    Json reservationId;  // as received
    Json returnId;       // as received
    Json tableId;        // as received
    OptText posShiftId;
    OptText cashierId;
    OptInt pageSize;
    OptInt pageNumber;
    Json queueNo;        // as received
    OptText orderRefId;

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

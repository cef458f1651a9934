/*
 * Builds the JSON bodies of many requests from one shared parameter object. Each serialiser lists
 * its rows, which pair a key with a member or with a custom writer, and passes them to body(),
 * which writes them in that order into a new object. Rows that several bodies need are shared
 * constants, while a member that goes out under different keys gets its own row in each body. The
 * language is settled when the body is written, not when the parameters are filled in.
 */
#include "common/models/fetch_data_request_model.h"

#include "common/models/current_language.h"
#include "common/models/record_table.h"

namespace {
using M = FetchDataRequestModel;
using F = rt::Row<M>;

// The id goes out as text, so 1 becomes "1". It is asked for on each call, so a change of language
// shows in the next body.
Json currentIdText() { return Json(std::to_string(currentLanguageId())); }

// The language: languageid when set, else the interface's; or always the
// interface's; or a fixed id.
struct Language {
    // With languageid "1" this writes "1" whatever the interface language; unset under an Arabic
    // interface, it writes "3".
    static void chosen(const M& m, Json& o, const char* key, unsigned) {
        o[key] = m.languageid ? Json(wire::toStd(*m.languageid)) : currentIdText();
    }
    static void current(const M&, Json& o, const char* key, unsigned) { o[key] = currentIdText(); }
    static void arabic(const M&, Json& o, const char* key, unsigned) { o[key] = "3"; }
    // Only the writer slot is filled. The reader slot comes first and is null, so these operations
    // suit write-only rows alone.
    static constexpr rt::Ops<M> chosenOps{nullptr, &chosen, nullptr, nullptr, nullptr};
    static constexpr rt::Ops<M> currentOps{nullptr, &current, nullptr, nullptr, nullptr};
    static constexpr rt::Ops<M> arabicOps{nullptr, &arabic, nullptr, nullptr, nullptr};
};

// Only active reservations are listed.
struct Active {
    // The model's own status is ignored here, so a value the caller set there does not reach the
    // reservation list request.
    static void toJson(const M&, Json& o, const char* key, unsigned) { o[key] = "A"; }
    static constexpr rt::Ops<M> ops{nullptr, &toJson, nullptr, nullptr, nullptr};
};

// Every row in these bodies carries this flag, as the model is only ever turned into JSON and has
// no fromJson().
constexpr unsigned W = rt::WriteOnly;
// These rows are shared, so changing a key here changes it in every body that lists the row.
constexpr rt::Field<M> company = F::text("companyCode", -1, &M::companyCode, W);
constexpr rt::Field<M> branch = F::text("branchCode", -1, &M::branchCode, W);
constexpr rt::Field<M> mobile = F::text("mobileNo", -1, &M::mobileNumber, W);
constexpr rt::Field<M> language = F::custom("languageId", -1, Language::chosenOps, W);

// A body of the request: the rows' keys in their order.
template <size_t N> Json body(const M& m, const rt::Field<M> (&rows)[N]) {
    // Starts as an empty object, because a default-constructed Json would be null.
    Json o = Json::object();
    // The table lives for this call only, around the caller's static rows. The reading types give
    // a not-an-object message in the place of anyValue(); here nothing is read.
    rt::writeJson(rt::Table<M>(rt::anyValue(), rows), m, o);
    return o;
}
} // namespace

Json FetchDataRequestModel::toJson() const {
    static constexpr rt::Field<M> rows[] = {company, branch, F::text("status", -1, &M::status, W),
                                            F::text("terminalId", -1, &M::terminalId, W), language};
    return body(*this, rows);
}

// The page values go out as numbers, and this body carries no languageId.
Json FetchDataRequestModel::toJsonCompletedOrder() const {
    static constexpr rt::Field<M> rows[] = {company,
                                            branch,
                                            F::integer("pageSize", -1, &M::pageSize, W),
                                            F::integer("pageNumber", -1, &M::pageNumber, W),
                                            F::text("sortBy", -1, &M::sortBy, W),
                                            F::text("sortDirection", -1, &M::sortDirection, W)};
    return body(*this, rows);
}

Json FetchDataRequestModel::toJsonReservationList() const {
    static constexpr rt::Field<M> rows[] = {company, branch, F::custom("status", -1, Active::ops, W),
                                            F::text("reservationDate", -1, &M::reservationDate, W)};
    return body(*this, rows);
}

Json FetchDataRequestModel::toJsonPrinterCategory() const {
    static constexpr rt::Field<M> rows[] = {company, language};
    return body(*this, rows);
}

// Ignores languageid: with "3" set there and an English interface, the body still says "1".
Json FetchDataRequestModel::toJsonCompanyCode() const {
    static constexpr rt::Field<M> rows[] = {company, branch, F::custom("languageId", -1, Language::currentOps, W)};
    return body(*this, rows);
}

// The company code goes out under the key "merchantId"; the model has no separate merchant field.
Json FetchDataRequestModel::toJsonMerchantId() const {
    static constexpr rt::Field<M> rows[] = {F::text("merchantId", -1, &M::companyCode, W), language};
    return body(*this, rows);
}

Json FetchDataRequestModel::tojsonValidateCoupon() const {
    static constexpr rt::Field<M> rows[] = {company, F::text("barcode", -1, &M::barcode, W)};
    return body(*this, rows);
}

Json FetchDataRequestModel::toJsonPromo() const {
    static constexpr rt::Field<M> rows[] = {company, branch, F::text("promoCode", -1, &M::promoCode, W), language};
    return body(*this, rows);
}

Json FetchDataRequestModel::toJsonCustomerAdd() const {
    static constexpr rt::Field<M> rows[] = {company, branch, mobile,
                                            F::text("customerName", -1, &M::customerName, W), language};
    return body(*this, rows);
}

Json FetchDataRequestModel::toJsonCustomer() const {
    static constexpr rt::Field<M> rows[] = {company, mobile};
    return body(*this, rows);
}

Json FetchDataRequestModel::toJsonCustomerCredit() const {
    static constexpr rt::Field<M> rows[] = {company, branch, mobile, language};
    return body(*this, rows);
}

// returnId is written as the JSON value it was received as, not turned into text. The language is
// "3" even when languageid is set.
Json FetchDataRequestModel::toReturnDetails() const {
    static constexpr rt::Field<M> rows[] = {company, branch, F::raw("returnId", -1, &M::returnId, rt::scalarBox, W),
                                            F::custom("languageId", -1, Language::arabicOps, W)};
    return body(*this, rows);
}

// The customer's name is "custName" here but "customerName" in toJsonCustomerAdd(), so the two
// rows cannot be shared.
Json FetchDataRequestModel::toJsonTableQueue() const {
    static constexpr rt::Field<M> rows[] = {company,
                                            branch,
                                            mobile,
                                            F::text("custName", -1, &M::customerName, W),
                                            F::raw("tableId", -1, &M::tableId, rt::scalarBox, W),
                                            F::raw("queueNo", -1, &M::queueNo, rt::scalarBox, W)};
    return body(*this, rows);
}

// terminalId and status go out as "posTerminalId" and "orderStatus" here, whereas toJson() sends
// them under their own names.
Json FetchDataRequestModel::toJsonStatusUpdate() const {
    static constexpr rt::Field<M> rows[] = {company,
                                            branch,
                                            F::text("posTerminalId", -1, &M::terminalId, W),
                                            F::text("posShiftId", -1, &M::posShiftId, W),
                                            F::text("cashierId", -1, &M::cashierId, W),
                                            F::text("orderStatus", -1, &M::status, W),
                                            F::text("orderRefId", -1, &M::orderRefId, W),
                                            language};
    return body(*this, rows);
}

Json FetchDataRequestModel::toJsonCancelReservation() const {
    static constexpr rt::Field<M> rows[] = {company, branch,
                                            F::raw("reservationId", -1, &M::reservationId, rt::scalarBox, W)};
    return body(*this, rows);
}

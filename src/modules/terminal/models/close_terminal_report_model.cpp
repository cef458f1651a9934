/*
 * Turns the JSON of a day-close report into records and back. Each record has a static table
 * pairing JSON keys with members, and its fromJson and toJson run that one table in both
 * directions. Data sits at the top: its table nests the other records, and its fromJson then
 * filters the four sales lists and marks their rows as payment modes or card brands. That second
 * step happens only there, so reading through the table alone would leave total rows in and the
 * marks at their default.
 */
#include "modules/terminal/models/close_terminal_report_model.h"

#include "common/models/record_table.h"
#include "common/models/reply_envelope_table.h"

namespace {

// Shared by every table in this file, so all these records treat a JSON value that is not an
// object the same way.
constexpr rt::NotObject kNotObject = rt::notObject("");

// A name that falls back to the row's other name when the reply has none.
template <auto M, auto Other> struct NameOrOps {
    using R = rt::detail::Owner<M>;
    // The fallback comes from the record being filled, not from the JSON, so the row of Other has
    // to stand before this one in the table. With paymentMode "CSH" and no paymentModeAr, the
    // Arabic name becomes "CSH"; if the rows were swapped it would get the member's initial empty
    // text.
    static void fromJson(R& r, const Json& o, const char* key, unsigned) {
        r.*M = wire::text(o, key).value_or(r.*Other);
    }
    // Only the reading slot is filled, which is why the rows using it are marked rt::ReadOnly.
    static constexpr rt::Ops<R> ops{&fromJson, nullptr, nullptr, nullptr, nullptr};
};

// A sales list without the rows of the given modes (compared exactly, case
// included; a row without a mode has the empty text and stays).
void keepRows(OptList<SaleDetails>& list, const QStringList& dropped, bool isPaymentMode) {
    // An absent list is left absent, so callers can still tell it from a list that is empty or was
    // emptied by the filter.
    if (!list) return;
    list->removeIf([&dropped](const SaleDetails& row) { return dropped.contains(row.paymentMode); });
    // The mark is not part of the JSON. It is set on each remaining row because the member starts
    // as true, which would be wrong for card brands.
    for (SaleDetails& row : *list) row.isPaymentMode = isPaymentMode;
}

} // namespace

// isPaymentMode has no row here, since it depends on which list the record came from; keepRows
// sets it afterwards.
const rt::Table<SaleDetails>& SaleDetails::fields() {
    using F = rt::Row<SaleDetails>;
    using M = SaleDetails;
    // Rows and table are function statics, built on the first call and kept until the program
    // ends, so the returned reference stays valid.
    static const rt::Field<M> rows[] = {
        F::plainText("paymentMode", &M::paymentMode),
        F::custom("paymentModeAr", -1, NameOrOps<&M::paymentModeAr, &M::paymentMode>::ops, rt::ReadOnly),
        F::integer("saleCount", -1, &M::saleCount),
        F::real("saleValue", -1, &M::saleValue),
        F::real("totalRoundOffAmt", -1, &M::totalRoundOffAmt),
    };
    static const rt::Table<M> table(kNotObject, rows);
    return table;
}
SaleDetails SaleDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
// Not a full round trip: paymentModeAr is read-only and isPaymentMode has no row. A record written
// and read again has its Arabic name replaced by paymentMode and its mark back at true.
Json SaleDetails::toJson() const { return rt::toJson(fields(), *this); }

// saleCount is a real number here but an integer in SaleDetails; the kind of row has to follow the
// member's type.
const rt::Table<SaleReturnDetails>& SaleReturnDetails::fields() {
    using F = rt::Row<SaleReturnDetails>;
    using M = SaleReturnDetails;
    static const rt::Field<M> rows[] = {
        F::text("paymentMode", -1, &M::paymentMode),
        F::real("saleCount", -1, &M::saleCount),
        F::real("saleValue", -1, &M::saleValue),
    };
    static const rt::Table<M> table(kNotObject, rows);
    return table;
}
SaleReturnDetails SaleReturnDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json SaleReturnDetails::toJson() const { return rt::toJson(fields(), *this); }

// Keys must match the JSON letter for letter, including the single "r" in "cashTransfered";
// another spelling would leave the amount unset without an error, as every key is optional.
const rt::Table<CashTransferDetails>& CashTransferDetails::fields() {
    using F = rt::Row<CashTransferDetails>;
    using M = CashTransferDetails;
    static const rt::Field<M> rows[] = {
        F::real("cashTransfered", -1, &M::cashTransfered),
        F::real("cashReceived", -1, &M::cashReceived),
    };
    static const rt::Table<M> table(kNotObject, rows);
    return table;
}
CashTransferDetails CashTransferDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json CashTransferDetails::toJson() const { return rt::toJson(fields(), *this); }

// The members are plain values, so a missing count or amount cannot be told from a real 0. There
// is no toJson, which fits the read-only row for this list in Data.
const rt::Table<OrderDelCompWiseArr>& OrderDelCompWiseArr::fields() {
    using F = rt::Row<OrderDelCompWiseArr>;
    using M = OrderDelCompWiseArr;
    static const rt::Field<M> rows[] = {
        F::plainText("delCompanyName", &M::delCompanyName),
        F::plainInt("saleCount", &M::saleCount),
        F::plainReal("saleValue", &M::saleValue),
        F::custom("delCompanyNameAr", -1, NameOrOps<&M::delCompanyNameAr, &M::delCompanyName>::ops, rt::ReadOnly),
    };
    static const rt::Table<M> table(kNotObject, rows);
    return table;
}
OrderDelCompWiseArr OrderDelCompWiseArr::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

// The dates stay as text and are not parsed here. Note the mixed case of the keys:
// "openingbalance" but "closingBalance".
const rt::Table<TerminalShiftDetails>& TerminalShiftDetails::fields() {
    using F = rt::Row<TerminalShiftDetails>;
    using M = TerminalShiftDetails;
    static const rt::Field<M> rows[] = {
        F::text("posShiftManagementId", -1, &M::posShiftManagementId),
        F::text("openingDate", -1, &M::openingDate),
        F::text("closingDate", -1, &M::closingDate),
        F::real("openingbalance", -1, &M::openingbalance),
        F::real("closingBalance", -1, &M::closingBalance),
        F::real("currentBalance", -1, &M::currentBalance),
        F::text("openingStatus", -1, &M::openingStatus),
        F::text("openingUser", -1, &M::openingUser),
        F::text("closingUser", -1, &M::closingUser),
        F::text("userType", -1, &M::userType),
        F::integer("languageId", -1, &M::languageId),
        F::text("bid", -1, &M::bid),
    };
    static const rt::Table<M> table(kNotObject, rows);
    return table;
}
TerminalShiftDetails TerminalShiftDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json TerminalShiftDetails::toJson() const { return rt::toJson(fields(), *this); }

namespace close_terminal_report_model {

const rt::Table<TaxCategory>& TaxCategory::fields() {
    using F = rt::Row<TaxCategory>;
    using M = TaxCategory;
    static const rt::Field<M> rows[] = {
        F::integer("taxId", -1, &M::taxId),
        F::text("companyCode", -1, &M::companyCode),
        F::text("branchCode", -1, &M::branchCode),
        F::integer("basicTaxId", -1, &M::basicTaxId),
        F::text("taxName", -1, &M::taxName),
        F::text("taxNameArabic", -1, &M::taxNameArabic),
        F::text("commonTag", -1, &M::commonTag),
        F::text("taxType", -1, &M::taxType),
        F::real("taxPercentage", -1, &M::taxPercentage),
        F::text("addDate", -1, &M::addDate),
        F::text("modDate", -1, &M::modDate),
        F::text("status", -1, &M::status),
        F::text("bid", -1, &M::bid),
    };
    static const rt::Table<M> table(kNotObject, rows);
    return table;
}
TaxCategory TaxCategory::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json TaxCategory::toJson() const { return rt::toJson(fields(), *this); }

// taxCategory is a nested record read through TaxCategory's own table, and it stays empty when the
// tax row has none.
const rt::Table<TaxDetails>& TaxDetails::fields() {
    using F = rt::Row<TaxDetails>;
    using M = TaxDetails;
    static const rt::Field<M> rows[] = {
        F::real("totalTaxAmt", -1, &M::totalTaxAmt),
        F::real("totalTaxableAmt", -1, &M::totalTaxableAmt),
        F::real("totalOrderAmt", -1, &M::totalOrderAmt),
        F::record<&M::taxCategory>("taxCategory", -1, rt::Omit),
    };
    static const rt::Table<M> table(kNotObject, rows);
    return table;
}
TaxDetails TaxDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json TaxDetails::toJson() const { return rt::toJson(fields(), *this); }

// Written back: the taxes, returns, plain sales, cash moved and the shift.
const rt::Table<Data>& Data::fields() {
    using F = rt::Row<Data>;
    using M = Data;
    static const rt::Field<M> rows[] = {
        F::list<&M::taxDetails>("taxDetails", -1, rt::Omit),
        F::list<&M::orderBankPgWiseArr>("orderBankPgWiseArr", -1, rt::ReadOnly),
        F::list<&M::saleReturnDetails>("saleReturnDetails", -1, rt::Omit),
        F::list<&M::saleDetails>("saleDetails", -1, rt::Omit),
        F::list<&M::saleDetailsSplit>("saleDetailsSplit", -1, rt::ReadOnly),
        F::list<&M::orderBankPgSplitWiseArr>("orderBankPgSplitWiseArr", -1, rt::ReadOnly),
        F::record<&M::cashTransferDetails>("cashTransferDetails", -1, rt::Omit),
        F::record<&M::terminalShiftDetails>("terminalShiftDetails", -1, rt::Omit),
        F::list<&M::orderDelCompWiseArr>("orderDelCompWiseArr", -1, rt::ReadOnly),
    };
    static const rt::Table<M> table(kNotObject, rows);
    return table;
}

// Reads everything first and filters afterwards, so a value of the wrong kind fails the report
// even in a row that would have been dropped.
Data Data::fromJson(const Json& json) {
    Data d = rt::fromJson(fields(), json);
    keepRows(d.orderBankPgWiseArr, {"TOT"}, false);
    // Only "BNK" goes from the plain sales: rows "CSH" and "BNK" leave "CSH", marked as a payment
    // mode. Bank sales are shown by the card-brand list instead, so keeping the row would show
    // them twice.
    keepRows(d.saleDetails, {"BNK"}, true);
    // The split list also loses its total and "MULTI" rows: "CSH", "MULTI", "BNK", "TOT" leave
    // just "CSH".
    keepRows(d.saleDetailsSplit, {"TOT", "MULTI", "BNK"}, true);
    keepRows(d.orderBankPgSplitWiseArr, {"TOT", "MULTI", "BNK"}, false);
    return d;
}
// Writes the filtered state: rows dropped while reading do not come back, and the read-only lists
// are left out.
Json Data::toJson() const { return rt::toJson(fields(), *this); }

} // namespace close_terminal_report_model

// Generates the envelope's members for this Data in this source file; it has to follow the
// complete definition of Data.
template struct ReplyEnvelope<close_terminal_report_model::Data>;

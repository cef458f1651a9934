/*
 * Reads bill sundry masters from JSON, writes them back to JSON and keeps the masters of each user
 * in a box of their own. Every record type has one static row table that serves both forms, and
 * the helpers at the top step in where a member needs a fallback or a nested record has no JSON
 * writer. A master's table reaches the names and the three affect views through its nested rows,
 * so reading or writing a master handles the whole tree. replaceStoredSundries fills the user's
 * box and storedSundries returns its content.
 */
#include "modules/sales/models/bill_sundry_list_model.h"

#include "crenn/crenn.h"

#include <algorithm>
#include <array>

namespace {

// Ids read in the text form of any JSON value; "0" when absent or null.
template <auto M> void readId(rt::detail::Owner<M>& r, const Json& j, const char* key) {
    // An id sent as the number 12 and one sent as the text "12" both end up as the text "12", so
    // ids can be compared as texts whichever form the sender used.
    r.*M = mj::textFormOr(j, key, QStringLiteral("0"));
}
void readPurchaseCalcValue(BillsSundryPurchaseAffectDetails& v, const Json& j, const char* key) {
    // The member is optional in this view, unlike in the other two, yet a JSON read fills it:
    // where wire::real yields nothing it becomes 0.0, not null.
    v.sundryCalcValue = wire::real(j, key).value_or(0.0);
}

// A stored text member that keeps its initial value when the box holds null.
template <auto M> struct KeptTextOps {
    using R = rt::detail::Owner<M>;
    static void write(BinaryWriter& w, const R& r) { w.write(CrennValue(r.*M)); }
    template <typename Fields> static void read(R& r, Fields& f, int n) {
        // The member is a plain QString and cannot hold null, so the field is first read into an
        // optional. With null in the box, reserved15 of the sales view keeps its "0" and is not
        // overwritten by an empty text.
        OptText v;
        f.get(n, v);
        if (v) r.*M = std::move(*v);
    }
    // Both JSON slots are null, so these ops suit only rows without a JSON key, as the ones below
    // are.
    static constexpr rt::Ops<R> ops{nullptr, nullptr, &write, &read<FieldsTaken>, &read<FieldsInOrder>};
};

// The nested views and names have no JSON writer of their own: the master
// writes the members of their tables.
template <auto M> struct ViewOps {
    using N = rt::detail::NestedOps<M>;
    using R = rt::detail::Owner<M>;
    using C = rt::detail::Inner<M>;
    static void toJson(const R& r, Json& o, const char* key, unsigned) {
        // An unset view is written as its key with null; the key is not left out. The nested type
        // needs only a fields() table for this, no toJson of its own.
        o[key] = r.*M ? rt::toJson(C::fields(), *(r.*M)) : Json();
    }
    // Only the JSON writer is replaced; reading JSON and both directions of the box stay with
    // NestedOps.
    static constexpr rt::Ops<R> ops{&N::fromJson, &toJson, &N::write, &N::readTaken, &N::readInOrder};
};
template <auto M> struct NamesOps {
    using L = rt::detail::ListOps<M>;
    using R = rt::detail::Owner<M>;
    static void toJson(const R& r, Json& o, const char* key, unsigned) {
        // An unset list becomes null and an empty list becomes [], so the two remain distinct in
        // the JSON.
        if (!(r.*M)) {
            o[key] = Json();
            return;
        }
        // Starts as an explicit array because a default Json is null, and an empty list would then
        // be written as null.
        Json list = Json::array();
        for (const GlobalBillsSundry& g : *(r.*M)) list.push_back(rt::toJson(GlobalBillsSundry::fields(), g));
        o[key] = std::move(list);
    }
    static constexpr rt::Ops<R> ops{&L::fromJson, &toJson, &L::write, &L::readTaken, &L::readInOrder};
};

} // namespace

const rt::Table<GlobalBillsSundry>& GlobalBillsSundry::fields() {
    using F = rt::Row<GlobalBillsSundry>;
    using M = GlobalBillsSundry;
    static const rt::Field<M> rows[] = {
        F::text("sundryName", 0, &M::sundryName),
        F::text("aliasName", 1, &M::aliasName),
        F::text("bid", 2, &M::bid),
    };
    static const rt::Table<M> table(rt::notObject("GlobalBillsSundry: "), rows);
    return table;
}
GlobalBillsSundry GlobalBillsSundry::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

// Fields 0 to 13, which the point-of-sale and sales views share (the first
// ten also the purchase view); the JSON form of a view is written by its
// master (no cost centre or account).
template <typename V, size_t N> std::array<rt::Field<V>, 14 + N> salesViewRows(const std::array<rt::Field<V>, N>& rest) {
    using F = rt::Row<V>;
    // Exactly 14 rows, numbered 0 to 13. They compile only for a view that has members of these
    // names. The rows without a key, from reserved10 on, are stored but take no part in the JSON.
    const rt::Field<V> shared[] = {
        F::template readWith<&V::billsSundryId, &readId<&V::billsSundryId>>("billsSundryId", 0),
        F::text("affectAccounting", 1, &V::affectAccounting),
        F::text("adjustSalesInAmount", 2, &V::adjustSalesInAmount),
        F::text("debitCredit", 3, &V::debitCredit),
        F::text("isFixed", 4, &V::isFixed),
        F::text("sundryCalcType", 5, &V::sundryCalcType),
        F::plainReal("sundryCalcValue", 6, &V::sundryCalcValue),
        F::template record<&V::costCenterDetails>("costCenterDetails", 7, rt::ReadOnly),
        F::template record<&V::accountDetails>("accountDetails", 8, rt::ReadOnly),
        F::template record<&V::taxCategories>("taxCategories", 9),
        F::text(nullptr, 10, &V::reserved10),
        F::text(nullptr, 11, &V::reserved11),
        F::text(nullptr, 12, &V::billSundryName),
        F::text(nullptr, 13, &V::billSundryNameAr),
    };
    std::array<rt::Field<V>, 14 + N> rows{};
    std::copy(std::begin(shared), std::end(shared), rows.begin());
    // The offset 14 is the number of shared rows. A fifteenth shared row would land in rows[14]
    // and be overwritten here by the first row of rest, so the array size and this offset have to
    // change along with the shared list.
    std::copy(rest.begin(), rest.end(), rows.begin() + 14);
    return rows;
}

const rt::Table<BillsSundryPOSAffectDetails>& BillsSundryPOSAffectDetails::fields() {
    using F = rt::Row<BillsSundryPOSAffectDetails>;
    using M = BillsSundryPOSAffectDetails;
    // Seven rows are added to the 14 shared ones, which gives 21 rows for fields 0 to 20. None of
    // the seven has a key, so a view read from JSON has its amount unset and keeps the initial
    // values of the other six.
    static const auto rows = salesViewRows(std::array{
        F::real(nullptr, 14, &M::reserved14),
        F::real(nullptr, 15, &M::amount),
        F::plainReal(nullptr, 16, &M::reserved16),
        F::text(nullptr, 17, &M::reserved17),
        F::custom(nullptr, 18, KeptTextOps<&M::reserved18>::ops),
        F::text(nullptr, 19, &M::reserved19),
        F::plainBool(nullptr, 20, &M::reserved20),
    });
    static const rt::Table<M> table(rt::notObject("BillsSundryPOSAffectDetails: "), rows);
    return table;
}
BillsSundryPOSAffectDetails BillsSundryPOSAffectDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

const rt::Table<BillsSundrySalesAffectDetails>& BillsSundrySalesAffectDetails::fields() {
    using F = rt::Row<BillsSundrySalesAffectDetails>;
    using M = BillsSundrySalesAffectDetails;
    // Six more rows give 20, for fields 0 to 19. From 14 on the numbers belong to this view alone:
    // field 14 is a text here and a real in the point-of-sale view, so the two layouts are not
    // interchangeable.
    static const auto rows = salesViewRows(std::array{
        F::text(nullptr, 14, &M::reserved14),
        F::custom(nullptr, 15, KeptTextOps<&M::reserved15>::ops),
        F::text(nullptr, 16, &M::reserved16),
        F::custom(nullptr, 17, KeptTextOps<&M::reserved17>::ops),
        F::text(nullptr, 18, &M::reserved18),
        F::plainBool(nullptr, 19, &M::reserved19),
    });
    static const rt::Table<M> table(rt::notObject("BillsSundrySalesAffectDetails: "), rows);
    return table;
}
BillsSundrySalesAffectDetails BillsSundrySalesAffectDetails::fromJson(const Json& j) {
    return rt::fromJson(fields(), j);
}

const rt::Table<BillsSundryPurchaseAffectDetails>& BillsSundryPurchaseAffectDetails::fields() {
    using F = rt::Row<BillsSundryPurchaseAffectDetails>;
    using M = BillsSundryPurchaseAffectDetails;
    // Listed in full and not built by salesViewRows, because field 2 is adjustPurchaseInAmount,
    // the record ends at field 9, and two members have their own JSON fallback: sundryCalcType
    // falls back to an empty text and sundryCalcValue to 0.0.
    static const rt::Field<M> rows[] = {
        F::readWith<&M::billsSundryId, &readId<&M::billsSundryId>>("billsSundryId", 0),
        F::text("affectAccounting", 1, &M::affectAccounting),
        F::text("adjustPurchaseInAmount", 2, &M::adjustPurchaseInAmount),
        F::text("debitCredit", 3, &M::debitCredit),
        F::text("isFixed", 4, &M::isFixed),
        F::textOr("sundryCalcType", 5, &M::sundryCalcType, ""),
        F::readWith<&M::sundryCalcValue, &readPurchaseCalcValue>("sundryCalcValue", 6),
        F::record<&M::costCenterDetails>("costCenterDetails", 7, rt::ReadOnly),
        F::record<&M::accountDetails>("accountDetails", 8, rt::ReadOnly),
        F::record<&M::taxCategories>("taxCategories", 9),
    };
    static const rt::Table<M> table(rt::notObject("BillsSundryPurchaseAffectDetails: "), rows);
    return table;
}
BillsSundryPurchaseAffectDetails BillsSundryPurchaseAffectDetails::fromJson(const Json& j) {
    return rt::fromJson(fields(), j);
}

// The bid is read and stored, not written to JSON.
const rt::Table<BillSundryListResponseModel>& BillSundryListResponseModel::fields() {
    using F = rt::Row<BillSundryListResponseModel>;
    using M = BillSundryListResponseModel;
    // The three ids go through readId and so become "0" when the JSON lacks them, while the plain
    // text rows have no such fallback. The names and views need NamesOps and ViewOps because their
    // types offer fromJson but no toJson. Keys must match letter for letter: the point-of-sale key
    // is spelled with "Pos", the type with "POS".
    static const rt::Field<M> rows[] = {
        F::readWith<&M::billsSundryId, &readId<&M::billsSundryId>>("billsSundryId", 0),
        F::text("sundryName", 1, &M::sundryName),
        F::text("aliasName", 2, &M::aliasName),
        F::text("sundryType", 3, &M::sundryType),
        F::text("companyCode", 4, &M::companyCode),
        F::text("branchCode", 5, &M::branchCode),
        F::text("externalSundryFlag", 6, &M::externalSundryFlag),
        F::text("externalCompanyCode", 7, &M::externalCompanyCode),
        F::readWith<&M::externalSundryId, &readId<&M::externalSundryId>>("externalSundryId", 8),
        F::text("addUser", 9, &M::addUser),
        F::text("addDate", 10, &M::addDate),
        F::text("modDate", 11, &M::modDate),
        F::readWith<&M::basicBillSundryId, &readId<&M::basicBillSundryId>>("basicBillSundryId", 12),
        F::text("billSundrySelectionType", 13, &M::billSundrySelectionType),
        F::custom("globalBillsSundry", 14, NamesOps<&M::globalBillsSundry>::ops, rt::Objects),
        F::custom("globalBillsSundryObj", 15, ViewOps<&M::globalBillsSundryObj>::ops),
        F::custom("billsSundrySalesAffectDetails", 16, ViewOps<&M::billsSundrySalesAffectDetails>::ops),
        F::custom("billsSundryPurchaseAffectDetails", 17, ViewOps<&M::billsSundryPurchaseAffectDetails>::ops),
        F::custom("billsSundryPosAffectDetails", 18, ViewOps<&M::billsSundryPosAffectDetails>::ops),
        F::text("bid", 19, &M::bid, rt::ReadOnly),
    };
    static const rt::Table<M> table(rt::notObject("BillSundryListResponseModel: "), rows);
    return table;
}
BillSundryListResponseModel BillSundryListResponseModel::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json BillSundryListResponseModel::toJson() const { return rt::toJson(fields(), *this); }

QList<BillSundryListResponseModel> billSundryListResponseFromJson(const QString& text) {
    return mj::listFromText<BillSundryListResponseModel>(text, "bill sundries");
}

// The id follows the prefix without a separator: user "7" gets "sundry_box7". Storing and loading
// both take the name from here, so they meet in the same box.
QString sundryBoxName(const QString& userId) { return QStringLiteral("sundry_box") + userId; }

// Takes its arguments by value because the coroutine suspends: the copies live in its frame,
// whereas references could outlive what the caller passed.
QCoro::Task<> replaceStoredSundries(QList<BillSundryListResponseModel> masters, QString userId) {
    auto box = co_await Crenn().openBox<BillSundryListResponseModel>(sundryBoxName(userId));
    // Clearing first drops masters that the new list no longer has; adding alone would leave them
    // beside the new ones. An empty list therefore leaves an empty box.
    co_await box->clear();
    co_await box->addAll(std::vector<BillSundryListResponseModel>(masters.begin(), masters.end()));
    co_await box->close();
}

// Reads the box that replaceStoredSundries fills for the same userId and copies the values into a
// QList, in the order in which the box hands them out.
QCoro::Task<QList<BillSundryListResponseModel>> storedSundries(QString userId) {
    auto box = co_await Crenn().openBox<BillSundryListResponseModel>(sundryBoxName(userId));
    const auto values = box->values();
    co_return QList<BillSundryListResponseModel>(values.begin(), values.end());
}

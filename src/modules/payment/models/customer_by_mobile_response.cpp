/*
 * Reads a customer lookup reply into CustomerByMobileResponse, using one row table for the
 * customer and one each for the nested reward points and account details. Rows that name only a
 * key have no member to fill, so their values are not kept. Row order matters in the customer
 * table, because the Arabic name borrows the name already read. spendablePoints then answers from
 * the parsed reward points.
 */
#include "modules/payment/models/customer_by_mobile_response.h"

#include "common/models/record_table.h"

namespace {

// Any JSON value as text; "" for a missing or null member.
template <QString CustomerByMobileResponse::*M>
void customerAnyText(CustomerByMobileResponse& c, const Json& object, const char* key, unsigned) {
    // The member is assigned in either case, so a missing key clears earlier text; a numeric id
    // such as 512 is kept as "512".
    const Json* v = wire::member(object, key);
    c.*M = v ? wire::textForm(*v) : QString();
}
// The target member is a template argument, so each instantiation is a plain function that fits
// the reader slot, and one body serves both the id and the mobile number.
constexpr rt::Ops<CustomerByMobileResponse> kCustomerId{
    &customerAnyText<&CustomerByMobileResponse::customerId>, nullptr, nullptr, nullptr, nullptr};
constexpr rt::Ops<CustomerByMobileResponse> kMobileNo{&customerAnyText<&CustomerByMobileResponse::mobileNo>,
                                                      nullptr, nullptr, nullptr, nullptr};

// The Arabic name falls back on the name read before it.
void readNameAr(CustomerByMobileResponse& c, const Json& object, const char* key, unsigned) {
    // With customerName "Corner Cafe" and no text under this key, customerNameAr also becomes
    // "Corner Cafe". It relies on customerName being filled by then.
    c.customerNameAr = wire::text(object, key).value_or(c.customerName);
}
constexpr rt::Ops<CustomerByMobileResponse> kNameAr{&readNameAr, nullptr, nullptr, nullptr, nullptr};

const rt::Table<RewardPoints>& pointsFields() {
    using R = RewardPoints;
    using F = rt::Row<R>;
    // Only posFlag and balanceAmount are stored; the point counts and salesFlag have no target
    // member here.
    static const rt::Field<R> rows[] = {
        F::checkInt("balancePoints"), F::checkInt("redeemedPoints"),
        F::checkText("salesFlag"),    F::text("posFlag", -1, &R::posFlag),
        F::checkInt("earnedPoints"),  F::real("balanceAmount", -1, &R::balanceAmount),
        F::checkInt("expiredPoints"),
    };
    static const rt::Table<R> table(rt::notObjectText("reward points are not an object"), rows);
    return table;
}

const rt::Table<customer_by_mobile::AccountDetails>& accountFields() {
    using F = rt::Row<customer_by_mobile::AccountDetails>;
    static const rt::Field<customer_by_mobile::AccountDetails> rows[] = {
        F::text("accountCode", -1, &customer_by_mobile::AccountDetails::accountCode),
    };
    static const rt::Table<customer_by_mobile::AccountDetails> table(
        rt::notObjectText("account details are not an object"), rows);
    return table;
}

const rt::Table<CustomerByMobileResponse>& customerFields() {
    using F = rt::Row<CustomerByMobileResponse>;
    using R = CustomerByMobileResponse;
    // Keep the customerName row ahead of globalCustomerMaster: swapped, the fallback would copy a
    // name not yet read. "mobileNo" and "mobile" are separate keys, the first kept as text and the
    // second as an integer.
    static const rt::Field<R> rows[] = {
        F::custom("customerId", -1, kCustomerId, rt::ReadOnly),
        F::plainText("customerName", &R::customerName),
        F::custom("globalCustomerMaster", -1, kNameAr, rt::ReadOnly),
        F::checkText("address"),
        F::custom("mobileNo", -1, kMobileNo, rt::ReadOnly),
        F::checkInt("landLine"),
        F::checkText("email"),
        F::checkText("reference"),
        F::checkInt("creditDays"),
        F::real("creditLimit", -1, &R::creditLimit),
        F::integer("mobile", -1, &R::mobile),
        F::checkText("tinNumber"),
        F::record<&R::accountDetails>("accountDetails", -1),
        F::record<&R::rewardPoints>("rewardPoints", -1),
    };
    static const rt::Table<R> table(rt::notObjectText("a customer is not an object"), rows);
    return table;
}

} // namespace

RewardPoints RewardPoints::fromJson(const Json& json) { return rt::fromJson(pointsFields(), json); }

customer_by_mobile::AccountDetails customer_by_mobile::AccountDetails::fromJson(const Json& json) {
    return rt::fromJson(accountFields(), json);
}

CustomerByMobileResponse CustomerByMobileResponse::fromJson(const Json& json) {
    return rt::fromJson(customerFields(), json);
}

// Returns the balance amount, not the count under "balancePoints", which is not stored. A balance
// of 12.5 gives 12.5; a customer without reward points, or with a null balance, gives 0.0. A
// negative balance would pass through unchanged.
double CustomerByMobileResponse::spendablePoints() const {
    if (!rewardPoints) return 0.0;
    return rewardPoints->balanceAmount.value_or(0.0);
}

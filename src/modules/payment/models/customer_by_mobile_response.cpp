#include "modules/payment/models/customer_by_mobile_response.h"

namespace {

// Any JSON value as text; "" for a missing or null member.
QString anyText(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    return v ? wire::textForm(*v) : QString();
}

} // namespace

RewardPoints RewardPoints::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("reward points are not an object");
    RewardPoints r;
    (void)wire::integer(json, "balancePoints");
    (void)wire::integer(json, "redeemedPoints");
    (void)wire::text(json, "salesFlag");
    r.posFlag = wire::text(json, "posFlag");
    (void)wire::integer(json, "earnedPoints");
    r.balanceAmount = wire::real(json, "balanceAmount");
    (void)wire::integer(json, "expiredPoints");
    return r;
}

customer_by_mobile::AccountDetails customer_by_mobile::AccountDetails::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("account details are not an object");
    return {.accountCode = wire::text(json, "accountCode")};
}

CustomerByMobileResponse CustomerByMobileResponse::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("a customer is not an object");
    CustomerByMobileResponse c;
    c.customerId = anyText(json, "customerId");
    c.customerName = wire::text(json, "customerName").value_or(QString());
    c.customerNameAr = wire::text(json, "globalCustomerMaster").value_or(c.customerName);
    (void)wire::text(json, "address");
    c.mobileNo = anyText(json, "mobileNo");
    (void)wire::integer(json, "landLine");
    (void)wire::text(json, "email");
    (void)wire::text(json, "reference");
    (void)wire::integer(json, "creditDays");
    c.creditLimit = wire::real(json, "creditLimit");
    c.mobile = wire::integer(json, "mobile");
    (void)wire::text(json, "tinNumber");
    if (const Json* account = wire::object(json, "accountDetails"))
        c.accountDetails = customer_by_mobile::AccountDetails::fromJson(*account);
    if (const Json* points = wire::object(json, "rewardPoints")) c.rewardPoints = RewardPoints::fromJson(*points);
    return c;
}

double CustomerByMobileResponse::spendablePoints() const {
    if (!rewardPoints) return 0.0;
    return rewardPoints->balanceAmount.value_or(0.0);
}

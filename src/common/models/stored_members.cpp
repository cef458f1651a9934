/*
 * Turns a merchant address into a positional list of values and back. address() writes ten slots,
 * the last holding a nested eight-slot list or null, and addressFrom() reads the same slots by
 * index through member(). No names are stored, so position alone links the two directions:
 * reordering one side without the other puts values in the wrong fields.
 */
#include "common/models/stored_members.h"

namespace stored_members {

const CrennValue& member(const CrennList& values, size_t i) {
    // Static because a reference is returned: this shared null has to outlive the call.
    static const CrennValue null;
    return i < values.size() ? values[i] : null;
}

const CrennList& membersOf(const CrennValue& value, const char* what) {
    const CrennList* list = value.list();
    if (!list) throw CrennTypeError(QStringLiteral("Stored %1 is not a list.").arg(QString::fromUtf8(what)));
    return *list;
}

namespace {

CrennValue globalDetails(const MerchantAddressGlobalDetails& x) {
    return CrennValue(CrennList{x.street, x.buildingNumber, x.plotIdentificationNumber, x.city, x.citySubDivision,
                                x.region, x.country, x.postalCode});
}

// Indexes follow the order written by globalDetails().
MerchantAddressGlobalDetails globalDetailsFrom(const CrennList& v) {
    MerchantAddressGlobalDetails x;
    x.street = member(v, 0).as<QString>();
    x.buildingNumber = member(v, 1).as<QString>();
    x.plotIdentificationNumber = member(v, 2).as<QString>();
    x.city = member(v, 3).as<QString>();
    x.citySubDivision = member(v, 4).as<QString>();
    x.region = member(v, 5).as<QString>();
    x.country = member(v, 6).as<QString>();
    x.postalCode = member(v, 7).as<QString>();
    return x;
}

} // namespace

CrennValue address(const std::optional<MerchantAddress>& a) {
    if (!a) return CrennValue();
    const MerchantAddress& x = *a;
    // postalCode comes before country here (slots 7 and 8), while globalDetails() puts country
    // first (slots 6 and 7), so the two orders are not interchangeable.
    return CrennValue(CrennList{x.merchantId, x.street, x.buildingNumber, x.plotIdentificationNumber, x.city,
                                x.citySubDivision, x.region, x.postalCode, x.country,
                                x.merchantAddressGlobalDetails ? globalDetails(*x.merchantAddressGlobalDetails)
                                                               : CrennValue()});
}

std::optional<MerchantAddress> addressFrom(const CrennValue& value) {
    if (value.isNull()) return std::nullopt;
    const CrennList& v = membersOf(value, "merchant address");
    MerchantAddress x;
    x.merchantId = member(v, 0).as<QString>();
    x.street = member(v, 1).as<QString>();
    x.buildingNumber = member(v, 2).as<QString>();
    x.plotIdentificationNumber = member(v, 3).as<QString>();
    x.city = member(v, 4).as<QString>();
    x.citySubDivision = member(v, 5).as<QString>();
    x.region = member(v, 6).as<QString>();
    x.postalCode = member(v, 7).as<QString>();
    x.country = member(v, 8).as<QString>();
    // A nine-member list has no slot 9, so member() gives null and the details stay unset. A value
    // that is neither null nor a list throws from membersOf().
    if (!member(v, 9).isNull()) x.merchantAddressGlobalDetails = globalDetailsFrom(membersOf(member(v, 9), "address"));
    return x;
}

} // namespace stored_members

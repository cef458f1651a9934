/*
 * Maps merchant addresses and ZATCA device records to and from JSON through tables of rows. Most
 * rows tie one key to one member in both directions; custom operations and one-way rows cover the
 * places where reading and writing differ, such as the country, the device secrets and the
 * localised copy. These differences mean that a record written and read back need not equal the
 * one that was held. The two merchant address types at the end are only written.
 */
#include "common/models/merchant_address_model.h"

#include "common/models/record_table.h"

namespace {

// A country the backend left unset goes out as "SA".
template <auto M> struct CountryOrSa {
    using R = rt::detail::Owner<M>;
    // Reading leaves a missing country unset; the default is applied on writing alone, so the held
    // record still shows that none was sent.
    static void fromJson(R& r, const Json& object, const char* key, unsigned) { r.*M = wire::text(object, key); }
    static void toJson(const R& r, Json& object, const char* key, unsigned) {
        // A held "AE" goes out as "AE", and an unset country as "SA".
        object[key] = r.*M ? Json(wire::toStd(*(r.*M))) : Json("SA");
    }
    static constexpr rt::Ops<R> ops{&fromJson, &toJson, nullptr, nullptr, nullptr};
};

// Read as sent, always written as "SA".
struct AlwaysSa {
    // The address is not consulted: one read with "AE" keeps "AE" in memory and still goes out as
    // "SA".
    static void toJson(const ZatcaAddress&, Json& object, const char* key, unsigned) { object[key] = "SA"; }
    static constexpr rt::Ops<ZatcaAddress> ops{&CountryOrSa<&ZatcaAddress::country>::fromJson, &toJson, nullptr,
                                               nullptr, nullptr};
};

// The localised entries; the first goes out with "SA" as its country, the
// held entry left as it is.
struct LocalisedEntries {
    using List = rt::detail::ListOps<&ZatcaAddress::merchantAddressGlobal>;
    static void toJson(const ZatcaAddress& a, Json& object, const char* key, unsigned flags) {
        // An unset or empty list has no first entry to change, and indexing it below would be
        // invalid, so it goes to the plain list writer.
        if (!a.merchantAddressGlobal || a.merchantAddressGlobal->isEmpty()) {
            List::toJson(a, object, key, flags);
            return;
        }
        // The list writer takes a whole ZatcaAddress, so a temporary one carries the list.
        // Changing its first entry detaches the copied QList and leaves the caller's list
        // untouched.
        ZatcaAddress first;
        first.merchantAddressGlobal = a.merchantAddressGlobal;
        (*first.merchantAddressGlobal)[0].country.reset();
        // The first country was cleared, so that entry's own country row fills in "SA". Later
        // entries keep theirs: "AE", "AE" goes out as "SA", "AE".
        List::toJson(first, object, key, flags);
    }
    static constexpr rt::Ops<ZatcaAddress> ops{&List::fromJson, &toJson, nullptr, nullptr, nullptr};
};

// The localised copy comes under "addressGlobal", or else under
// "merchantAddressGlobalDetails" (the name it is written under).
struct AddressGlobalEither {
    static void fromJson(ZatcaAddress& a, const Json& object, const char* key, unsigned) {
        // When both keys are present, "addressGlobal" wins. When neither is, the member is reset
        // to unset.
        const Json* v = wire::object(object, key);
        if (!v) v = wire::object(object, "merchantAddressGlobalDetails");
        a.addressGlobal = v ? std::optional(AddressGlobal::fromJson(*v)) : std::nullopt;
    }
    // There is no writer here, so the row that uses these operations has to be read-only; a
    // separate row does the writing.
    static constexpr rt::Ops<ZatcaAddress> ops{&fromJson, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

// Each of the three secrets has two rows under one key: a read-only row that fills the member and
// a null row that writes the key. Dropping the read-only flag would put the secret itself into the
// output. A record rebuilt from its own toJson() therefore lacks all three.
const rt::Table<ZatcaDeviceListData>& ZatcaDeviceListData::fields() {
    using F = rt::Row<ZatcaDeviceListData>;
    using D = ZatcaDeviceListData;
    // The password, secret and private key are read, kept in memory and
    // always written as null.
    static const rt::Field<D> rows[] = {
        F::integer("id", -1, &D::id),
        F::text("merchantId", -1, &D::merchantId),
        F::text("userName", -1, &D::userName),
        F::text("password", -1, &D::password, rt::ReadOnly),
        F::null("password"),
        F::text("companyCode", -1, &D::companyCode),
        F::text("branchCode", -1, &D::branchCode),
        F::integer("requestId", -1, &D::requestId),
        F::text("message", -1, &D::message),
        F::text("zatcaApiMode", -1, &D::zatcaApiMode),
        F::text("apiStatus", -1, &D::apiStatus),
        F::text("csid", -1, &D::csid),
        F::text("deviceId", -1, &D::deviceId),
        F::text("secret", -1, &D::secret, rt::ReadOnly),
        F::null("secret"),
        F::text("validTo", -1, &D::validTo),
        F::text("privateKey", -1, &D::privateKey, rt::ReadOnly),
        F::null("privateKey"),
    };
    static const rt::Table<D> table(rt::notObjectText("ZatcaDeviceListData: not an object"), rows);
    return table;
}
ZatcaDeviceListData ZatcaDeviceListData::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json ZatcaDeviceListData::toJson() const { return rt::toJson(fields(), *this); }

// Decoding is all or nothing: if one item throws, the devices already read are dropped with the
// local list. An empty array gives an empty list.
QList<ZatcaDeviceListData> zatcaDeviceListFromJson(const QString& text) {
    const Json list = wire::parse(text);
    // Checked first because looping over a JSON object would visit its member values and take them
    // for devices.
    if (!list.is_array()) throw WireError("ZATCA device list: not a list");
    QList<ZatcaDeviceListData> out;
    for (const Json& item : list) out << ZatcaDeviceListData::fromJson(item);
    return out;
}

const rt::Table<LocalisedAddress>& LocalisedAddress::fields() {
    using F = rt::Row<LocalisedAddress>;
    using A = LocalisedAddress;
    static const rt::Field<A> rows[] = {
        F::text("merchantId", -1, &A::merchantId),
        F::text("street", -1, &A::street),
        F::text("buildingNumber", -1, &A::buildingNumber),
        F::text("plotIdentificationNumber", -1, &A::plotIdentificationNumber),
        F::text("city", -1, &A::city),
        F::text("citySubDivision", -1, &A::citySubDivision),
        F::text("region", -1, &A::region),
        F::custom("country", -1, CountryOrSa<&A::country>::ops),
        F::integer("languageId", -1, &A::languageId),
        F::text("postalCode", -1, &A::postalCode),
    };
    static const rt::Table<A> table(rt::notObjectText("address: not an object"), rows);
    return table;
}
LocalisedAddress LocalisedAddress::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json LocalisedAddress::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<ZatcaAddress>& ZatcaAddress::fields() {
    using F = rt::Row<ZatcaAddress>;
    using A = ZatcaAddress;
    // shortCode is read but not written, so it is lost on a round trip. addressGlobal has a
    // reading row and a writing row under different keys: input under "addressGlobal" goes out
    // under "merchantAddressGlobalDetails", which the reading row also accepts, so the output can
    // be read back.
    static const rt::Field<A> rows[] = {
        F::text("merchantId", -1, &A::merchantId),
        F::text("street", -1, &A::street),
        F::text("buildingNumber", -1, &A::buildingNumber),
        F::text("plotIdentificationNumber", -1, &A::plotIdentificationNumber),
        F::text("city", -1, &A::city),
        F::text("citySubDivision", -1, &A::citySubDivision),
        F::text("region", -1, &A::region),
        F::custom("country", -1, AlwaysSa::ops),
        F::text("postalCode", -1, &A::postalCode),
        F::text("shortCode", -1, &A::shortCode, rt::ReadOnly),
        F::custom("merchantAddressGlobal", -1, LocalisedEntries::ops, rt::Omit),
        F::custom("addressGlobal", -1, AddressGlobalEither::ops, rt::ReadOnly),
        F::record<&A::merchantAddressV2>("merchantAddressV2", -1, rt::Omit),
        F::record<&A::addressGlobal>("merchantAddressGlobalDetails", -1, rt::Omit | rt::WriteOnly),
    };
    static const rt::Table<A> table(rt::notObjectText("ZatcaAddress: not an object"), rows);
    return table;
}
ZatcaAddress ZatcaAddress::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json ZatcaAddress::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<MerchantAddressGlobalDetails>& MerchantAddressGlobalDetails::fields() {
    using F = rt::Row<MerchantAddressGlobalDetails>;
    using A = MerchantAddressGlobalDetails;
    // The country is a plain text row here, so no "SA" is filled in for an unset one, unlike in
    // the enclosing MerchantAddress.
    static const rt::Field<A> rows[] = {
        F::text("street", -1, &A::street),
        F::text("buildingNumber", -1, &A::buildingNumber),
        F::text("plotIdentificationNumber", -1, &A::plotIdentificationNumber),
        F::text("city", -1, &A::city),
        F::text("citySubDivision", -1, &A::citySubDivision),
        F::text("region", -1, &A::region),
        F::text("country", -1, &A::country),
        F::text("postalCode", -1, &A::postalCode),
    };
    static const rt::Table<A> table(rt::anyValue(), rows);
    return table;
}
Json MerchantAddressGlobalDetails::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<MerchantAddress>& MerchantAddress::fields() {
    using F = rt::Row<MerchantAddress>;
    using A = MerchantAddress;
    // The nested details row has no rt::Omit, unlike the nested rows of ZatcaAddress.
    static const rt::Field<A> rows[] = {
        F::text("merchantId", -1, &A::merchantId),
        F::text("street", -1, &A::street),
        F::text("buildingNumber", -1, &A::buildingNumber),
        F::text("plotIdentificationNumber", -1, &A::plotIdentificationNumber),
        F::text("city", -1, &A::city),
        F::text("citySubDivision", -1, &A::citySubDivision),
        F::text("region", -1, &A::region),
        F::text("postalCode", -1, &A::postalCode),
        F::custom("country", -1, CountryOrSa<&A::country>::ops),
        F::record<&A::merchantAddressGlobalDetails>("merchantAddressGlobalDetails", -1),
    };
    static const rt::Table<A> table(rt::anyValue(), rows);
    return table;
}
Json MerchantAddress::toJson() const { return rt::toJson(fields(), *this); }

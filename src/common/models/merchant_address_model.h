#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

namespace rt {
template <typename R> class Table;
}

// The seller data that ZATCA e-invoicing needs. Every key is optional on
// reading (an absent or null key leaves the field unset); a value of another
// kind fails the decoding with WireError. None of these is stored.


// One ZATCA device of the merchant. Its password, secret and private key are
// kept in memory only: toJson never writes them (they are sent as null).
struct ZatcaDeviceListData {
    OptInt id;
    OptText merchantId;
    OptText userName;
    OptText password;
    OptText companyCode;
    OptText branchCode;
    OptInt requestId;
    OptText message;
    OptText zatcaApiMode;
    OptText apiStatus; // "ACTIVE" for the device in use
    OptText csid;
    OptText deviceId;
    OptText secret;
    OptText validTo;
    OptText privateKey;

    static const rt::Table<ZatcaDeviceListData>& fields();
    static ZatcaDeviceListData fromJson(const Json& json);
    Json toJson() const;
};

// A JSON text holding a list of devices, in list order. WireError on bad input.
QList<ZatcaDeviceListData> zatcaDeviceListFromJson(const QString& text);

// The localised copy of the seller address, under the names the backend
// gives its three places.
struct LocalisedAddress {
    OptText merchantId;
    OptText street;
    OptText buildingNumber;
    OptText plotIdentificationNumber;
    OptText city;
    OptText citySubDivision;
    OptText region;
    OptText country; // written as "SA" when unset
    OptInt languageId;
    OptText postalCode;

    static const rt::Table<LocalisedAddress>& fields();
    static LocalisedAddress fromJson(const Json& json);
    Json toJson() const;
};

using MerchantAddressGlobal = LocalisedAddress;
using AddressGlobal = LocalisedAddress;
using MerchantAddressV2 = LocalisedAddress;

// The seller address from the backend.
struct ZatcaAddress {
    OptText merchantId;
    OptText street;
    OptText buildingNumber;
    OptText plotIdentificationNumber;
    OptText city;
    OptText citySubDivision;
    OptText region;
    OptText country; // read, but always written as "SA"
    OptText postalCode;
    OptText shortCode; // read, not written
    std::optional<QList<MerchantAddressGlobal>> merchantAddressGlobal;
    std::optional<AddressGlobal> addressGlobal; // from "addressGlobal", else "merchantAddressGlobalDetails"
    std::optional<MerchantAddressV2> merchantAddressV2;

    static const rt::Table<ZatcaAddress>& fields();
    static ZatcaAddress fromJson(const Json& json);
    // Writes the first localised entry with "SA" as its country; the held
    // address is left as it is.
    Json toJson() const;
};

// The second copy of the address inside a payment or return request.
struct MerchantAddressGlobalDetails {
    OptText street;
    OptText buildingNumber;
    OptText plotIdentificationNumber;
    OptText city;
    OptText citySubDivision;
    OptText region;
    OptText country; // a null country stays null
    OptText postalCode;

    static const rt::Table<MerchantAddressGlobalDetails>& fields();
    Json toJson() const;
    bool operator==(const MerchantAddressGlobalDetails&) const = default;
};

// The seller address inside a payment or return request ("postalCode"
// before "country" here).
struct MerchantAddress {
    OptText merchantId;
    OptText street;
    OptText buildingNumber;
    OptText plotIdentificationNumber;
    OptText city;
    OptText citySubDivision;
    OptText region;
    OptText postalCode;
    OptText country; // written as "SA" when unset
    std::optional<MerchantAddressGlobalDetails> merchantAddressGlobalDetails;

    static const rt::Table<MerchantAddress>& fields();
    Json toJson() const;
    bool operator==(const MerchantAddress&) const = default;
};

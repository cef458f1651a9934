#pragma once

#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

// The seller data that ZATCA e-invoicing needs. Every key is optional on
// reading (an absent or null key leaves the field unset); a value of another
// kind fails the decoding with WireError. None of these is stored.

using OptText = std::optional<QString>;

// One ZATCA device of the merchant. Its password, secret and private key are
// kept in memory only: toJson never writes them (they are sent as null).
struct ZatcaDeviceListData {
    std::optional<qint64> id;
    OptText merchantId;
    OptText userName;
    OptText password;
    OptText companyCode;
    OptText branchCode;
    std::optional<qint64> requestId;
    OptText message;
    OptText zatcaApiMode;
    OptText apiStatus; // "ACTIVE" for the device in use
    OptText csid;
    OptText deviceId;
    OptText secret;
    OptText validTo;
    OptText privateKey;

    static ZatcaDeviceListData fromJson(const Json& json);
    Json toJson() const;
};

// A JSON text holding a list of devices, in list order. WireError on bad input.
QList<ZatcaDeviceListData> zatcaDeviceListFromJson(const QString& text);

// The localised copy of the seller address; MerchantAddressGlobal,
// AddressGlobal and MerchantAddressV2 share this shape and encoder.
struct LocalisedAddress {
    OptText merchantId;
    OptText street;
    OptText buildingNumber;
    OptText plotIdentificationNumber;
    OptText city;
    OptText citySubDivision;
    OptText region;
    OptText country; // written as "SA" when unset
    std::optional<qint64> languageId;
    OptText postalCode;

    Json toJson() const;

protected:
    void read(const Json& json);
};

struct MerchantAddressGlobal : LocalisedAddress {
    static MerchantAddressGlobal fromJson(const Json& json);
};
struct AddressGlobal : LocalisedAddress {
    static AddressGlobal fromJson(const Json& json);
};
struct MerchantAddressV2 : LocalisedAddress {
    static MerchantAddressV2 fromJson(const Json& json);
};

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

    Json toJson() const;
    bool operator==(const MerchantAddress&) const = default;
};

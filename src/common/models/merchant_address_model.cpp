#include "common/models/merchant_address_model.h"

namespace {
Json addressText(const OptText& v) { return v ? Json(v->toStdString()) : Json(); }
Json addressNumber(const std::optional<qint64>& v) { return v ? Json(*v) : Json(); }
Json sa(const OptText& v) { return v ? Json(v->toStdString()) : Json("SA"); }

void requireObject(const Json& json, const char* what) {
    if (!json.is_object()) throw WireError(std::string(what) + ": not an object");
}
} // namespace

ZatcaDeviceListData ZatcaDeviceListData::fromJson(const Json& j) {
    requireObject(j, "ZatcaDeviceListData");
    ZatcaDeviceListData d;
    d.id = wire::integer(j, "id");
    d.merchantId = wire::text(j, "merchantId");
    d.userName = wire::text(j, "userName");
    d.password = wire::text(j, "password");
    d.companyCode = wire::text(j, "companyCode");
    d.branchCode = wire::text(j, "branchCode");
    d.requestId = wire::integer(j, "requestId");
    d.message = wire::text(j, "message");
    d.zatcaApiMode = wire::text(j, "zatcaApiMode");
    d.apiStatus = wire::text(j, "apiStatus");
    d.csid = wire::text(j, "csid");
    d.deviceId = wire::text(j, "deviceId");
    d.secret = wire::text(j, "secret");
    d.validTo = wire::text(j, "validTo");
    d.privateKey = wire::text(j, "privateKey");
    return d;
}

Json ZatcaDeviceListData::toJson() const {
    Json j = Json::object();
    j["id"] = addressNumber(id);
    j["merchantId"] = addressText(merchantId);
    j["userName"] = addressText(userName);
    j["password"] = nullptr; // secret: memory only
    j["companyCode"] = addressText(companyCode);
    j["branchCode"] = addressText(branchCode);
    j["requestId"] = addressNumber(requestId);
    j["message"] = addressText(message);
    j["zatcaApiMode"] = addressText(zatcaApiMode);
    j["apiStatus"] = addressText(apiStatus);
    j["csid"] = addressText(csid);
    j["deviceId"] = addressText(deviceId);
    j["secret"] = nullptr;     // secret: memory only
    j["validTo"] = addressText(validTo);
    j["privateKey"] = nullptr; // secret: memory only
    return j;
}

QList<ZatcaDeviceListData> zatcaDeviceListFromJson(const QString& text) {
    const Json list = wire::parse(text);
    if (!list.is_array()) throw WireError("ZATCA device list: not a list");
    QList<ZatcaDeviceListData> out;
    for (const Json& item : list) out << ZatcaDeviceListData::fromJson(item);
    return out;
}

void LocalisedAddress::read(const Json& j) {
    requireObject(j, "address");
    merchantId = wire::text(j, "merchantId");
    street = wire::text(j, "street");
    buildingNumber = wire::text(j, "buildingNumber");
    plotIdentificationNumber = wire::text(j, "plotIdentificationNumber");
    city = wire::text(j, "city");
    citySubDivision = wire::text(j, "citySubDivision");
    region = wire::text(j, "region");
    country = wire::text(j, "country");
    languageId = wire::integer(j, "languageId");
    postalCode = wire::text(j, "postalCode");
}

Json LocalisedAddress::toJson() const {
    Json j = Json::object();
    j["merchantId"] = addressText(merchantId);
    j["street"] = addressText(street);
    j["buildingNumber"] = addressText(buildingNumber);
    j["plotIdentificationNumber"] = addressText(plotIdentificationNumber);
    j["city"] = addressText(city);
    j["citySubDivision"] = addressText(citySubDivision);
    j["region"] = addressText(region);
    j["country"] = sa(country);
    j["languageId"] = addressNumber(languageId);
    j["postalCode"] = addressText(postalCode);
    return j;
}

MerchantAddressGlobal MerchantAddressGlobal::fromJson(const Json& j) {
    MerchantAddressGlobal a;
    a.read(j);
    return a;
}
AddressGlobal AddressGlobal::fromJson(const Json& j) {
    AddressGlobal a;
    a.read(j);
    return a;
}
MerchantAddressV2 MerchantAddressV2::fromJson(const Json& j) {
    MerchantAddressV2 a;
    a.read(j);
    return a;
}

ZatcaAddress ZatcaAddress::fromJson(const Json& j) {
    requireObject(j, "ZatcaAddress");
    ZatcaAddress a;
    a.merchantId = wire::text(j, "merchantId");
    a.street = wire::text(j, "street");
    a.buildingNumber = wire::text(j, "buildingNumber");
    a.plotIdentificationNumber = wire::text(j, "plotIdentificationNumber");
    a.city = wire::text(j, "city");
    a.citySubDivision = wire::text(j, "citySubDivision");
    a.region = wire::text(j, "region");
    a.country = wire::text(j, "country");
    a.postalCode = wire::text(j, "postalCode");
    a.shortCode = wire::text(j, "shortCode");
    if (const Json* list = wire::list(j, "merchantAddressGlobal")) {
        QList<MerchantAddressGlobal> entries;
        for (const Json& item : *list) entries << MerchantAddressGlobal::fromJson(item);
        a.merchantAddressGlobal = std::move(entries);
    }
    if (const Json* g = wire::object(j, "addressGlobal"))
        a.addressGlobal = AddressGlobal::fromJson(*g);
    else if (const Json* d = wire::object(j, "merchantAddressGlobalDetails"))
        a.addressGlobal = AddressGlobal::fromJson(*d);
    if (const Json* v2 = wire::object(j, "merchantAddressV2")) a.merchantAddressV2 = MerchantAddressV2::fromJson(*v2);
    return a;
}

Json ZatcaAddress::toJson() const {
    Json j = Json::object();
    j["merchantId"] = addressText(merchantId);
    j["street"] = addressText(street);
    j["buildingNumber"] = addressText(buildingNumber);
    j["plotIdentificationNumber"] = addressText(plotIdentificationNumber);
    j["city"] = addressText(city);
    j["citySubDivision"] = addressText(citySubDivision);
    j["region"] = addressText(region);
    j["country"] = "SA";
    j["postalCode"] = addressText(postalCode);
    if (merchantAddressGlobal) {
        Json list = Json::array();
        for (qsizetype i = 0; i < merchantAddressGlobal->size(); ++i) {
            MerchantAddressGlobal entry = merchantAddressGlobal->at(i);
            if (i == 0) entry.country.reset(); // the first entry goes out as "SA"
            list.push_back(entry.toJson());
        }
        j["merchantAddressGlobal"] = std::move(list);
    }
    if (merchantAddressV2) j["merchantAddressV2"] = merchantAddressV2->toJson();
    if (addressGlobal) j["merchantAddressGlobalDetails"] = addressGlobal->toJson();
    return j;
}

Json MerchantAddressGlobalDetails::toJson() const {
    Json j = Json::object();
    j["street"] = addressText(street);
    j["buildingNumber"] = addressText(buildingNumber);
    j["plotIdentificationNumber"] = addressText(plotIdentificationNumber);
    j["city"] = addressText(city);
    j["citySubDivision"] = addressText(citySubDivision);
    j["region"] = addressText(region);
    j["country"] = addressText(country);
    j["postalCode"] = addressText(postalCode);
    return j;
}

Json MerchantAddress::toJson() const {
    Json j = Json::object();
    j["merchantId"] = addressText(merchantId);
    j["street"] = addressText(street);
    j["buildingNumber"] = addressText(buildingNumber);
    j["plotIdentificationNumber"] = addressText(plotIdentificationNumber);
    j["city"] = addressText(city);
    j["citySubDivision"] = addressText(citySubDivision);
    j["region"] = addressText(region);
    j["postalCode"] = addressText(postalCode);
    j["country"] = sa(country);
    j["merchantAddressGlobalDetails"] = merchantAddressGlobalDetails ? merchantAddressGlobalDetails->toJson() : Json();
    return j;
}

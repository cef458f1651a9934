#include "modules/authentication/models/user_data.h"

namespace {
Json j(const OptText& v) { return v ? Json(wire::toStd(*v)) : Json(nullptr); }
Json j(const OptReal& v) { return v ? Json(*v) : Json(nullptr); }

void requireObject(const Json& json) {
    if (!json.is_object()) throw WireError(std::string("expected an object, got ") + json.type_name());
}

template <typename T> std::optional<T> nested(const Json& json, const char* key) {
    const Json* v = wire::object(json, key);
    if (!v) return std::nullopt;
    return T::fromJson(*v);
}

template <typename T> std::optional<QList<T>> listOf(const Json& json, const char* key) {
    const Json* v = wire::list(json, key);
    if (!v) return std::nullopt;
    QList<T> list;
    for (const Json& element : *v) list.append(T::fromJson(element));
    return list;
}

// A text with a default that replaces both absent and null.
OptText textOr(const Json& json, const char* key, const char* fallback) {
    OptText v = wire::text(json, key);
    return v ? v : OptText(QString::fromUtf8(fallback));
}
} // namespace

Setting Setting::fromJson(const Json& json) {
    requireObject(json);
    Setting s;
    s.printLanguage = wire::text(json, "printLanguage");
    s.userDateFormat = wire::text(json, "userDateFormat");
    s.userDateTimeFormat = wire::text(json, "userDateTimeFormat");
    s.returnPolicy = wire::text(json, "returnPolicy");
    s.retunDays = wire::integer(json, "retunDays");
    s.returnPolicyPrintFlag = wire::text(json, "returnPolicyPrintFlag");
    s.invoicePrintCountInPos = wire::integer(json, "invoicePrintCountInPos");
    s.categoryPrintCountInPos = wire::integer(json, "categoryPrintCountInPos");
    s.categoryPrintCountAfterPaymentInPos = wire::integer(json, "categoryPrintCountAfterPaymentInPos");
    s.useItems = wire::text(json, "useItems");
    s.posPrintTemplate = wire::integer(json, "posPrintTemplate");
    s.showSuccessQrInPos = textOr(json, "showSuccessQrInPos", "D");
    s.showDescriptionInPos = textOr(json, "showDescriptionInPos", "D");
    s.posReturnSuperPermission = textOr(json, "posReturnSuperPermission", "N");
    s.posCancelSuperPermission = textOr(json, "posCancelSuperPermission", "N");
    s.posPrintShowLogo = wire::text(json, "posPrintShowLogo");
    s.posPrintFooterMsgAr = wire::text(json, "posPrintFooterMsgAr");
    s.posPrintShowBarCode = wire::text(json, "posPrintShowBarCode");
    s.posPrintFooterMsg = wire::text(json, "posPrintFooterMsg");
    wire::integer(json, "exchangeDays"); // checked, not kept
    return s;
}

Json Setting::toJson() const { return Json{{"printLanguage", j(printLanguage)}}; }

Head Head::fromJson(const Json& json) {
    requireObject(json);
    return Head{wire::text(json, "merchantId"), wire::text(json, "merchantIdEncStr")};
}

MerchantCategory MerchantCategory::fromJson(const Json& json) {
    requireObject(json);
    return MerchantCategory{wire::text(json, "categoryType")};
}

GlobalMerchant GlobalMerchant::fromJson(const Json& json) {
    requireObject(json);
    return GlobalMerchant{wire::text(json, "merchantName"), wire::text(json, "displayName")};
}

CustomerDetails CustomerDetails::fromJson(const Json& json) {
    requireObject(json);
    return CustomerDetails{wire::text(json, "custId")};
}

MerchantAddressList MerchantAddressList::fromJson(const Json& json) {
    requireObject(json);
    MerchantAddressList a;
    a.address1 = wire::text(json, "address_1");
    a.address2 = wire::text(json, "address_2");
    a.addDate = wire::text(json, "addDate");
    a.modDate = wire::text(json, "modDate");
    wire::integer(json, "merchAddressId");
    for (const char* key : {"address_3", "place", "pinCode", "countryCode", "stateCode", "locality", "subLocality",
                            "countryName", "bid"})
        wire::text(json, key);
    wire::real(json, "latitude");
    wire::real(json, "longitude");
    return a;
}

Json MerchantAddressList::toJson() const { return Json{{"address_1", j(address1)}, {"address_2", j(address2)}}; }

CurrencyListResponseModal CurrencyListResponseModal::fromJson(const Json& json) {
    CurrencyListResponseModal c;
    try {
        requireObject(json);
        c.currencyType = wire::text(json, "currencyType");
        c.noteValue = wire::real(json, "noteValue");
        c.imageUrl = wire::text(json, "imageUrl");
        c.currencyColor = textOr(json, "currencyColor", "#");
    } catch (const WireError&) {
        c.currencyColor = QStringLiteral("#");
    }
    return c;
}

Json CurrencyListResponseModal::toJson() const {
    Json o = Json::object();
    o["currencyType"] = j(currencyType);
    o["noteValue"] = j(noteValue);
    o["imageUrl"] = j(imageUrl);
    return o;
}

DefaultCurrency DefaultCurrency::fromJson(const Json& json) {
    requireObject(json);
    return DefaultCurrency{listOf<CurrencyListResponseModal>(json, "currencyNoteDetails")};
}

CurrencyDetails CurrencyDetails::fromJson(const Json& json) {
    requireObject(json);
    return CurrencyDetails{nested<DefaultCurrency>(json, "defaultCurrency")};
}

MerchantDetails MerchantDetails::fromJson(const Json& json) {
    requireObject(json);
    MerchantDetails m;
    m.merchantId = wire::text(json, "merchantId");
    m.head = nested<Head>(json, "head");
    m.merchantCategory = nested<MerchantCategory>(json, "merchantCategory");
    m.setting = nested<Setting>(json, "setting");
    m.globalMerchant = nested<GlobalMerchant>(json, "globalMerchant");
    m.merchantName = wire::text(json, "merchantName");
    m.displayName = wire::text(json, "displayName");
    m.headFlag = wire::text(json, "headFlag");
    m.logoUrl = wire::text(json, "logoUrl");
    m.imgUrl = wire::text(json, "imgUrl");
    m.tinNo = wire::text(json, "tinNo");
    m.merchantAddressList = listOf<MerchantAddressList>(json, "merchantAddressList");
    m.merchantSettings = nested<Setting>(json, "merchantSettings");
    m.customerDetails = nested<CustomerDetails>(json, "customerDetails");
    m.currencyDetails = nested<CurrencyDetails>(json, "currencyDetails");
    m.merchantIdEncStr = wire::text(json, "merchantIdEncStr");
    return m;
}

Json MerchantDetails::toJson() const {
    Json o = Json::object();
    const Json none(nullptr);
    o["merchantId"] = j(merchantId);
    o["setting"] = setting ? setting->toJson() : none;
    o["merchantName"] = j(merchantName);
    o["displayName"] = j(displayName);
    for (const char* key : {"countryCode", "merchantMobile", "merchantEmail", "merchantDesc", "multiLocationFlag"})
        o[key] = none;
    o["headFlag"] = j(headFlag);
    for (const char* key : {"codFlag", "stdCode", "landPhoneNo", "rating", "rateCount", "reviewCount", "status",
                            "verificationStatus"})
        o[key] = none;
    o["logoUrl"] = j(logoUrl);
    o["imgUrl"] = j(imgUrl);
    for (const char* key : {"latitude", "longitude", "languagePreference", "payableAmount", "merchantCommission",
                            "lastActivity", "customerName"})
        o[key] = none;
    o["tinNo"] = j(tinNo);
    for (const char* key : {"crNum", "referalCode", "kycStatus", "addDate", "modDate", "listInMall",
                            "reservationAvailability", "homeDelivery", "minDeliveryAmount", "deliveryCharge",
                            "minDeliveryTime", "branchNo"})
        o[key] = none;
    if (merchantAddressList) {
        Json list = Json::array();
        for (const auto& a : *merchantAddressList) list.push_back(a.toJson());
        o["merchantAddressList"] = list;
    } else {
        o["merchantAddressList"] = none;
    }
    for (const char* key : {"maxMerchDescDisplay", "verificationRemarks", "bid"}) o[key] = none;
    return o;
}

MerchantUserDeviceDetails MerchantUserDeviceDetails::fromJson(const Json& json) {
    requireObject(json);
    return MerchantUserDeviceDetails{wire::text(json, "deviceId")};
}

MenuList MenuList::fromJson(const Json& json) {
    requireObject(json);
    return MenuList{wire::integer(json, "menuCode")};
}

UserInfoResponseModel UserInfoResponseModel::fromJson(const Json& json) {
    requireObject(json);
    UserInfoResponseModel u;
    u.userId = wire::text(json, "userId");
    u.userName = wire::text(json, "userName");
    u.userType = wire::text(json, "userType");
    u.merchantUserDeviceDetails = nested<MerchantUserDeviceDetails>(json, "merchantUserDeviceDetails");
    u.cashierDetails = nested<CashierDetails>(json, "cashierDetails");
    u.merchantDetails = nested<MerchantDetails>(json, "merchantDetails");
    u.menuList = listOf<MenuList>(json, "menuList");
    u.jahizDeliveryCompanyId = wire::integer(json, "jahizDeliveryCompanyId");
    return u;
}

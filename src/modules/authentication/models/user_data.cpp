/*
 * Reads the signed-in user's data into nested records and writes parts of it back.
 * UserInfoResponseModel is the root: its record and list rows lead to the device, cashier,
 * merchant and menu records, and the merchant leads on to settings, addresses and currency notes.
 * Each type has one static table, and the row flags decide which keys are read, written or both.
 * Reading and then writing a record therefore does not reproduce the original JSON. Currency notes
 * differ from the other types here in that they catch their own read faults.
 */
#include "modules/authentication/models/user_data.h"

#include "common/models/record_table.h"

namespace {
constexpr rt::NotObject kUserNotObject = rt::notObject("");
} // namespace

// A row without a flag works in both directions, so a new setting added without the flag would
// also be sent to the backend.
const rt::Table<Setting>& Setting::fields() {
    using F = rt::Row<Setting>;
    using R = Setting;
    // Only the print language goes back to the backend.
    constexpr unsigned in = rt::ReadOnly;
    // The keys are the backend's spelling, "retunDays" included, and correcting one here would
    // stop it from matching. The textOr rows name a fallback text, "D" for the two show settings
    // and "N" for the two permission settings. The exchangeDays row names no member, so its value
    // is not available from the record afterwards.
    static const rt::Field<R> rows[] = {
        F::text("printLanguage", -1, &R::printLanguage),
        F::text("userDateFormat", -1, &R::userDateFormat, in),
        F::text("userDateTimeFormat", -1, &R::userDateTimeFormat, in),
        F::text("returnPolicy", -1, &R::returnPolicy, in),
        F::integer("retunDays", -1, &R::retunDays, in),
        F::text("returnPolicyPrintFlag", -1, &R::returnPolicyPrintFlag, in),
        F::integer("invoicePrintCountInPos", -1, &R::invoicePrintCountInPos, in),
        F::integer("categoryPrintCountInPos", -1, &R::categoryPrintCountInPos, in),
        F::integer("categoryPrintCountAfterPaymentInPos", -1, &R::categoryPrintCountAfterPaymentInPos, in),
        F::text("useItems", -1, &R::useItems, in),
        F::integer("posPrintTemplate", -1, &R::posPrintTemplate, in),
        F::textOr("showSuccessQrInPos", -1, &R::showSuccessQrInPos, "D", in),
        F::textOr("showDescriptionInPos", -1, &R::showDescriptionInPos, "D", in),
        F::textOr("posReturnSuperPermission", -1, &R::posReturnSuperPermission, "N", in),
        F::textOr("posCancelSuperPermission", -1, &R::posCancelSuperPermission, "N", in),
        F::text("posPrintShowLogo", -1, &R::posPrintShowLogo, in),
        F::text("posPrintFooterMsgAr", -1, &R::posPrintFooterMsgAr, in),
        F::text("posPrintShowBarCode", -1, &R::posPrintShowBarCode, in),
        F::text("posPrintFooterMsg", -1, &R::posPrintFooterMsg, in),
        F::checkInt("exchangeDays"),
    };
    // Rows and table are built once, on the first call, and kept until the program ends, so
    // callers may hold the reference.
    static const rt::Table<R> table(kUserNotObject, rows);
    return table;
}

Setting Setting::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
// Not the reverse of fromJson: of the twenty keys in the table only printLanguage is written with
// its value. Keep the record itself, not this JSON, where the other settings are still needed.
Json Setting::toJson() const { return rt::toJson(fields(), *this); }

// Read through the merchant's "head" row, which is flagged as read only; this type accordingly has
// no toJson here.
const rt::Table<Head>& Head::fields() {
    using F = rt::Row<Head>;
    static const rt::Field<Head> rows[] = {
        F::text("merchantId", -1, &Head::merchantId),
        F::text("merchantIdEncStr", -1, &Head::merchantIdEncStr),
    };
    static const rt::Table<Head> table(kUserNotObject, rows);
    return table;
}

Head Head::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

const rt::Table<MerchantCategory>& MerchantCategory::fields() {
    using F = rt::Row<MerchantCategory>;
    static const rt::Field<MerchantCategory> rows[] = {
        F::text("categoryType", -1, &MerchantCategory::categoryType),
    };
    static const rt::Table<MerchantCategory> table(kUserNotObject, rows);
    return table;
}

MerchantCategory MerchantCategory::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

const rt::Table<GlobalMerchant>& GlobalMerchant::fields() {
    using F = rt::Row<GlobalMerchant>;
    static const rt::Field<GlobalMerchant> rows[] = {
        F::text("merchantName", -1, &GlobalMerchant::merchantName),
        F::text("displayName", -1, &GlobalMerchant::displayName),
    };
    static const rt::Table<GlobalMerchant> table(kUserNotObject, rows);
    return table;
}

GlobalMerchant GlobalMerchant::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

const rt::Table<CustomerDetails>& CustomerDetails::fields() {
    using F = rt::Row<CustomerDetails>;
    static const rt::Field<CustomerDetails> rows[] = {
        F::text("custId", -1, &CustomerDetails::custId),
    };
    static const rt::Table<CustomerDetails> table(kUserNotObject, rows);
    return table;
}

CustomerDetails CustomerDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

// Sixteen rows, but only four fill a member. The two address lines go both ways and the two dates
// are only read. The twelve check rows have no member behind them, so place, pinCode or the
// coordinates cannot be taken from the record later; using one needs a member and an ordinary row.
const rt::Table<MerchantAddressList>& MerchantAddressList::fields() {
    using F = rt::Row<MerchantAddressList>;
    using R = MerchantAddressList;
    static const rt::Field<R> rows[] = {
        F::text("address_1", -1, &R::address1),
        F::text("address_2", -1, &R::address2),
        F::text("addDate", -1, &R::addDate, rt::ReadOnly),
        F::text("modDate", -1, &R::modDate, rt::ReadOnly),
        F::checkInt("merchAddressId"),
        F::checkText("address_3"),
        F::checkText("place"),
        F::checkText("pinCode"),
        F::checkText("countryCode"),
        F::checkText("stateCode"),
        F::checkText("locality"),
        F::checkText("subLocality"),
        F::checkText("countryName"),
        F::checkText("bid"),
        F::checkReal("latitude"),
        F::checkReal("longitude"),
    };
    static const rt::Table<R> table(kUserNotObject, rows);
    return table;
}

MerchantAddressList MerchantAddressList::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json MerchantAddressList::toJson() const { return rt::toJson(fields(), *this); }

// noteValue is a real, so a note of 0.5 keeps its fraction. currencyColor stands last and is only
// read, and fromJson relies on both: a fault in an earlier row means the colour has not been
// reached yet.
const rt::Table<CurrencyListResponseModal>& CurrencyListResponseModal::fields() {
    using F = rt::Row<CurrencyListResponseModal>;
    using R = CurrencyListResponseModal;
    static const rt::Field<R> rows[] = {
        F::text("currencyType", -1, &R::currencyType),
        F::real("noteValue", -1, &R::noteValue),
        F::text("imageUrl", -1, &R::imageUrl),
        F::textOr("currencyColor", -1, &R::currencyColor, "#", rt::ReadOnly),
    };
    static const rt::Table<R> table(kUserNotObject, rows);
    return table;
}

// A fault stops the reading of this note only: what was read stays.
CurrencyListResponseModal CurrencyListResponseModal::fromJson(const Json& json) {
    // Declared outside the try so that the members filled before a fault survive it. With a fault
    // at noteValue, currencyType keeps its value, imageUrl stays unset and the colour becomes "#".
    CurrencyListResponseModal c;
    try {
        // Inside the try on purpose: input that is not an object then gives a record with nothing
        // but the colour set, instead of an exception for the caller.
        fields().requireObject(json);
        // Fills c in place. The rt::fromJson used by the other types returns a finished record, so
        // a fault there would leave nothing to keep.
        rt::readJson(fields(), c, json);
    } catch (const WireError&) {
        // Repeats the fallback of the currencyColor row, since that row may not have run. The two
        // must be changed together. Only WireError is caught; other exceptions pass through.
        c.currencyColor = QStringLiteral("#");
    }
    return c;
}

Json CurrencyListResponseModal::toJson() const { return rt::toJson(fields(), *this); }

// The notes sit three levels below the merchant: currencyDetails, then defaultCurrency, then the
// list currencyNoteDetails. This type and CurrencyDetails exist only to follow that path.
const rt::Table<DefaultCurrency>& DefaultCurrency::fields() {
    using F = rt::Row<DefaultCurrency>;
    static const rt::Field<DefaultCurrency> rows[] = {
        F::list<&DefaultCurrency::currencyNoteDetails>("currencyNoteDetails", -1),
    };
    static const rt::Table<DefaultCurrency> table(kUserNotObject, rows);
    return table;
}

DefaultCurrency DefaultCurrency::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

const rt::Table<CurrencyDetails>& CurrencyDetails::fields() {
    using F = rt::Row<CurrencyDetails>;
    static const rt::Field<CurrencyDetails> rows[] = {
        F::record<&CurrencyDetails::defaultCurrency>("defaultCurrency", -1),
    };
    static const rt::Table<CurrencyDetails> table(kUserNotObject, rows);
    return table;
}

CurrencyDetails CurrencyDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

// A null row has no member, so whatever the backend sent under its key is lost on reading: a
// rating of 4.5 comes back from toJson as null. To keep such a value, give it a member and replace
// the null row.
const rt::Table<MerchantDetails>& MerchantDetails::fields() {
    using F = rt::Row<MerchantDetails>;
    using R = MerchantDetails;
    // The backend's merchant shape: keys the till never reads go back as null.
    constexpr unsigned in = rt::ReadOnly;
    // Of the nested records, only setting and merchantAddressList go both ways, and both types
    // have a toJson. The others carry the read-only flag, which must stay unless their type also
    // learns to write.
    static const rt::Field<R> rows[] = {
        F::text("merchantId", -1, &R::merchantId),
        F::record<&R::head>("head", -1, in),
        F::record<&R::merchantCategory>("merchantCategory", -1, in),
        F::record<&R::setting>("setting", -1),
        F::record<&R::globalMerchant>("globalMerchant", -1, in),
        F::text("merchantName", -1, &R::merchantName),
        F::text("displayName", -1, &R::displayName),
        F::null("countryCode"),
        F::null("merchantMobile"),
        F::null("merchantEmail"),
        F::null("merchantDesc"),
        F::null("multiLocationFlag"),
        F::text("headFlag", -1, &R::headFlag),
        F::null("codFlag"),
        F::null("stdCode"),
        F::null("landPhoneNo"),
        F::null("rating"),
        F::null("rateCount"),
        F::null("reviewCount"),
        F::null("status"),
        F::null("verificationStatus"),
        F::text("logoUrl", -1, &R::logoUrl),
        F::text("imgUrl", -1, &R::imgUrl),
        F::null("latitude"),
        F::null("longitude"),
        F::null("languagePreference"),
        F::null("payableAmount"),
        F::null("merchantCommission"),
        F::null("lastActivity"),
        F::null("customerName"),
        F::text("tinNo", -1, &R::tinNo),
        F::null("crNum"),
        F::null("referalCode"),
        F::null("kycStatus"),
        F::null("addDate"),
        F::null("modDate"),
        F::null("listInMall"),
        F::null("reservationAvailability"),
        F::null("homeDelivery"),
        F::null("minDeliveryAmount"),
        F::null("deliveryCharge"),
        F::null("minDeliveryTime"),
        F::null("branchNo"),
        F::list<&R::merchantAddressList>("merchantAddressList", -1),
        F::record<&R::merchantSettings>("merchantSettings", -1, in),
        F::record<&R::customerDetails>("customerDetails", -1, in),
        F::record<&R::currencyDetails>("currencyDetails", -1, in),
        F::text("merchantIdEncStr", -1, &R::merchantIdEncStr, in),
        F::null("maxMerchDescDisplay"),
        F::null("verificationRemarks"),
        F::null("bid"),
    };
    static const rt::Table<R> table(kUserNotObject, rows);
    return table;
}

MerchantDetails MerchantDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
// The setting nested in this output carries just its print language, because the flags of the
// Setting table apply there too.
Json MerchantDetails::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<MerchantUserDeviceDetails>& MerchantUserDeviceDetails::fields() {
    using F = rt::Row<MerchantUserDeviceDetails>;
    static const rt::Field<MerchantUserDeviceDetails> rows[] = {
        F::text("deviceId", -1, &MerchantUserDeviceDetails::deviceId),
    };
    static const rt::Table<MerchantUserDeviceDetails> table(kUserNotObject, rows);
    return table;
}

MerchantUserDeviceDetails MerchantUserDeviceDetails::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}

// menuCode is an integer, unlike the user and merchant ids, which are texts.
const rt::Table<MenuList>& MenuList::fields() {
    using F = rt::Row<MenuList>;
    static const rt::Field<MenuList> rows[] = {
        F::integer("menuCode", -1, &MenuList::menuCode),
    };
    static const rt::Table<MenuList> table(kUserNotObject, rows);
    return table;
}

MenuList MenuList::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

// None of these rows has a direction flag, as the root is only read here. The merchant row brings
// in by far the largest part of the data, and the flags within that record's own table still hold.
const rt::Table<UserInfoResponseModel>& UserInfoResponseModel::fields() {
    using F = rt::Row<UserInfoResponseModel>;
    using R = UserInfoResponseModel;
    static const rt::Field<R> rows[] = {
        F::text("userId", -1, &R::userId),
        F::text("userName", -1, &R::userName),
        F::text("userType", -1, &R::userType),
        F::record<&R::merchantUserDeviceDetails>("merchantUserDeviceDetails", -1),
        F::record<&R::cashierDetails>("cashierDetails", -1),
        F::record<&R::merchantDetails>("merchantDetails", -1),
        F::list<&R::menuList>("menuList", -1),
        F::integer("jahizDeliveryCompanyId", -1, &R::jahizDeliveryCompanyId),
    };
    static const rt::Table<R> table(kUserNotObject, rows);
    return table;
}

// Nothing is caught at this level, so a fault raised while reading the user reaches the caller.
// The exception is a fault that CurrencyListResponseModal::fromJson has already absorbed.
UserInfoResponseModel UserInfoResponseModel::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}

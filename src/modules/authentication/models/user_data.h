#pragma once

#include "modules/authentication/models/auth_requests.h"
#include "modules/terminal/models/terminal_records.h"
#include "utils/inline_optional.h"

#include <QList>
#include <optional>

namespace rt {
template <typename R> class Table;
}

// The user information of the signed-in user and the merchant record whose
// settings drive receipts, printing, returns and payment. Every key is
// optional; a value of another kind fails the whole reply with WireError
// (except inside a currency note); real numbers accept any JSON number.

// The merchant's print, receipt, return and POS options.
struct Setting {
    OptText printLanguage; // "EN", "BT", else Arabic
    OptText userDateFormat;
    OptText userDateTimeFormat;
    OptText returnPolicy;
    OptInt retunDays;
    OptText returnPolicyPrintFlag;
    OptInt invoicePrintCountInPos;
    OptInt categoryPrintCountInPos;
    OptInt categoryPrintCountAfterPaymentInPos;
    OptText useItems;
    OptInt posPrintTemplate;
    OptText showSuccessQrInPos = QStringLiteral("D");
    OptText showDescriptionInPos = QStringLiteral("D");
    OptText posReturnSuperPermission = QStringLiteral("N");
    OptText posCancelSuperPermission = QStringLiteral("N");
    OptText posPrintShowLogo;
    OptText posPrintFooterMsgAr;
    OptText posPrintShowBarCode;
    OptText posPrintFooterMsg;

    static const rt::Table<Setting>& fields();

    static Setting fromJson(const Json& json);
    // Only "printLanguage".
    Json toJson() const;
};

struct Head {
    OptText merchantId;
    OptText merchantIdEncStr;
    static const rt::Table<Head>& fields();
    static Head fromJson(const Json& json);
};

struct MerchantCategory {
    OptText categoryType; // "RESTAURANT", "STORE", "SERVICE", "FUEL"
    static const rt::Table<MerchantCategory>& fields();
    static MerchantCategory fromJson(const Json& json);
};

struct GlobalMerchant {
    OptText merchantName;
    OptText displayName; // the Arabic display name
    static const rt::Table<GlobalMerchant>& fields();
    static GlobalMerchant fromJson(const Json& json);
};

struct CustomerDetails {
    OptText custId;
    static const rt::Table<CustomerDetails>& fields();
    static CustomerDetails fromJson(const Json& json);
};

struct MerchantAddressList {
    OptText address1; // "address_1"
    OptText address2; // "address_2"
    OptText addDate;
    OptText modDate;
    static const rt::Table<MerchantAddressList>& fields();
    static MerchantAddressList fromJson(const Json& json);
    Json toJson() const;
};

// One note or coin of the default currency. A value of the wrong kind stops
// the reading of this note only: what was read stays, the colour becomes "#".
struct CurrencyListResponseModal {
    OptText currencyType; // "N" a banknote, else a coin
    OptReal noteValue;
    OptText imageUrl;
    OptText currencyColor = QStringLiteral("#");
    static const rt::Table<CurrencyListResponseModal>& fields();
    static CurrencyListResponseModal fromJson(const Json& json);
    Json toJson() const;
};

struct DefaultCurrency {
    std::optional<QList<CurrencyListResponseModal>> currencyNoteDetails;
    static const rt::Table<DefaultCurrency>& fields();
    static DefaultCurrency fromJson(const Json& json);
};

struct CurrencyDetails {
    std::optional<DefaultCurrency> defaultCurrency;
    static const rt::Table<CurrencyDetails>& fields();
    static CurrencyDetails fromJson(const Json& json);
};

// The merchant of the signed-in user.
struct MerchantDetails {
    OptText merchantId;
    std::optional<Head> head;
    std::optional<MerchantCategory> merchantCategory;
    std::optional<Setting> setting;
    std::optional<GlobalMerchant> globalMerchant;
    OptText merchantName;
    OptText displayName;
    OptText headFlag; // "Y" when this merchant is the head
    OptText logoUrl;
    OptText imgUrl;
    OptText tinNo;
    std::optional<QList<MerchantAddressList>> merchantAddressList;
    std::optional<Setting> merchantSettings; // only its useItems is used
    std::optional<CustomerDetails> customerDetails;
    std::optional<CurrencyDetails> currencyDetails;
    OptText merchantIdEncStr;

    static const rt::Table<MerchantDetails>& fields();

    static MerchantDetails fromJson(const Json& json);
    // The backend's merchant shape; fields the till never reads are null.
    Json toJson() const;
};

struct MerchantUserDeviceDetails {
    OptText deviceId;
    static const rt::Table<MerchantUserDeviceDetails>& fields();
    static MerchantUserDeviceDetails fromJson(const Json& json);
};

// One granted menu; its code is a permission code.
struct MenuList {
    OptInt menuCode;
    static const rt::Table<MenuList>& fields();
    static MenuList fromJson(const Json& json);
};

// The "data" object of the user-information reply.
struct UserInfoResponseModel {
    OptText userId;
    OptText userName;
    OptText userType;
    std::optional<MerchantUserDeviceDetails> merchantUserDeviceDetails; // unset when no device is bound
    std::optional<CashierDetails> cashierDetails; // unset for a user who is not a cashier
    std::optional<MerchantDetails> merchantDetails;
    std::optional<QList<MenuList>> menuList; // unset when the key is absent
    OptInt jahizDeliveryCompanyId;

    static const rt::Table<UserInfoResponseModel>& fields();

    static UserInfoResponseModel fromJson(const Json& json);
};

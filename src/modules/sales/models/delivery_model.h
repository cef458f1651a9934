#pragma once

#include "modules/sales/models/model_codec.h"

#include <qcorotask.h>

// One delivery company. Its price list (priceSelType: "D" distributor, "W"
// wholesale, "M" maximum retail, "R" retail) applies to its orders.
struct DeliveryListResponseModel {
    OptInt deliveryCompanyId;
    OptText deliveryCompanyName;
    OptText deliveryCompanyNameAr;
    OptText displayName;
    OptText displayNameAr;
    OptText imgUrl;
    OptText priceSelType;

    static const rt::Table<DeliveryListResponseModel>& fields();
    static DeliveryListResponseModel fromJson(const Json& json);
};

QList<DeliveryListResponseModel> deliveryBoysFromJson(const QString& text);

struct DeliveryListRequestModel {
    OptText companyCode;
    OptText status;
    OptText languageId;

    static const rt::Table<DeliveryListRequestModel>& fields();
    Json toJson() const;
};

// The name record of a ledger account.
struct GlobalAccounts {
    OptInt id;
    OptText accountName;
    OptText accountAlias;
    OptText accountDesc;
    OptInt languageId;
    OptText bid;

    static const rt::Table<GlobalAccounts>& fields();
    static GlobalAccounts fromJson(const Json& json);
};

// One ledger account, nested in the bill sundry views.
struct AccountDetails {
    OptText accountCode;
    OptText companyCode;
    OptText branchCode;
    OptText accountName;
    OptText accountAlias;
    OptText accountDesc;
    OptText accountType;
    OptText addDate;
    OptText modDate;
    OptText basicAccountCode;
    OptText accBalType;
    OptText accountSelectionType;
    OptText status;
    std::optional<GlobalAccounts> globalAccounts;

    static const rt::Table<AccountDetails>& fields();
    static AccountDetails fromJson(const Json& json);
};

// The name record of a cost centre; JSON only.
struct GlobalCostCenter {
    OptInt ccgId;
    OptText costCenterName;
    OptText addDate;
    OptText modDate;
    OptText bid;

    static const rt::Table<GlobalCostCenter>& fields();
    static GlobalCostCenter fromJson(const Json& json);
};

struct CostCenterDetails {
    OptInt costCenterId;
    OptText costCenterName;
    OptText companyCode;
    OptText branchCode;
    OptText status;
    OptText addUser;
    OptText addDate;
    OptText modDate;
    std::optional<GlobalCostCenter> globalCostCenter; // not kept in the box
    OptText bid;

    static const rt::Table<CostCenterDetails>& fields();
    static CostCenterDetails fromJson(const Json& json);
};

// The box of the delivery companies of one user.
QString deliveryCompanyBoxName(const QString& userId);
// Replaces the user's stored companies with these, in list order.
QCoro::Task<> replaceStoredDeliveryCompanies(QList<DeliveryListResponseModel> companies, QString userId);
QCoro::Task<QList<DeliveryListResponseModel>> storedDeliveryCompanies(QString userId);

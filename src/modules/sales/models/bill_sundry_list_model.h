#pragma once

#include "modules/sales/models/delivery_model.h"
#include "modules/sales/models/store_items_model.h"

#include <qcorotask.h>

// A name record of a sundry master; the first one of the master's list holds
// the Arabic name.
struct GlobalBillsSundry {
    OptText sundryName;
    OptText aliasName;
    OptText bid;

    static const rt::Table<GlobalBillsSundry>& fields();
    static GlobalBillsSundry fromJson(const Json& json);
};

// How a sundry affects a point-of-sale bill: the one view the till consults.
// affectAccounting "Y" admits the sundry; isFixed "N" offers it in the picker,
// "Y" applies it by itself; sundryCalcType "AM" a fixed amount, otherwise a
// percentage. The members from reserved10 on are never read from JSON.
struct BillsSundryPOSAffectDetails {
    OptText billsSundryId = QStringLiteral("0");
    OptText affectAccounting;
    OptText adjustSalesInAmount;
    OptText debitCredit;
    OptText isFixed;
    OptText sundryCalcType;
    double sundryCalcValue = 0.0;
    std::optional<CostCenterDetails> costCenterDetails;
    std::optional<AccountDetails> accountDetails;
    std::optional<TaxCategories> taxCategories;
    OptText reserved10;
    OptText reserved11 = QStringLiteral("0");
    OptText billSundryName;
    OptText billSundryNameAr;
    OptReal reserved14;
    OptReal amount;
    double reserved16 = 0.0;
    OptText reserved17;
    QString reserved18 = QStringLiteral("");
    OptText reserved19;
    bool reserved20 = false;

    static const rt::Table<BillsSundryPOSAffectDetails>& fields();
    static BillsSundryPOSAffectDetails fromJson(const Json& json);
};

// How it affects a sales document of the back office; decoded and stored only.
struct BillsSundrySalesAffectDetails {
    OptText billsSundryId = QStringLiteral("0");
    OptText affectAccounting;
    OptText adjustSalesInAmount;
    OptText debitCredit;
    OptText isFixed;
    OptText sundryCalcType;
    double sundryCalcValue = 0.0;
    std::optional<CostCenterDetails> costCenterDetails;
    std::optional<AccountDetails> accountDetails;
    std::optional<TaxCategories> taxCategories;
    OptText reserved10;
    OptText reserved11 = QStringLiteral("0");
    OptText billSundryName;
    OptText billSundryNameAr;
    OptText reserved14;
    QString reserved15 = QStringLiteral("0");
    OptText reserved16;
    QString reserved17 = QStringLiteral("");
    OptText reserved18;
    bool reserved19 = false;

    static const rt::Table<BillsSundrySalesAffectDetails>& fields();
    static BillsSundrySalesAffectDetails fromJson(const Json& json);
};

// How it affects a purchase document of the back office; decoded and stored only.
struct BillsSundryPurchaseAffectDetails {
    OptText billsSundryId = QStringLiteral("0");
    OptText affectAccounting;
    OptText adjustPurchaseInAmount;
    OptText debitCredit;
    OptText isFixed;
    OptText sundryCalcType;
    OptReal sundryCalcValue;
    std::optional<CostCenterDetails> costCenterDetails;
    std::optional<AccountDetails> accountDetails;
    std::optional<TaxCategories> taxCategories;

    static const rt::Table<BillsSundryPurchaseAffectDetails>& fields();
    static BillsSundryPurchaseAffectDetails fromJson(const Json& json);
};

// A bill sundry master: a charge ("A") or an allowance ("S") of a bill.
struct BillSundryListResponseModel {
    OptText billsSundryId = QStringLiteral("0");
    OptText sundryName;
    OptText aliasName;
    OptText sundryType;
    OptText companyCode;
    OptText branchCode;
    OptText externalSundryFlag;
    OptText externalCompanyCode;
    OptText externalSundryId = QStringLiteral("0");
    OptText addUser;
    OptText addDate;
    OptText modDate;
    OptText basicBillSundryId = QStringLiteral("0");
    OptText billSundrySelectionType;
    OptList<GlobalBillsSundry> globalBillsSundry;
    std::optional<GlobalBillsSundry> globalBillsSundryObj;
    std::optional<BillsSundrySalesAffectDetails> billsSundrySalesAffectDetails;
    std::optional<BillsSundryPurchaseAffectDetails> billsSundryPurchaseAffectDetails;
    std::optional<BillsSundryPOSAffectDetails> billsSundryPosAffectDetails;
    OptText bid;

    static const rt::Table<BillSundryListResponseModel>& fields();
    static BillSundryListResponseModel fromJson(const Json& json);
    Json toJson() const;
};

// A JSON list text of masters, in list order.
QList<BillSundryListResponseModel> billSundryListResponseFromJson(const QString& text);

// The box of the sundry masters of one user.
QString sundryBoxName(const QString& userId);
// Replaces the user's stored masters with these (keys 0, 1, 2, ...).
QCoro::Task<> replaceStoredSundries(QList<BillSundryListResponseModel> masters, QString userId);
QCoro::Task<QList<BillSundryListResponseModel>> storedSundries(QString userId);

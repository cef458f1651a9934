#include "modules/sales/models/bill_sundry_list_model.h"

#include "crenn/crenn.h"

using namespace mj;

namespace {
const QString kZero = QStringLiteral("0");

// Fields 0 to 9 that the point-of-sale and sales views share.
template <typename View> void readCommon(View& v, const Json& j) {
    v.billsSundryId = textFormOr(j, "billsSundryId", kZero);
    v.affectAccounting = wire::text(j, "affectAccounting");
    v.adjustSalesInAmount = wire::text(j, "adjustSalesInAmount");
    v.debitCredit = wire::text(j, "debitCredit");
    v.isFixed = wire::text(j, "isFixed");
    v.sundryCalcType = wire::text(j, "sundryCalcType");
    v.sundryCalcValue = wire::real(j, "sundryCalcValue").value_or(0.0);
    v.costCenterDetails = objectOf<CostCenterDetails>(j, "costCenterDetails");
    v.accountDetails = objectOf<AccountDetails>(j, "accountDetails");
    v.taxCategories = objectOf<TaxCategories>(j, "taxCategories");
}

Json calcJson(double v) { return Json(v); }
Json calcJson(const OptReal& v) { return r(v); }

// The nested records have no writer of their own; the master's writer shows
// the members they were read from.
Json nameJson(const GlobalBillsSundry& g) {
    Json j = Json::object();
    j["sundryName"] = t(g.sundryName);
    j["aliasName"] = t(g.aliasName);
    j["bid"] = t(g.bid);
    return j;
}
template <typename View> Json viewJson(const View& v, const OptText& adjustInAmount, const char* adjustKey) {
    Json j = Json::object();
    j["billsSundryId"] = t(v.billsSundryId);
    j["affectAccounting"] = t(v.affectAccounting);
    j[adjustKey] = t(adjustInAmount);
    j["debitCredit"] = t(v.debitCredit);
    j["isFixed"] = t(v.isFixed);
    j["sundryCalcType"] = t(v.sundryCalcType);
    j["sundryCalcValue"] = calcJson(v.sundryCalcValue);
    j["taxCategories"] = v.taxCategories ? v.taxCategories->toJson() : Json();
    return j;
}
} // namespace

GlobalBillsSundry GlobalBillsSundry::fromJson(const Json& j) {
    requireObject(j, "GlobalBillsSundry");
    return GlobalBillsSundry{wire::text(j, "sundryName"), wire::text(j, "aliasName"), wire::text(j, "bid")};
}

BillsSundryPOSAffectDetails BillsSundryPOSAffectDetails::fromJson(const Json& j) {
    requireObject(j, "BillsSundryPOSAffectDetails");
    BillsSundryPOSAffectDetails v;
    readCommon(v, j);
    return v;
}

BillsSundrySalesAffectDetails BillsSundrySalesAffectDetails::fromJson(const Json& j) {
    requireObject(j, "BillsSundrySalesAffectDetails");
    BillsSundrySalesAffectDetails v;
    readCommon(v, j);
    return v;
}

BillsSundryPurchaseAffectDetails BillsSundryPurchaseAffectDetails::fromJson(const Json& j) {
    requireObject(j, "BillsSundryPurchaseAffectDetails");
    BillsSundryPurchaseAffectDetails v;
    v.billsSundryId = textFormOr(j, "billsSundryId", kZero);
    v.affectAccounting = wire::text(j, "affectAccounting");
    v.adjustPurchaseInAmount = wire::text(j, "adjustPurchaseInAmount");
    v.debitCredit = wire::text(j, "debitCredit");
    v.isFixed = wire::text(j, "isFixed");
    v.sundryCalcType = wire::text(j, "sundryCalcType").value_or(QString(""));
    v.sundryCalcValue = wire::real(j, "sundryCalcValue").value_or(0.0);
    v.costCenterDetails = objectOf<CostCenterDetails>(j, "costCenterDetails");
    v.accountDetails = objectOf<AccountDetails>(j, "accountDetails");
    v.taxCategories = objectOf<TaxCategories>(j, "taxCategories");
    return v;
}

BillSundryListResponseModel BillSundryListResponseModel::fromJson(const Json& j) {
    requireObject(j, "BillSundryListResponseModel");
    BillSundryListResponseModel m;
    m.billsSundryId = textFormOr(j, "billsSundryId", kZero);
    m.sundryName = wire::text(j, "sundryName");
    m.aliasName = wire::text(j, "aliasName");
    m.sundryType = wire::text(j, "sundryType");
    m.companyCode = wire::text(j, "companyCode");
    m.branchCode = wire::text(j, "branchCode");
    m.externalSundryFlag = wire::text(j, "externalSundryFlag");
    m.externalCompanyCode = wire::text(j, "externalCompanyCode");
    m.externalSundryId = textFormOr(j, "externalSundryId", kZero);
    m.addUser = wire::text(j, "addUser");
    m.addDate = wire::text(j, "addDate");
    m.modDate = wire::text(j, "modDate");
    m.basicBillSundryId = textFormOr(j, "basicBillSundryId", kZero);
    m.billSundrySelectionType = wire::text(j, "billSundrySelectionType");
    m.globalBillsSundry = listOf<GlobalBillsSundry>(j, "globalBillsSundry");
    m.globalBillsSundryObj = objectOf<GlobalBillsSundry>(j, "globalBillsSundryObj");
    m.billsSundrySalesAffectDetails = objectOf<BillsSundrySalesAffectDetails>(j, "billsSundrySalesAffectDetails");
    m.billsSundryPurchaseAffectDetails =
        objectOf<BillsSundryPurchaseAffectDetails>(j, "billsSundryPurchaseAffectDetails");
    m.billsSundryPosAffectDetails = objectOf<BillsSundryPOSAffectDetails>(j, "billsSundryPosAffectDetails");
    m.bid = wire::text(j, "bid");
    return m;
}

Json BillSundryListResponseModel::toJson() const {
    Json j = Json::object();
    j["billsSundryId"] = t(billsSundryId);
    j["sundryName"] = t(sundryName);
    j["aliasName"] = t(aliasName);
    j["sundryType"] = t(sundryType);
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["externalSundryFlag"] = t(externalSundryFlag);
    j["externalCompanyCode"] = t(externalCompanyCode);
    j["externalSundryId"] = t(externalSundryId);
    j["addUser"] = t(addUser);
    j["addDate"] = t(addDate);
    j["modDate"] = t(modDate);
    j["basicBillSundryId"] = t(basicBillSundryId);
    j["billSundrySelectionType"] = t(billSundrySelectionType);
    if (globalBillsSundry) {
        Json list = Json::array();
        for (const auto& g : *globalBillsSundry) list.push_back(nameJson(g));
        j["globalBillsSundry"] = list;
    } else {
        j["globalBillsSundry"] = nullptr;
    }
    j["globalBillsSundryObj"] = globalBillsSundryObj ? nameJson(*globalBillsSundryObj) : Json();
    j["billsSundrySalesAffectDetails"] =
        billsSundrySalesAffectDetails
            ? viewJson(*billsSundrySalesAffectDetails, billsSundrySalesAffectDetails->adjustSalesInAmount,
                       "adjustSalesInAmount")
            : Json();
    if (billsSundryPurchaseAffectDetails) {
        j["billsSundryPurchaseAffectDetails"] = viewJson(
            *billsSundryPurchaseAffectDetails, billsSundryPurchaseAffectDetails->adjustPurchaseInAmount,
            "adjustPurchaseInAmount");
    } else {
        j["billsSundryPurchaseAffectDetails"] = nullptr;
    }
    j["billsSundryPosAffectDetails"] =
        billsSundryPosAffectDetails
            ? viewJson(*billsSundryPosAffectDetails, billsSundryPosAffectDetails->adjustSalesInAmount,
                       "adjustSalesInAmount")
            : Json();
    return j;
}

QList<BillSundryListResponseModel> billSundryListResponseFromJson(const QString& text) {
    return listFromText<BillSundryListResponseModel>(text, "bill sundries");
}

QString sundryBoxName(const QString& userId) { return QStringLiteral("sundry_box") + userId; }

QCoro::Task<> replaceStoredSundries(QList<BillSundryListResponseModel> masters, QString userId) {
    auto box = co_await Crenn().openBox<BillSundryListResponseModel>(sundryBoxName(userId));
    co_await box->clear();
    co_await box->addAll(std::vector<BillSundryListResponseModel>(masters.begin(), masters.end()));
    co_await box->close();
}

QCoro::Task<QList<BillSundryListResponseModel>> storedSundries(QString userId) {
    auto box = co_await Crenn().openBox<BillSundryListResponseModel>(sundryBoxName(userId));
    const auto values = box->values();
    co_return QList<BillSundryListResponseModel>(values.begin(), values.end());
}

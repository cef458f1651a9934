#include "modules/sales/models/delivery_model.h"

#include "common/services/installation_settings.h"
#include "crenn/crenn.h"

using namespace mj;

DeliveryListResponseModel DeliveryListResponseModel::fromJson(const Json& j) {
    requireObject(j, "DeliveryListResponseModel");
    DeliveryListResponseModel d;
    d.deliveryCompanyId = wire::integer(j, "deliveryCompanyId");
    d.deliveryCompanyName = wire::text(j, "deliveryCompanyName").value_or(QString(""));
    d.deliveryCompanyNameAr = wire::text(j, "deliveryCompanyNameAr").value_or(QString(""));
    const OptText displayName = wire::text(j, "displayName");
    d.displayName = displayName.value_or(QString(""));
    d.displayNameAr = wire::text(j, "displayNameAr").value_or(displayName.value_or(QString("")));
    d.imgUrl = wire::text(j, "imgUrl").value_or(InstallationSettings::instance().defaultPictureUrl);
    d.priceSelType = wire::text(j, "priceSelType");
    return d;
}

QList<DeliveryListResponseModel> deliveryBoysFromJson(const QString& text) {
    return listFromText<DeliveryListResponseModel>(text, "delivery companies");
}

Json DeliveryListRequestModel::toJson() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["status"] = t(status);
    j["languageId"] = t(languageId);
    return j;
}

GlobalAccounts GlobalAccounts::fromJson(const Json& j) {
    requireObject(j, "GlobalAccounts");
    GlobalAccounts g;
    g.id = wire::integer(j, "id");
    g.accountName = wire::text(j, "accountName");
    g.accountAlias = wire::text(j, "accountAlias");
    g.accountDesc = wire::text(j, "accountDesc");
    g.languageId = wire::integer(j, "languageId");
    g.bid = wire::text(j, "bid");
    return g;
}

AccountDetails AccountDetails::fromJson(const Json& j) {
    requireObject(j, "AccountDetails");
    AccountDetails a;
    a.accountCode = wire::text(j, "accountCode");
    a.companyCode = wire::text(j, "companyCode");
    a.branchCode = wire::text(j, "branchCode");
    a.accountName = wire::text(j, "accountName");
    a.accountAlias = wire::text(j, "accountAlias");
    a.accountDesc = wire::text(j, "accountDesc");
    a.accountType = wire::text(j, "accountType");
    a.addDate = wire::text(j, "addDate");
    a.modDate = wire::text(j, "modDate");
    a.basicAccountCode = wire::text(j, "basicAccountCode");
    a.accBalType = wire::text(j, "accBalType");
    a.accountSelectionType = wire::text(j, "accountSelectionType");
    a.status = wire::text(j, "status");
    a.globalAccounts = objectOf<GlobalAccounts>(j, "globalAccounts");
    return a;
}

GlobalCostCenter GlobalCostCenter::fromJson(const Json& j) {
    requireObject(j, "GlobalCostCenter");
    GlobalCostCenter g;
    g.ccgId = wire::integer(j, "ccgId");
    g.costCenterName = wire::text(j, "costCenterName");
    g.addDate = wire::text(j, "addDate");
    g.modDate = wire::text(j, "modDate");
    g.bid = wire::text(j, "bid");
    return g;
}

CostCenterDetails CostCenterDetails::fromJson(const Json& j) {
    requireObject(j, "CostCenterDetails");
    CostCenterDetails c;
    c.costCenterId = wire::integer(j, "costCenterId");
    c.costCenterName = wire::text(j, "costCenterName");
    c.companyCode = wire::text(j, "companyCode");
    c.branchCode = wire::text(j, "branchCode");
    c.status = wire::text(j, "status");
    c.addUser = wire::text(j, "addUser");
    c.addDate = wire::text(j, "addDate");
    c.modDate = wire::text(j, "modDate");
    c.globalCostCenter = objectOf<GlobalCostCenter>(j, "globalCostCenter");
    c.bid = wire::text(j, "bid");
    return c;
}

QString deliveryCompanyBoxName(const QString& userId) { return QStringLiteral("delcompany") + userId; }

QCoro::Task<> replaceStoredDeliveryCompanies(QList<DeliveryListResponseModel> companies, QString userId) {
    auto box = co_await Crenn().openBox<DeliveryListResponseModel>(deliveryCompanyBoxName(userId));
    co_await box->clear();
    co_await box->addAll(std::vector<DeliveryListResponseModel>(companies.begin(), companies.end()));
}

QCoro::Task<QList<DeliveryListResponseModel>> storedDeliveryCompanies(QString userId) {
    auto box = co_await Crenn().openBox<DeliveryListResponseModel>(deliveryCompanyBoxName(userId));
    const auto values = box->values();
    co_return QList<DeliveryListResponseModel>(values.begin(), values.end());
}

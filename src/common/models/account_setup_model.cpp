#include "common/models/account_setup_model.h"

using namespace mj;

namespace account_setup {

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

Json GlobalAccounts::toJson() const {
    Json j = Json::object();
    j["id"] = n(id);
    j["accountName"] = t(accountName);
    j["accountAlias"] = t(accountAlias);
    j["accountDesc"] = t(accountDesc);
    j["languageId"] = n(languageId);
    j["bid"] = t(bid);
    return j;
}

} // namespace account_setup

BankAccount BankAccount::fromJson(const Json& j) {
    requireObject(j, "BankAccount");
    BankAccount a;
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
    a.globalAccounts = objectOf<account_setup::GlobalAccounts>(j, "globalAccounts");
    a.bid = wire::text(j, "bid");
    return a;
}

Json BankAccount::toJson() const {
    Json j = Json::object();
    j["accountCode"] = t(accountCode);
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["accountName"] = t(accountName);
    j["accountAlias"] = t(accountAlias);
    j["accountDesc"] = t(accountDesc);
    j["accountType"] = t(accountType);
    j["addDate"] = t(addDate);
    j["modDate"] = t(modDate);
    j["basicAccountCode"] = t(basicAccountCode);
    j["accBalType"] = t(accBalType);
    j["accountSelectionType"] = t(accountSelectionType);
    j["status"] = t(status);
    if (globalAccounts) j["globalAccounts"] = globalAccounts->toJson();
    j["bid"] = t(bid);
    return j;
}

namespace {
// The members in declaration order: an account, or one of the two integers.
struct Member {
    const char* key;
    std::optional<BankAccount> AccountSetupModel::*account;
    OptInt AccountSetupModel::*integer;
};
const Member kMembers[] = {
    {"bankAccount", &AccountSetupModel::bankAccount, nullptr},
    {"cashOperativeAccount", &AccountSetupModel::cashOperativeAccount, nullptr},
    {"posBankSaleReturnAccount", &AccountSetupModel::posBankSaleReturnAccount, nullptr},
    {"walletOperativeAccount", &AccountSetupModel::walletOperativeAccount, nullptr},
    {"dataFlag", nullptr, &AccountSetupModel::dataFlag},
    {"creditOperativeAccount", &AccountSetupModel::creditOperativeAccount, nullptr},
    {"posSaleReturnVoucherSeriesId", nullptr, &AccountSetupModel::posSaleReturnVoucherSeriesId},
    {"cashAccount", &AccountSetupModel::cashAccount, nullptr},
    {"posCashSaleReturnAccount", &AccountSetupModel::posCashSaleReturnAccount, nullptr},
    {"posSaleDiscountAccount", &AccountSetupModel::posSaleDiscountAccount, nullptr},
    {"walletAccount", &AccountSetupModel::walletAccount, nullptr},
    {"posCreditSaleReturnAccount", &AccountSetupModel::posCreditSaleReturnAccount, nullptr},
    {"posWalletSaleReturnAccount", &AccountSetupModel::posWalletSaleReturnAccount, nullptr},
    {"bankOperativeAccount", &AccountSetupModel::bankOperativeAccount, nullptr},
    {"posSalesReturnCashAccount", &AccountSetupModel::posSalesReturnCashAccount, nullptr},
    {"posSalesReturnBankAccount", &AccountSetupModel::posSalesReturnBankAccount, nullptr},
};
} // namespace

AccountSetupModel AccountSetupModel::fromJson(const Json& j) {
    requireObject(j, "AccountSetupModel");
    AccountSetupModel m;
    for (const Member& member : kMembers) {
        if (member.account) m.*member.account = objectOf<BankAccount>(j, member.key);
        else m.*member.integer = wire::integer(j, member.key);
    }
    return m;
}

Json AccountSetupModel::toJson() const {
    Json j = Json::object();
    for (const Member& member : kMembers) {
        if (member.account) {
            if (const auto& account = this->*member.account) j[member.key] = account->toJson();
        } else {
            j[member.key] = n(this->*member.integer);
        }
    }
    return j;
}

Json AccountSetupRequestModel::toJson() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["operFlag"] = t(operFlag);
    j["languageId"] = t(languageId);
    return j;
}

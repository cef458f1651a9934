#pragma once

#include "modules/sales/models/model_codec.h"

namespace rt {
template <typename R> class Table;
}

// The ledger accounts the back office assigns to the counter's operations.
// JSON only; the returns screens use the two refund accounts.
namespace account_setup {

// The name record of an account; its accountName is the Arabic name.
struct GlobalAccounts {
    OptInt id;
    OptText accountName;
    OptText accountAlias;
    OptText accountDesc;
    OptInt languageId;
    OptText bid;

    static const rt::Table<GlobalAccounts>& fields();
    static GlobalAccounts fromJson(const Json& json);
    Json toJson() const;
};

} // namespace account_setup

struct BankAccount {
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
    std::optional<account_setup::GlobalAccounts> globalAccounts;
    OptText bid;

    static const rt::Table<BankAccount>& fields();
    static BankAccount fromJson(const Json& json);
    Json toJson() const;
};

struct AccountSetupModel {
    std::optional<BankAccount> bankAccount;
    std::optional<BankAccount> cashOperativeAccount;
    std::optional<BankAccount> posBankSaleReturnAccount;
    std::optional<BankAccount> walletOperativeAccount;
    OptInt dataFlag;
    std::optional<BankAccount> creditOperativeAccount;
    OptInt posSaleReturnVoucherSeriesId;
    std::optional<BankAccount> cashAccount;
    std::optional<BankAccount> posCashSaleReturnAccount;
    std::optional<BankAccount> posSaleDiscountAccount;
    std::optional<BankAccount> walletAccount;
    std::optional<BankAccount> posCreditSaleReturnAccount;
    std::optional<BankAccount> posWalletSaleReturnAccount;
    std::optional<BankAccount> bankOperativeAccount;
    std::optional<BankAccount> posSalesReturnCashAccount; // refund account of a cash return
    std::optional<BankAccount> posSalesReturnBankAccount; // refund account of a bank return

    static const rt::Table<AccountSetupModel>& fields();
    static AccountSetupModel fromJson(const Json& json);
    Json toJson() const;
};

// The set-up request: operFlag "POSRET" and languageId "3" whatever the
// interface language.
struct AccountSetupRequestModel {
    OptText companyCode;
    OptText operFlag = QStringLiteral("POSRET");
    OptText languageId = QStringLiteral("3");

    static const rt::Table<AccountSetupRequestModel>& fields();
    Json toJson() const;
};

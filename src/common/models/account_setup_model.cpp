/*
 * Maps the account records to and from JSON through one table of rows per type. A row ties a JSON
 * key to a member, and fromJson() and toJson() both hand the table from fields() to the generic rt
 * routines, so one row serves reading and writing. The records nest: AccountSetupModel holds
 * BankAccount records, and each of those can hold a GlobalAccounts. The request type has only the
 * writing half.
 */
#include "common/models/account_setup_model.h"

#include "common/models/record_table.h"

namespace account_setup {

// The rows and the table are function-local statics, built once on the first call, so the returned
// reference stays valid while the program runs.
const rt::Table<GlobalAccounts>& GlobalAccounts::fields() {
    using F = rt::Row<GlobalAccounts>;
    // A member without a row here is neither read nor written, so a field added to the struct
    // needs its row as well.
    static const rt::Field<GlobalAccounts> rows[] = {
        F::integer("id", -1, &GlobalAccounts::id),
        F::text("accountName", -1, &GlobalAccounts::accountName),
        F::text("accountAlias", -1, &GlobalAccounts::accountAlias),
        F::text("accountDesc", -1, &GlobalAccounts::accountDesc),
        F::integer("languageId", -1, &GlobalAccounts::languageId),
        F::text("bid", -1, &GlobalAccounts::bid),
    };
    static const rt::Table<GlobalAccounts> table(rt::notObject("GlobalAccounts: "), rows);
    return table;
}

GlobalAccounts GlobalAccounts::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json GlobalAccounts::toJson() const { return rt::toJson(fields(), *this); }

} // namespace account_setup

const rt::Table<BankAccount>& BankAccount::fields() {
    using F = rt::Row<BankAccount>;
    using R = BankAccount;
    // The dates addDate and modDate are carried as plain text, with no parsing. The nested
    // globalAccounts row takes its member pointer as a template argument, which fixes the nested
    // record's type at compile time.
    static const rt::Field<R> rows[] = {
        F::text("accountCode", -1, &R::accountCode),
        F::text("companyCode", -1, &R::companyCode),
        F::text("branchCode", -1, &R::branchCode),
        F::text("accountName", -1, &R::accountName),
        F::text("accountAlias", -1, &R::accountAlias),
        F::text("accountDesc", -1, &R::accountDesc),
        F::text("accountType", -1, &R::accountType),
        F::text("addDate", -1, &R::addDate),
        F::text("modDate", -1, &R::modDate),
        F::text("basicAccountCode", -1, &R::basicAccountCode),
        F::text("accBalType", -1, &R::accBalType),
        F::text("accountSelectionType", -1, &R::accountSelectionType),
        F::text("status", -1, &R::status),
        F::record<&R::globalAccounts>("globalAccounts", -1, rt::Omit),
        F::text("bid", -1, &R::bid),
    };
    static const rt::Table<R> table(rt::notObject("BankAccount: "), rows);
    return table;
}

BankAccount BankAccount::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json BankAccount::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<AccountSetupModel>& AccountSetupModel::fields() {
    using F = rt::Row<AccountSetupModel>;
    using R = AccountSetupModel;
    // Several keys differ only in word order: posCashSaleReturnAccount and
    // posSalesReturnCashAccount are separate members with separate keys. The fourteen account
    // members share one type, so a row tied to the wrong member still compiles and would quietly
    // exchange two accounts.
    static const rt::Field<R> rows[] = {
        F::record<&R::bankAccount>("bankAccount", -1, rt::Omit),
        F::record<&R::cashOperativeAccount>("cashOperativeAccount", -1, rt::Omit),
        F::record<&R::posBankSaleReturnAccount>("posBankSaleReturnAccount", -1, rt::Omit),
        F::record<&R::walletOperativeAccount>("walletOperativeAccount", -1, rt::Omit),
        F::integer("dataFlag", -1, &R::dataFlag),
        F::record<&R::creditOperativeAccount>("creditOperativeAccount", -1, rt::Omit),
        F::integer("posSaleReturnVoucherSeriesId", -1, &R::posSaleReturnVoucherSeriesId),
        F::record<&R::cashAccount>("cashAccount", -1, rt::Omit),
        F::record<&R::posCashSaleReturnAccount>("posCashSaleReturnAccount", -1, rt::Omit),
        F::record<&R::posSaleDiscountAccount>("posSaleDiscountAccount", -1, rt::Omit),
        F::record<&R::walletAccount>("walletAccount", -1, rt::Omit),
        F::record<&R::posCreditSaleReturnAccount>("posCreditSaleReturnAccount", -1, rt::Omit),
        F::record<&R::posWalletSaleReturnAccount>("posWalletSaleReturnAccount", -1, rt::Omit),
        F::record<&R::bankOperativeAccount>("bankOperativeAccount", -1, rt::Omit),
        F::record<&R::posSalesReturnCashAccount>("posSalesReturnCashAccount", -1, rt::Omit),
        F::record<&R::posSalesReturnBankAccount>("posSalesReturnBankAccount", -1, rt::Omit),
    };
    static const rt::Table<R> table(rt::notObject("AccountSetupModel: "), rows);
    return table;
}

AccountSetupModel AccountSetupModel::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json AccountSetupModel::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<AccountSetupRequestModel>& AccountSetupRequestModel::fields() {
    using F = rt::Row<AccountSetupRequestModel>;
    using R = AccountSetupRequestModel;
    // languageId is text in the request but an integer in GlobalAccounts. With the struct's
    // defaults, a caller that sets only companyCode still sends operFlag "POSRET" and languageId
    // "3".
    static const rt::Field<R> rows[] = {
        F::text("companyCode", -1, &R::companyCode),
        F::text("operFlag", -1, &R::operFlag),
        F::text("languageId", -1, &R::languageId),
    };
    static const rt::Table<R> table(rt::notObject("AccountSetupRequestModel: "), rows);
    return table;
}

Json AccountSetupRequestModel::toJson() const { return rt::toJson(fields(), *this); }

/*
 * Maps delivery companies, ledger accounts and cost centres to JSON and to numbered box fields,
 * and keeps each user's companies in a box of their own. A static table per type ties a JSON key
 * and a field number to a member, and rt::fromJson and rt::toJson work from the table that
 * fields() returns. A number of -1 marks a member that has no stored form. Companies go from reply
 * text through deliveryBoysFromJson to a list, which replaceStoredDeliveryCompanies puts in the
 * box and storedDeliveryCompanies hands back. The numbers are the stored format: giving a used one
 * to another member would misread the records already in a box.
 */
#include "modules/sales/models/delivery_model.h"

#include "common/services/installation_settings.h"
#include "crenn/crenn.h"

namespace {

using Company = DeliveryListResponseModel;

// The Arabic name falls back to the display name, and both to "".
void readNameAr(Company& d, const Json& j, const char* key) {
    // The fallback is looked up in the JSON and not in d.displayName, so this row does not depend
    // on the displayName row having been read first. With only "displayName":"North" present the
    // result is "North".
    d.displayNameAr = wire::text(j, key).value_or(wire::text(j, "displayName").value_or(QString("")));
}
// A company without a picture shows the installation's default one.
void readPicture(Company& d, const Json& j, const char* key) {
    // The default is resolved while the company is read and kept in imgUrl like a picture of its
    // own, so a company stored afterwards keeps the address that applied then, even if the setting
    // changes later.
    d.imgUrl = wire::text(j, key).value_or(InstallationSettings::instance().defaultPictureUrl);
}

} // namespace

// No field 0; the price list is field 7, which records written before it lack.
const rt::Table<DeliveryListResponseModel>& DeliveryListResponseModel::fields() {
    using F = rt::Row<Company>;
    // The names default to "" while priceSelType has no default, so code that uses the price list
    // must allow for its being unset.
    static const rt::Field<Company> rows[] = {
        F::integer("deliveryCompanyId", 1, &Company::deliveryCompanyId),
        F::textOr("deliveryCompanyName", 2, &Company::deliveryCompanyName, ""),
        F::textOr("deliveryCompanyNameAr", 3, &Company::deliveryCompanyNameAr, ""),
        F::textOr("displayName", 4, &Company::displayName, ""),
        F::readWith<&Company::displayNameAr, &readNameAr>("displayNameAr", 5),
        F::readWith<&Company::imgUrl, &readPicture>("imgUrl", 6),
        F::text("priceSelType", 7, &Company::priceSelType),
    };
    static const rt::Table<Company> table(rt::notObject("DeliveryListResponseModel: "), rows);
    return table;
}
DeliveryListResponseModel DeliveryListResponseModel::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

// The elements are delivery companies, whatever the function's name suggests.
QList<DeliveryListResponseModel> deliveryBoysFromJson(const QString& text) {
    return mj::listFromText<DeliveryListResponseModel>(text, "delivery companies");
}

const rt::Table<DeliveryListRequestModel>& DeliveryListRequestModel::fields() {
    using F = rt::Row<DeliveryListRequestModel>;
    using D = DeliveryListRequestModel;
    // Every row has -1: the request is turned into JSON by toJson and has no field numbers for a
    // box.
    static const rt::Field<D> rows[] = {
        F::text("companyCode", -1, &D::companyCode),
        F::text("status", -1, &D::status),
        F::text("languageId", -1, &D::languageId),
    };
    static const rt::Table<D> table(rt::anyValue(), rows);
    return table;
}
Json DeliveryListRequestModel::toJson() const { return rt::toJson(fields(), *this); }

// No field 0.
const rt::Table<GlobalAccounts>& GlobalAccounts::fields() {
    using F = rt::Row<GlobalAccounts>;
    using G = GlobalAccounts;
    static const rt::Field<G> rows[] = {
        F::integer("id", 1, &G::id),
        F::text("accountName", 2, &G::accountName),
        F::text("accountAlias", 3, &G::accountAlias),
        F::text("accountDesc", 4, &G::accountDesc),
        F::integer("languageId", 5, &G::languageId),
        F::text("bid", 6, &G::bid),
    };
    static const rt::Table<G> table(rt::notObject("GlobalAccounts: "), rows);
    return table;
}
GlobalAccounts GlobalAccounts::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

const rt::Table<AccountDetails>& AccountDetails::fields() {
    using F = rt::Row<AccountDetails>;
    using A = AccountDetails;
    // Numbers run from 0 to 13 without a gap. The last is a whole nested record, which has field
    // numbers of its own in the GlobalAccounts table.
    static const rt::Field<A> rows[] = {
        F::text("accountCode", 0, &A::accountCode),
        F::text("companyCode", 1, &A::companyCode),
        F::text("branchCode", 2, &A::branchCode),
        F::text("accountName", 3, &A::accountName),
        F::text("accountAlias", 4, &A::accountAlias),
        F::text("accountDesc", 5, &A::accountDesc),
        F::text("accountType", 6, &A::accountType),
        F::text("addDate", 7, &A::addDate),
        F::text("modDate", 8, &A::modDate),
        F::text("basicAccountCode", 9, &A::basicAccountCode),
        F::text("accBalType", 10, &A::accBalType),
        F::text("accountSelectionType", 11, &A::accountSelectionType),
        F::text("status", 12, &A::status),
        F::record<&A::globalAccounts>("globalAccounts", 13),
    };
    static const rt::Table<A> table(rt::notObject("AccountDetails: "), rows);
    return table;
}
AccountDetails AccountDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

const rt::Table<GlobalCostCenter>& GlobalCostCenter::fields() {
    using F = rt::Row<GlobalCostCenter>;
    using G = GlobalCostCenter;
    // With -1 in every row this record can be read from JSON but has no numbers to be stored
    // under, which is why CostCenterDetails cannot store it either.
    static const rt::Field<G> rows[] = {
        F::integer("ccgId", -1, &G::ccgId),
        F::text("costCenterName", -1, &G::costCenterName),
        F::text("addDate", -1, &G::addDate),
        F::text("modDate", -1, &G::modDate),
        F::text("bid", -1, &G::bid),
    };
    static const rt::Table<G> table(rt::notObject("GlobalCostCenter: "), rows);
    return table;
}
GlobalCostCenter GlobalCostCenter::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

const rt::Table<CostCenterDetails>& CostCenterDetails::fields() {
    using F = rt::Row<CostCenterDetails>;
    using C = CostCenterDetails;
    // Two rows share the work for the name record: one reads it from JSON without a number, the
    // other holds number 8 with an empty value. Dropping the second would leave a gap between
    // modDate at 7 and bid at 9.
    static const rt::Field<C> rows[] = {
        F::integer("costCenterId", 0, &C::costCenterId),
        F::text("costCenterName", 1, &C::costCenterName),
        F::text("companyCode", 2, &C::companyCode),
        F::text("branchCode", 3, &C::branchCode),
        F::text("status", 4, &C::status),
        F::text("addUser", 5, &C::addUser),
        F::text("addDate", 6, &C::addDate),
        F::text("modDate", 7, &C::modDate),
        // The name record has no stored form and nothing reads it back;
        // storing it would make the whole sundry list unstorable.
        F::record<&C::globalCostCenter>("globalCostCenter", -1),
        F::emptyField(8),
        F::text("bid", 9, &C::bid),
    };
    static const rt::Table<C> table(rt::notObject("CostCenterDetails: "), rows);
    return table;
}
CostCenterDetails CostCenterDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

// User "42" gets the box "delcompany42". Storing and reading both take the name from here, so they
// meet in the same box; a changed prefix would leave the lists stored so far behind under the old
// name.
QString deliveryCompanyBoxName(const QString& userId) { return QStringLiteral("delcompany") + userId; }

// The list and the user id are taken by value because the coroutine suspends at each co_await: its
// own copies outlive the caller's variables, which references might not.
QCoro::Task<> replaceStoredDeliveryCompanies(QList<DeliveryListResponseModel> companies, QString userId) {
    auto box = co_await Crenn().openBox<DeliveryListResponseModel>(deliveryCompanyBoxName(userId));
    // addAll adds to what the box holds, so without clearing first the former companies would stay
    // beside the new ones. An empty list just leaves the box cleared.
    co_await box->clear();
    co_await box->addAll(std::vector<DeliveryListResponseModel>(companies.begin(), companies.end()));
}

QCoro::Task<QList<DeliveryListResponseModel>> storedDeliveryCompanies(QString userId) {
    auto box = co_await Crenn().openBox<DeliveryListResponseModel>(deliveryCompanyBoxName(userId));
    // Held in a local so that begin() and end() below belong to the same container.
    const auto values = box->values();
    co_return QList<DeliveryListResponseModel>(values.begin(), values.end());
}

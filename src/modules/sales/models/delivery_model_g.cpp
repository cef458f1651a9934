/*
 * Converts the four delivery and account types to and from binary records of numbered fields. A
 * reader first gathers the record into RecordFields and then picks each member by its number; a
 * writer puts out a count byte and then each field with its number. The two halves of a type must
 * agree on the numbers, and the count must equal the number of field calls that follow, or
 * whatever reads the record would stop too early or run past its end.
 */
#include "modules/sales/models/delivery_model_g.h"

using rec::field;

// Field 8 is passed over, so globalCostCenter stays unset in a cost centre that is read back, even
// if the one written had it.
CostCenterDetails CostCenterDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    CostCenterDetails c;
    c.costCenterId = f[0].as<qint64>();
    c.costCenterName = f[1].as<QString>();
    c.companyCode = f[2].as<QString>();
    c.branchCode = f[3].as<QString>();
    c.status = f[4].as<QString>();
    c.addUser = f[5].as<QString>();
    c.addDate = f[6].as<QString>();
    c.modDate = f[7].as<QString>();
    c.bid = f[9].as<QString>();
    return c;
}

void CostCenterDetailsAdapter::writeValue(BinaryWriter& w, const CostCenterDetails& c) const {
    // Ten fields, 0 to 9: the null written as field 8 counts too.
    w.writeByte(10);
    field(w, 0, c.costCenterId);
    field(w, 1, c.costCenterName);
    field(w, 2, c.companyCode);
    field(w, 3, c.branchCode);
    field(w, 4, c.status);
    field(w, 5, c.addUser);
    field(w, 6, c.addDate);
    field(w, 7, c.modDate);
    // The name record has no stored form and nothing reads it back; writing
    // it would make the whole sundry list unstorable.
    field(w, 8, CrennValue());
    field(w, 9, c.bid);
}

AccountDetails AccountDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    AccountDetails a;
    a.accountCode = f[0].as<QString>();
    a.companyCode = f[1].as<QString>();
    a.branchCode = f[2].as<QString>();
    a.accountName = f[3].as<QString>();
    a.accountAlias = f[4].as<QString>();
    a.accountDesc = f[5].as<QString>();
    a.accountType = f[6].as<QString>();
    a.addDate = f[7].as<QString>();
    a.modDate = f[8].as<QString>();
    a.basicAccountCode = f[9].as<QString>();
    a.accBalType = f[10].as<QString>();
    a.accountSelectionType = f[11].as<QString>();
    a.status = f[12].as<QString>();
    // The name record comes out of the fields already gathered, not from the reader, and is nested
    // whole instead of being spread over the account's own numbers.
    a.globalAccounts = f[13].as<GlobalAccounts>();
    return a;
}

void AccountDetailsAdapter::writeValue(BinaryWriter& w, const AccountDetails& a) const {
    // Fourteen fields, as the numbers start at 0 and end at 13.
    w.writeByte(14);
    field(w, 0, a.accountCode);
    field(w, 1, a.companyCode);
    field(w, 2, a.branchCode);
    field(w, 3, a.accountName);
    field(w, 4, a.accountAlias);
    field(w, 5, a.accountDesc);
    field(w, 6, a.accountType);
    field(w, 7, a.addDate);
    field(w, 8, a.modDate);
    field(w, 9, a.basicAccountCode);
    field(w, 10, a.accBalType);
    field(w, 11, a.accountSelectionType);
    field(w, 12, a.status);
    field(w, 13, a.globalAccounts);
}

DeliveryListResponseModel DeliveryListResponseModelAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    DeliveryListResponseModel d;
    // The index is the field's number and not its position: this type has no field 0, so its first
    // member is f[1].
    d.deliveryCompanyId = f[1].as<qint64>();
    d.deliveryCompanyName = f[2].as<QString>();
    d.deliveryCompanyNameAr = f[3].as<QString>();
    d.displayName = f[4].as<QString>();
    d.displayNameAr = f[5].as<QString>();
    d.imgUrl = f[6].as<QString>();
    // Older records end at field 6, so this number may be missing from what was gathered.
    d.priceSelType = f[7].as<QString>();
    return d;
}

void DeliveryListResponseModelAdapter::writeValue(BinaryWriter& w, const DeliveryListResponseModel& d) const {
    // Here the count equals the highest number only because numbering starts at 1. A field 8 added
    // below would need 8 here.
    w.writeByte(7);
    field(w, 1, d.deliveryCompanyId);
    field(w, 2, d.deliveryCompanyName);
    field(w, 3, d.deliveryCompanyNameAr);
    field(w, 4, d.displayName);
    field(w, 5, d.displayNameAr);
    field(w, 6, d.imgUrl);
    field(w, 7, d.priceSelType);
}

GlobalAccounts GlobalAccountsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    GlobalAccounts g;
    g.id = f[1].as<qint64>();
    g.accountName = f[2].as<QString>();
    g.accountAlias = f[3].as<QString>();
    g.accountDesc = f[4].as<QString>();
    g.languageId = f[5].as<qint64>();
    g.bid = f[6].as<QString>();
    return g;
}

void GlobalAccountsAdapter::writeValue(BinaryWriter& w, const GlobalAccounts& g) const {
    // Six fields, 1 to 6; the count does not include the unused number 0.
    w.writeByte(6);
    field(w, 1, g.id);
    field(w, 2, g.accountName);
    field(w, 3, g.accountAlias);
    field(w, 4, g.accountDesc);
    field(w, 5, g.languageId);
    field(w, 6, g.bid);
}

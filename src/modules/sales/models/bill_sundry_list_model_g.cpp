/*
 * Converts bill sundry masters, their name records and their three affect views to numbered box
 * fields and back, with a readValue and writeValue pair for each type. A writer first puts out the
 * number of fields as one byte and then each field with its number; a reader loads the record into
 * RecordFields and picks the fields by number. The views have their first ten fields in common,
 * handled by readCommon and writeCommon, and add their own after them. The numbers in a reader and
 * its writer have to agree, since nothing else links a value to its member.
 */
#include "modules/sales/models/bill_sundry_list_model_g.h"

using rec::field;

namespace {
// Reads those of the first ten fields whose member has the same name and type in all three views.
// It leaves out field 2, whose member is adjustSalesInAmount or adjustPurchaseInAmount, and field
// 6, a plain double in two views and optional in the third. Each caller has to set these two
// itself, or they keep their initial values.
template <typename View> void readCommon(View& v, const RecordFields& f) {
    v.billsSundryId = f[0].as<QString>();
    v.affectAccounting = f[1].as<QString>();
    v.debitCredit = f[3].as<QString>();
    v.isFixed = f[4].as<QString>();
    v.sundryCalcType = f[5].as<QString>();
    v.costCenterDetails = f[7].as<CostCenterDetails>();
    v.accountDetails = f[8].as<AccountDetails>();
    v.taxCategories = f[9].as<TaxCategories>();
}
// Writes fields 0 to 9. Field 2 comes in as a parameter because its member is named differently in
// the purchase view. The caller must already have written the count byte, and that count includes
// these ten fields.
template <typename View> void writeCommon(BinaryWriter& w, const View& v, const OptText& adjustInAmount) {
    field(w, 0, v.billsSundryId);
    field(w, 1, v.affectAccounting);
    field(w, 2, adjustInAmount);
    field(w, 3, v.debitCredit);
    field(w, 4, v.isFixed);
    field(w, 5, v.sundryCalcType);
    field(w, 6, v.sundryCalcValue);
    field(w, 7, v.costCenterDetails);
    field(w, 8, v.accountDetails);
    field(w, 9, v.taxCategories);
}
} // namespace

BillSundryListResponseModel BillSundryListResponseModelAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    BillSundryListResponseModel m;
    // as() yields an optional, and assigning it also replaces the initial "0": an id stored as
    // null comes back as null, unlike a JSON read, where a null id becomes "0".
    m.billsSundryId = f[0].as<QString>();
    m.sundryName = f[1].as<QString>();
    m.aliasName = f[2].as<QString>();
    m.sundryType = f[3].as<QString>();
    m.companyCode = f[4].as<QString>();
    m.branchCode = f[5].as<QString>();
    m.externalSundryFlag = f[6].as<QString>();
    m.externalCompanyCode = f[7].as<QString>();
    m.externalSundryId = f[8].as<QString>();
    m.addUser = f[9].as<QString>();
    m.addDate = f[10].as<QString>();
    m.modDate = f[11].as<QString>();
    m.basicBillSundryId = f[12].as<QString>();
    m.billSundrySelectionType = f[13].as<QString>();
    // The list is read with rec::listOf and written with rec::listValue, while the single nested
    // records around it go directly through as() and field().
    m.globalBillsSundry = rec::listOf<GlobalBillsSundry>(f[14]);
    m.globalBillsSundryObj = f[15].as<GlobalBillsSundry>();
    m.billsSundrySalesAffectDetails = f[16].as<BillsSundrySalesAffectDetails>();
    m.billsSundryPurchaseAffectDetails = f[17].as<BillsSundryPurchaseAffectDetails>();
    m.billsSundryPosAffectDetails = f[18].as<BillsSundryPOSAffectDetails>();
    m.bid = f[19].as<QString>();
    return m;
}

void BillSundryListResponseModelAdapter::writeValue(BinaryWriter& w, const BillSundryListResponseModel& m) const {
    // Counts fields 0 to 19 below. A field added to the record needs this count raised with it.
    w.writeByte(20);
    field(w, 0, m.billsSundryId);
    field(w, 1, m.sundryName);
    field(w, 2, m.aliasName);
    field(w, 3, m.sundryType);
    field(w, 4, m.companyCode);
    field(w, 5, m.branchCode);
    field(w, 6, m.externalSundryFlag);
    field(w, 7, m.externalCompanyCode);
    field(w, 8, m.externalSundryId);
    field(w, 9, m.addUser);
    field(w, 10, m.addDate);
    field(w, 11, m.modDate);
    field(w, 12, m.basicBillSundryId);
    field(w, 13, m.billSundrySelectionType);
    field(w, 14, rec::listValue(m.globalBillsSundry));
    field(w, 15, m.globalBillsSundryObj);
    field(w, 16, m.billsSundrySalesAffectDetails);
    field(w, 17, m.billsSundryPurchaseAffectDetails);
    field(w, 18, m.billsSundryPosAffectDetails);
    field(w, 19, m.bid);
}

GlobalBillsSundry GlobalBillsSundryAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    // Aggregate initialisation fills the members in the order of their declaration: sundryName,
    // aliasName, bid. All three are OptText, so reordering them in the struct would still compile
    // but mix up the values.
    return GlobalBillsSundry{f[0].as<QString>(), f[1].as<QString>(), f[2].as<QString>()};
}

void GlobalBillsSundryAdapter::writeValue(BinaryWriter& w, const GlobalBillsSundry& g) const {
    w.writeByte(3);
    field(w, 0, g.sundryName);
    field(w, 1, g.aliasName);
    field(w, 2, g.bid);
}

// Members of a plain type keep their initial value when a record lacks them.
BillsSundrySalesAffectDetails BillsSundrySalesAffectDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    BillsSundrySalesAffectDetails v;
    readCommon(v, f);
    v.adjustSalesInAmount = f[2].as<QString>();
    v.sundryCalcValue = f[6].as<double>().value_or(0.0);
    v.reserved10 = f[10].as<QString>();
    v.reserved11 = f[11].as<QString>();
    v.billSundryName = f[12].as<QString>();
    v.billSundryNameAr = f[13].as<QString>();
    v.reserved14 = f[14].as<QString>();
    // The fallback is the member's own initial value, "0" here, which is still in place because
    // readCommon does not touch it. Field 17 works the same way with an empty text.
    v.reserved15 = f[15].as<QString>().value_or(v.reserved15);
    v.reserved16 = f[16].as<QString>();
    v.reserved17 = f[17].as<QString>().value_or(v.reserved17);
    v.reserved18 = f[18].as<QString>();
    v.reserved19 = f[19].as<bool>().value_or(false);
    return v;
}

void BillsSundrySalesAffectDetailsAdapter::writeValue(BinaryWriter& w, const BillsSundrySalesAffectDetails& v) const {
    // Ten fields from writeCommon and ten written here, 10 to 19.
    w.writeByte(20);
    writeCommon(w, v, v.adjustSalesInAmount);
    field(w, 10, v.reserved10);
    field(w, 11, v.reserved11);
    field(w, 12, v.billSundryName);
    field(w, 13, v.billSundryNameAr);
    field(w, 14, v.reserved14);
    field(w, 15, v.reserved15);
    field(w, 16, v.reserved16);
    field(w, 17, v.reserved17);
    field(w, 18, v.reserved18);
    field(w, 19, v.reserved19);
}

BillsSundryPurchaseAffectDetails BillsSundryPurchaseAffectDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    BillsSundryPurchaseAffectDetails v;
    readCommon(v, f);
    v.adjustPurchaseInAmount = f[2].as<QString>();
    // Stays optional: a null in the box is read as null here, while the sales and point-of-sale
    // views turn it into 0.0.
    v.sundryCalcValue = f[6].as<double>();
    return v;
}

void BillsSundryPurchaseAffectDetailsAdapter::writeValue(BinaryWriter& w,
                                                         const BillsSundryPurchaseAffectDetails& v) const {
    // writeCommon writes the whole record, fields 0 to 9, so nothing follows it.
    w.writeByte(10);
    writeCommon(w, v, v.adjustPurchaseInAmount);
}

BillsSundryPOSAffectDetails BillsSundryPOSAffectDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    BillsSundryPOSAffectDetails v;
    readCommon(v, f);
    v.adjustSalesInAmount = f[2].as<QString>();
    v.sundryCalcValue = f[6].as<double>().value_or(0.0);
    v.reserved10 = f[10].as<QString>();
    v.reserved11 = f[11].as<QString>();
    v.billSundryName = f[12].as<QString>();
    v.billSundryNameAr = f[13].as<QString>();
    // Fields 14 and 15 are doubles in this view but texts in the sales view; from 14 on, each of
    // the two has its own layout.
    v.reserved14 = f[14].as<double>();
    v.amount = f[15].as<double>();
    v.reserved16 = f[16].as<double>().value_or(0.0);
    v.reserved17 = f[17].as<QString>();
    v.reserved18 = f[18].as<QString>().value_or(v.reserved18);
    v.reserved19 = f[19].as<QString>();
    v.reserved20 = f[20].as<bool>().value_or(false);
    return v;
}

void BillsSundryPOSAffectDetailsAdapter::writeValue(BinaryWriter& w, const BillsSundryPOSAffectDetails& v) const {
    // Ten fields from writeCommon and eleven written here, 10 to 20, one more than in the sales
    // view.
    w.writeByte(21);
    writeCommon(w, v, v.adjustSalesInAmount);
    field(w, 10, v.reserved10);
    field(w, 11, v.reserved11);
    field(w, 12, v.billSundryName);
    field(w, 13, v.billSundryNameAr);
    field(w, 14, v.reserved14);
    field(w, 15, v.amount);
    field(w, 16, v.reserved16);
    field(w, 17, v.reserved17);
    field(w, 18, v.reserved18);
    field(w, 19, v.reserved19);
    field(w, 20, v.reserved20);
}

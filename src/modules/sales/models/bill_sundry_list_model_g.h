#pragma once

#include "modules/sales/models/bill_sundry_list_model.h"

// Box record adapters of the bill sundry masters (type ids 29 to 33).

class BillSundryListResponseModelAdapter : public TypeAdapterOf<BillSundryListResponseModel> {
public:
    int typeId() const override { return 29; }
    BillSundryListResponseModel readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const BillSundryListResponseModel& value) const override;
};

class GlobalBillsSundryAdapter : public TypeAdapterOf<GlobalBillsSundry> {
public:
    int typeId() const override { return 30; }
    GlobalBillsSundry readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const GlobalBillsSundry& value) const override;
};

class BillsSundrySalesAffectDetailsAdapter : public TypeAdapterOf<BillsSundrySalesAffectDetails> {
public:
    int typeId() const override { return 31; }
    BillsSundrySalesAffectDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const BillsSundrySalesAffectDetails& value) const override;
};

class BillsSundryPurchaseAffectDetailsAdapter : public TypeAdapterOf<BillsSundryPurchaseAffectDetails> {
public:
    int typeId() const override { return 32; }
    BillsSundryPurchaseAffectDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const BillsSundryPurchaseAffectDetails& value) const override;
};

class BillsSundryPOSAffectDetailsAdapter : public TypeAdapterOf<BillsSundryPOSAffectDetails> {
public:
    int typeId() const override { return 33; }
    BillsSundryPOSAffectDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const BillsSundryPOSAffectDetails& value) const override;
};

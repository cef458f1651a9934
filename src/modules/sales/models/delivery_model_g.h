#pragma once

#include "modules/sales/models/delivery_model.h"

// Numbers its fields 0 to 9; field 8 (the cost centre's name record, which
// has no stored form) is always written as null.
class CostCenterDetailsAdapter : public TypeAdapterOf<CostCenterDetails> {
public:
    int typeId() const override { return 34; }
    CostCenterDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const CostCenterDetails& value) const override;
};

class AccountDetailsAdapter : public TypeAdapterOf<AccountDetails> {
public:
    int typeId() const override { return 36; }
    AccountDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const AccountDetails& value) const override;
};

// Fields 1 to 6 (no field 0); the price list is field 7, which records
// written before it lack.
class DeliveryListResponseModelAdapter : public TypeAdapterOf<DeliveryListResponseModel> {
public:
    int typeId() const override { return 46; }
    DeliveryListResponseModel readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const DeliveryListResponseModel& value) const override;
};

// Fields 1 to 6 (no field 0).
class GlobalAccountsAdapter : public TypeAdapterOf<GlobalAccounts> {
public:
    int typeId() const override { return 57; }
    GlobalAccounts readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const GlobalAccounts& value) const override;
};

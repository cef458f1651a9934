#pragma once

#include "modules/sales/models/order_codec.h"

// The dining table of an order (for a fuel station: the fuel machine).
struct TableDetails {
    OptInt tableId;
    OptText tableName;
    OptText companyCode;
    OptText branchCode;
    OptText acFlag;
    OptInt seatingCapacity;
    OptInt maxExpandableTo;
    OptText occupancyFlag;
    OptText status;
    OptText addUser;
    OptText addDate;
    OptText modDate;
    OptText tableChargeType;
    Json tableCharge; // as the backend sends it; null when none
    OptText bid;

    static const rt::Table<TableDetails>& fields();
    static TableDetails fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TableDetails&) const = default;
};

// The delivery company's names on an order; both are texts, "" when none.
struct DeliveryCompanyDetails {
    QString displayName = QStringLiteral("");
    QString displayNameAr = QStringLiteral("");

    static const rt::Table<DeliveryCompanyDetails>& fields();
    static DeliveryCompanyDetails fromJson(const Json& json);
    bool operator==(const DeliveryCompanyDetails&) const = default;
};

// The table reservation an order was made from (memory only).
struct CounterReservation {
    OptText addDate;
    OptText modDate;
    OptText deliveryType;
    OptText customerName;
    OptText status;
    OptInt mobile;
    OptText orderId;
    OptText displayOrderId;

    static const rt::Table<CounterReservation>& fields();
    static CounterReservation fromJson(const Json& json);
    bool operator==(const CounterReservation&) const = default;
};

class TableDetailsAdapter : public rt::TableAdapter<TableDetails, 38> {};

class DeliveryCompanyDetailsAdapter : public TypeAdapterOf<DeliveryCompanyDetails> {
public:
    int typeId() const override { return 39; }
    DeliveryCompanyDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const DeliveryCompanyDetails& value) const override;
};

#pragma once

#include "modules/sales/models/table_list.h"

class TableListResponseModelAdapter : public TypeAdapterOf<TableListResponseModel> {
public:
    int typeId() const override { return 45; }
    TableListResponseModel readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const TableListResponseModel& value) const override;
};

class BookedDetailsAdapter : public TypeAdapterOf<BookedDetails> {
public:
    int typeId() const override { return 55; }
    BookedDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const BookedDetails& value) const override;
};

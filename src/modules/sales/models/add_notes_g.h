#pragma once

#include "modules/sales/models/add_notes.h"

// Box record adapters of the notes and add-ons (type ids 16 to 21).

class ItemNotesAddonModelAdapter : public TypeAdapterOf<ItemNotesAddonModel> {
public:
    int typeId() const override { return 16; }
    ItemNotesAddonModel readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const ItemNotesAddonModel& value) const override;
};

class ItemNotesAdapter : public TypeAdapterOf<ItemNotes> {
public:
    int typeId() const override { return 17; }
    ItemNotes readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const ItemNotes& value) const override;
};

// Field 6 (the count field of the dialog) is always stored as null.
class ItemAddonsAdapter : public TypeAdapterOf<ItemAddons> {
public:
    int typeId() const override { return 18; }
    ItemAddons readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const ItemAddons& value) const override;
};

class AdditionalNotesRequestModalAdapter : public TypeAdapterOf<AdditionalNotesRequestModal> {
public:
    int typeId() const override { return 19; }
    AdditionalNotesRequestModal readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const AdditionalNotesRequestModal& value) const override;
};

class AddOnItemDetailsAdapter : public TypeAdapterOf<AddOnItemDetails> {
public:
    int typeId() const override { return 20; }
    AddOnItemDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const AddOnItemDetails& value) const override;
};

class AddOnUnitDetailsAdapter : public TypeAdapterOf<AddOnUnitDetails> {
public:
    int typeId() const override { return 21; }
    AddOnUnitDetails readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const AddOnUnitDetails& value) const override;
};

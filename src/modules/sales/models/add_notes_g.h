#pragma once

#include "modules/sales/models/add_notes.h"

// Box record adapters of the notes and add-ons (type ids 16 to 21), from the
// records' box field tables.

class ItemNotesAddonModelAdapter : public rt::TableAdapter<ItemNotesAddonModel, 16> {};

class ItemNotesAdapter : public rt::TableAdapter<ItemNotes, 17> {};

// Field 6 (the count field of the dialog) is always stored as null.
class ItemAddonsAdapter : public rt::TableAdapter<ItemAddons, 18> {};

class AdditionalNotesRequestModalAdapter : public rt::TableAdapter<AdditionalNotesRequestModal, 19> {};

class AddOnItemDetailsAdapter : public rt::TableAdapter<AddOnItemDetails, 20> {};

class AddOnUnitDetailsAdapter : public rt::TableAdapter<AddOnUnitDetails, 21> {};

#include "modules/sales/models/add_notes.h"

#include "modules/sales/models/model_codec_view.h"

template <> AdditionalNotesRequestModal readView<AdditionalNotesRequestModal>(const wire::JView& json);
template <> ItemNotes readView<ItemNotes>(const wire::JView& json);
template <> AddOnItemDetails readView<AddOnItemDetails>(const wire::JView& json);
template <> AddOnUnitDetails readView<AddOnUnitDetails>(const wire::JView& json);
template <> ItemAddons readView<ItemAddons>(const wire::JView& json);
template <> ItemNotesAddonModel readView<ItemNotesAddonModel>(const wire::JView& json);

// The JSON readers are written once over both Json and the view of a whole
// catalogue's text, which the catalogue reads in bulk; the JSON writers and
// the box come from the records' tables (add_notes_g.cpp).

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static AdditionalNotesRequestModal readAdditionalNotesRequestModal(const J& j) {
    mj::requireObject(j, "AdditionalNotesRequestModal");
    AdditionalNotesRequestModal m;
    m.noteId = wire::integer(j, "noteId");
    m.branchCode = wire::text(j, "branchCode");
    m.companyCode = wire::text(j, "companyCode");
    m.addUser = wire::text(j, "addUser");
    m.noteEn = wire::text(j, "noteEn");
    m.noteAr = wire::text(j, "noteAr");
    m.status = wire::text(j, "status");
    m.addDate = wire::text(j, "addDate");
    m.modDate = wire::text(j, "modDate");
    m.modUser = wire::text(j, "modUser");
    m.bid = wire::text(j, "bid");
    return m;
}

AdditionalNotesRequestModal AdditionalNotesRequestModal::fromJson(const Json& j) { return readAdditionalNotesRequestModal(j); }
template <> AdditionalNotesRequestModal readView<AdditionalNotesRequestModal>(const wire::JView& j) { return readAdditionalNotesRequestModal(j); }

Json AdditionalNotesRequestModal::toJson() const { return rt::toJson(fields(), *this); }

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static ItemNotes readItemNotes(const J& j) {
    mj::requireObject(j, "ItemNotes");
    ItemNotes m;
    m.id = wire::integer(j, "id");
    m.additionalNote = mj::objectOf<AdditionalNotesRequestModal>(j, "additionalNote");
    m.status = wire::text(j, "status");
    m.noteId = wire::integer(j, "noteId");
    m.bid = wire::text(j, "bid");
    return m;
}

ItemNotes ItemNotes::fromJson(const Json& j) { return readItemNotes(j); }
template <> ItemNotes readView<ItemNotes>(const wire::JView& j) { return readItemNotes(j); }

Json ItemNotes::toJson() const { return rt::toJson(fields(), *this); }

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static AddOnItemDetails readAddOnItemDetails(const J& j) {
    mj::requireObject(j, "AddOnItemDetails");
    AddOnItemDetails m;
    m.addOnTaxId = wire::integer(j, "addOnTaxId");
    m.addOnTaxPerc = wire::real(j, "addOnTaxPerc");
    m.addOnItemName = wire::text(j, "addOnItemName");
    m.addOnItemId = wire::text(j, "addOnItemId");
    m.addOnItemNameAr = wire::text(j, "addOnItemNameAr");
    m.addOnTaxType = wire::text(j, "addOnTaxType");
    m.addOnTaxName = wire::text(j, "addOnTaxName");
    m.addOnTaxNameArabic = wire::text(j, "addOnTaxNameArabic");
    return m;
}

AddOnItemDetails AddOnItemDetails::fromJson(const Json& j) { return readAddOnItemDetails(j); }
template <> AddOnItemDetails readView<AddOnItemDetails>(const wire::JView& j) { return readAddOnItemDetails(j); }

Json AddOnItemDetails::toJson() const { return rt::toJson(fields(), *this); }

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static AddOnUnitDetails readAddOnUnitDetails(const J& j) {
    mj::requireObject(j, "AddOnUnitDetails");
    return AddOnUnitDetails{wire::text(j, "unitName"), wire::text(j, "unitId"), wire::text(j, "unitNameAr")};
}

AddOnUnitDetails AddOnUnitDetails::fromJson(const Json& j) { return readAddOnUnitDetails(j); }
template <> AddOnUnitDetails readView<AddOnUnitDetails>(const wire::JView& j) { return readAddOnUnitDetails(j); }

Json AddOnUnitDetails::toJson() const { return rt::toJson(fields(), *this); }

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static ItemAddons readItemAddons(const J& j) {
    mj::requireObject(j, "ItemAddons");
    ItemAddons m;
    m.id = wire::integer(j, "id");
    m.unitId = wire::text(j, "unitId");
    m.price = wire::real(j, "price");
    m.selUnitId = wire::integer(j, "selUnitId");
    m.addOnItemDetails = mj::objectOf<AddOnItemDetails>(j, "addOnItemDetails");
    m.addOnUnitDetails = mj::objectOf<AddOnUnitDetails>(j, "addOnUnitDetails");
    m.status = wire::text(j, "status");
    m.addDate = wire::text(j, "addDate");
    m.modDate = wire::text(j, "modDate");
    return m;
}

ItemAddons ItemAddons::fromJson(const Json& j) { return readItemAddons(j); }
template <> ItemAddons readView<ItemAddons>(const wire::JView& j) { return readItemAddons(j); }

Json ItemAddons::toJson() const { return rt::toJson(fields(), *this); }

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static ItemNotesAddonModel readItemNotesAddonModel(const J& j) {
    mj::requireObject(j, "ItemNotesAddonModel");
    return ItemNotesAddonModel{mj::listOf<ItemNotes>(j, "itemNotes"), mj::listOf<ItemAddons>(j, "itemAddons")};
}

ItemNotesAddonModel ItemNotesAddonModel::fromJson(const Json& j) { return readItemNotesAddonModel(j); }
template <> ItemNotesAddonModel readView<ItemNotesAddonModel>(const wire::JView& j) { return readItemNotesAddonModel(j); }

Json ItemNotesAddonModel::toJson() const { return rt::toJson(fields(), *this); }

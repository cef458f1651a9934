#pragma once

#include "common/models/record_table.h"
#include "modules/reservation/models/reservation_list_model.h"

#include <memory>
#include <vector>

// Box adapters of the reservation records, from their field tables.
class ReservationListModelAdapter : public rt::TableAdapter<ReservationListModel, 47> {};
class ReservationItemsAdapter : public rt::TableAdapter<ReservationItems, 48> {};

namespace reservation_list_model {
class ItemNotesAdapter : public rt::TableAdapter<ItemNotes, 49> {};
class TaxDetailsAdapter : public rt::TableAdapter<TaxDetails, 50> {};
} // namespace reservation_list_model

// The adapters of the reservation records (47 to 50).
std::vector<std::shared_ptr<TypeAdapter>> reservationRecordAdapters();

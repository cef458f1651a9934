/*
 * Hands out the box adapters of the reservation records, newly made at each call, with the nested
 * types beside the records that hold them.
 */
#include "modules/reservation/models/reservation_adapters.h"

std::vector<std::shared_ptr<TypeAdapter>> reservationRecordAdapters() {
    return {
        std::make_shared<ReservationListModelAdapter>(),              // 47
        std::make_shared<ReservationItemsAdapter>(),                  // 48
        std::make_shared<reservation_list_model::ItemNotesAdapter>(), // 49
        std::make_shared<reservation_list_model::TaxDetailsAdapter>(), // 50
    };
}

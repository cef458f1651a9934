#pragma once

#include "modules/sales/models/order_init_response_model.h"

#include <QString>
#include <qcorotask.h>

namespace waiting_returns {

// The invoice as the backend gave it, with what this till's own offline
// returns of it that the backend may not have counted yet took back added to
// its lines' returned quantities, so that the quantity check refuses taking a
// line back past what was bought. A return the backend has not told synced
// (not uploaded, refused at its upload, or uploaded with its result still to
// come) counts on top of the backend's figure: while a result is to come,
// the backend may have counted it already, and the page then refuses a
// return for a while rather than let one be paid twice. A synced one counts
// only as far as the backend's figure does not hold it. A returned line
// counts on the backend's line that carries its line id, or, where the
// backend's lines carry none, on the one line of its item where the stored
// invoice and the backend's both have one line of that item; otherwise it is
// passed over. The returns box that cannot be read leaves the invoice as given.
QCoro::Task<OrderInitResponseModel> added(OrderInitResponseModel invoice, QString user);

} // namespace waiting_returns

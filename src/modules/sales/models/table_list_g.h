/*
 * Derives the box adapters of tables and bookings from rt::TableAdapter.
 */
#pragma once

#include "modules/sales/models/table_list.h"

class TableListResponseModelAdapter : public rt::TableAdapter<TableListResponseModel, 45> {};

class BookedDetailsAdapter : public rt::TableAdapter<BookedDetails, 55> {};

/*
 * Declares a record made of optional fields, its conversion to and from JSON through one shared
 * field table, and a reader that turns a text into a list.
 */
#pragma once

#include "modules/sales/models/model_codec.h"

// One waiting customer of a table's queue; JSON only.
struct TableQueueListModel {
    OptInt queueNo;
    OptText custName;
    OptInt mobileNo;
    OptInt tableId;
    OptText companyCode;
    OptText branchCode;
    OptInt serialNo;
    OptText addDate;
    OptText modDate;
    OptText bid;

    static const rt::Table<TableQueueListModel>& fields();
    static TableQueueListModel fromJson(const Json& json);
    Json toJson() const;
};

QList<TableQueueListModel> tablequeueListFromJson(const QString& text);

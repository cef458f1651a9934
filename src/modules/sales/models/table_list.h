#pragma once

#include "modules/sales/models/model_codec.h"

#include <qcorotask.h>

// A booking entry inside a stored table; exists only as a box record.
struct BookedDetails {
    OptText userName;
    OptText bookedText1;
    OptText bookedText2;

    static const rt::Table<BookedDetails>& fields();
};

// One table of the branch as the counter lists it. The JSON fills only the
// id, name, occupancy flag ("Y" occupied) and queue count; the queue count is
// not stored.
struct TableListResponseModel {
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
    OptInt tableCharge;
    OptText bid;
    OptList<BookedDetails> bookedDetails;
    OptInt queueCount;

    static const rt::Table<TableListResponseModel>& fields();
    static TableListResponseModel fromJson(const Json& json);
};

QList<TableListResponseModel> tablesFromJson(const QString& text);

// The full table master inside a table reservation; JSON only.
struct Table {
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
    OptReal tableCharge;
    OptText bid;

    static const rt::Table<Table>& fields();
    static Table fromJson(const Json& json);
    Json toJson() const;
};

// The box of the tables of one user.
QString tableBoxName(const QString& userId);
// Replaces the user's stored tables with these, in list order.
QCoro::Task<> replaceStoredTables(QList<TableListResponseModel> tables, QString userId);
QCoro::Task<QList<TableListResponseModel>> storedTables(QString userId);

#pragma once

#include "modules/sales/models/store_items_model.h"

#include <qcorotask.h>

// Holder of an item group's Arabic name.
struct GlobalInventoryItemGroups {
    OptText groupName;

    static GlobalInventoryItemGroups fromJson(const Json& json);
};

// One item group of the grouped catalogue with its items. companyCode and
// branchCode are not in the JSON: they mark the stored groups with the
// company and branch whose catalogue they are.
struct ProductResponseModel {
    OptText groupName;
    std::optional<GlobalInventoryItemGroups> globalInventoryItemGroups;
    OptText itemgroupId;
    OptList<StoreItemsModel> itemList;
    OptText companyCode;
    OptText branchCode;

    static ProductResponseModel fromJson(const Json& json);
};

// The grouped catalogue: a JSON array text of groups, in array order.
QList<ProductResponseModel> productsFromJson(const QString& text);
// The same from the text's UTF-8 bytes, with the same groups and errors.
QList<ProductResponseModel> productsFromUtf8(const QByteArray& bytes);

// The records under "data" of a catalogue reply, read straight from the
// reply's UTF-8 bytes: no text of the whole reply, no tree of it. envelope
// gets the reply's other members ("responseCode", "message"). An absent or
// null "data" is no records. nullopt when the bytes are not plainly readable
// this way (envelope is then unspecified): the caller decodes the reply whole,
// which gives the results and errors of every reply.
std::optional<QList<ProductResponseModel>> productsFromReplyBytes(const QByteArray& bytes, Json& envelope);
std::optional<QList<StoreItemsModel>> storeProductsFromReplyBytes(const QByteArray& bytes, Json& envelope);

// The body of both catalogue requests.
struct ProductRequestModal {
    OptText companyCode;
    OptText branchCode;
    OptText languageId;
    OptText useItems;
    OptText userId;
    OptText selType;

    Json toJson() const;  // grouped catalogue
    Json toJson2() const; // flat catalogue: with "selType"
};

// The box of the grouped catalogue, shared by every user of the PC.
inline const QString kProductListBox = QStringLiteral("product_list");

// Replaces the stored catalogue with these groups, marked with the company
// and branch they belong to.
QCoro::Task<> replaceStoredCatalogue(QList<ProductResponseModel> groups, QString companyCode, QString branchCode);

// The stored groups in key order, or an empty list when the box is empty or
// holds the catalogue of another company or branch. A box not yet open is
// read on a worker.
QCoro::Task<QList<ProductResponseModel>> storedCatalogue(QString companyCode, QString branchCode);

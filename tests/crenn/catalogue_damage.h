#pragma once

// A catalogue at its edges and the two ways of reading a box image of it:
// as an open reads it (each record's fields straight from the bytes in
// stored order, falling back to the field table) and through the field
// table alone. Shared by the catalogue box's damage tests and its fuzz
// target.
#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/crc32.h"
#include "crenn/keystore.h"
#include "crenn/storage_backend.h"
#include "crenn/type_registry.h"
#include "modules/sales/models/product_list.h"

#include <QByteArray>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace catalogue_damage {

// A catalogue at its edges, as the till stores it: Arabic and ASCII names,
// a letter beyond ASCII at each place of an eight-byte run, texts of every
// length around eight and past the shared-text bound, empty and null texts,
// numbers kept as the backend sent them of every kind, reals at their edges,
// and records repeated word for word from item to item.
inline QList<ProductResponseModel> edgeCatalogue() {
    const QByteArray json = R"([
 {"groupName":"Drinks","globalInventoryItemGroups":{"groupName":"مشروبات"},"itemgroupId":"G1","itemList":[
  {"itemId":"1","itemName":"Tea","itemCode":"T1","isCombo":"N",
   "selectedUnits":[{"id":1,"version":3,"unitFactor":1.0,"userUnitFactor":-0.0,"openingStockQuantity":12,
     "openingStockValue":12.5,"mrp":0.0,"salesDiscount":2.5,"purchaseDiscount":"5","minSalesPrice":null,
     "salesPrice":3.5,"offerPrice":-0.0,"distributorPrice":1e308,"wholeSalesPrice":5e-324,"purchasePrice":-1.5,
     "barcode":"6282001","mainUnit":"Y","mallWarehouseId":9007199254740993,"mallCategoryId":-9007199254740992,
     "itemSpecifications":[{"specId":1,"specification":"Hot","specificationAr":"حار"}],
     "selectedUnitDetails":{"unitName":"Cup","unitCode":"CUP","globalinventoryUnits":{"unitName":"كوب"}}}],
   "stockDetails":{"id":7,"stockBalance":{"a":[1,2.5,"x",null,{"b":true}]}},
   "itemImages":[{"id":1,"imgUrl":"https://img/1.png","status":"A"}],
   "taxCategories":{"taxId":1,"taxName":"VAT 15","taxPercentage":15},
   "globalInventoryItemMaster":{"itemName":"شاي"},
   "notes":{"itemNotes":[{"noteId":1,"noteEn":"No sugar","noteAr":"بدون سكر"}],"itemAddons":[]}},
  {"itemId":"2","itemName":"tea","itemCode":"T2","isCombo":"N",
   "selectedUnits":[{"id":2,"version":3,"unitFactor":1.0,"userUnitFactor":0.0,"openingStockQuantity":12.0,
     "openingStockValue":true,"mrp":-0.0,"salesDiscount":2.5,"purchaseDiscount":5,"minSalesPrice":"",
     "salesPrice":3.5,"barcode":"","mainUnit":"Y","mallWarehouseId":9223372036854775807,
     "itemSpecifications":[{"specId":1,"specification":"Hot","specificationAr":"حار"}],
     "selectedUnitDetails":{"unitName":"Cup","unitCode":"CUP","globalinventoryUnits":{"unitName":"كوب"}}},
    {"id":3,"version":3,"unitFactor":12.0,"openingStockQuantity":[1,"a",null,2.5,false],
     "openingStockValue":{"k":-0.0,"l":[]},"purchaseDiscount":false,"minSalesPrice":1e300,
     "salesPrice":40,"barcode":"6282002","itemSpecifications":[],
     "selectedUnitDetails":{"unitName":"Box of twelve cups, each of them for the road, and lids too","unitCode":"BOX"}}],
   "stockDetails":{"id":8,"stockBalance":-9007199254740993},
   "taxCategories":{"taxId":1,"taxName":"VAT 15","taxPercentage":15.0}},
  {"itemId":"3","itemName":"","selectedUnits":[]},
  {"itemId":"4","selectedUnits":null,"stockDetails":{"stockBalance":"12"}}]},
 {"groupName":"مخبوزات","itemgroupId":"G2","itemList":[]},
 {"groupName":"","itemgroupId":"G3"},
 {"itemgroupId":"G4","itemList":[]}
])";
    QList<ProductResponseModel> groups = productsFromUtf8(json);
    // Reals JSON cannot carry.
    SelectedUnits& unit = (*(*groups[0].itemList)[0].selectedUnits)[0];
    unit.mrp = std::numeric_limits<double>::quiet_NaN();
    unit.salesPrice = -std::numeric_limits<double>::infinity();
    unit.openingStockQuantity = Json(std::numeric_limits<double>::quiet_NaN());
    unit.openingStockValue = Json(-std::numeric_limits<double>::infinity());
    SelectedUnits& other = (*(*groups[0].itemList)[1].selectedUnits)[0];
    other.mrp = std::bit_cast<double>(0xFFF0'0000'0000'0001ULL); // a signalling NaN with its sign
    other.openingStockQuantity = Json(std::numeric_limits<qint64>::min() + 1);
    // Names with a letter of two, three and four UTF-8 bytes at each place of
    // a run of eight, in texts of 7 to 17 letters; a group for each length.
    const QString letters[] = {QString::fromUtf8("\u00e9"), QString::fromUtf8("\u0642"), QString::fromUtf8("\u20ac"),
                               QString::fromUtf8("\U0001F600")};
    SelectedUnitDetails cup;
    cup.unitName = QStringLiteral("Cup");
    int id = 10;
    for (int length : {7, 8, 9, 15, 16, 17}) {
        QList<StoreItemsModel> runs;
        for (int at = 0; at <= length; ++at) {
            StoreItemsModel item;
            QString name(length, QLatin1Char('a' + at % 26));
            // The last one all ASCII.
            if (at < length) name.replace(at, 1, letters[(at + length) % 4]);
            item.itemName = name;
            item.itemId = QString::number(id);
            SelectedUnits sold;
            sold.id = id++;
            sold.salesPrice = 1.25 * at;
            sold.selectedUnitDetails = cup;
            item.selectedUnits = QList<SelectedUnits>{sold};
            runs.append(item);
        }
        ProductResponseModel runGroup;
        runGroup.groupName = QStringLiteral("Runs of ") + QString::number(length);
        runGroup.itemgroupId = QStringLiteral("R") + QString::number(length);
        runGroup.itemList = runs;
        groups.append(runGroup);
    }
    return groups;
}

inline QByteArray encodedValue(const TypeRegistryImpl& registry, const CrennValue& value) {
    BinaryWriter writer(&registry);
    writer.write(value);
    return writer.toBytes().toByteArray();
}

inline QString errorText(const std::exception& e) {
    if (auto crenn = dynamic_cast<const CrennError*>(&e)) return crenn->message();
    return QString::fromUtf8(e.what());
}

// What a box image reads as: each key's value written again, or the error,
// and where the first damaged frame starts (-1: none).
struct Outcome {
    std::map<CrennKey, QByteArray> values;
    QString error;
    qint64 damagedAt = -1;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "{error \"" << o.error.toStdString() << "\", damaged at " << o.damagedAt << ", " << o.values.size()
        << " keys:";
    for (const auto& [key, value] : o.values)
        *os << " " << (key.isText() ? "text " : "") << key.toString().toStdString() << "=" << qHash(value);
    *os << "}";
}

inline void take(Outcome& out, const TypeRegistryImpl& registry, const Frame& frame) {
    if (frame.deleted) out.values.erase(frame.key);
    else out.values[frame.key] = encodedValue(registry, frame.value);
}

// The frames of an image read by reader, from the image's start: a reader
// kept from image to image keeps the texts and records it shares, as an
// open that reads its file piece by piece does.
inline Outcome readFrames(BinaryReader& reader, const TypeRegistryImpl& registry, const QByteArray& image) {
    Outcome out;
    reader.retarget(reinterpret_cast<const uint8_t*>(image.constData()), image.size());
    try {
        while (reader.availableBytes() > 0) {
            const qint64 at = reader.usedBytes();
            const FramePtr frame = reader.readFrame(at);
            if (!frame) {
                out.damagedAt = at;
                break;
            }
            take(out, registry, *frame);
        }
    } catch (const std::exception& e) {
        out.values.clear();
        out.error = errorText(e);
    }
    return out;
}

// Through the field table alone: every record, nested ones too, decoded
// whole and then taken by number.
inline Outcome byFieldTable(const TypeRegistryImpl& registry, const QByteArray& image) {
    BinaryReader reader(nullptr, 0, &registry);
    reader.setRecordMode(BinaryReader::RecordMode::Taken);
    return readFrames(reader, registry, image);
}

// As an open reads a file image: in stored order, falling back per record.
inline Outcome asOpened(const TypeRegistryImpl& registry, const QByteArray& image) {
    Outcome out;
    Keystore keystore;
    try {
        out.damagedAt = FrameHelper::framesFromBytes(reinterpret_cast<const uint8_t*>(image.constData()),
                                                     image.size(), keystore, &registry);
        keystore.forEach([&](const FramePtr& frame) { take(out, registry, *frame); });
    } catch (const std::exception& e) {
        out.error = errorText(e);
    }
    return out;
}

// The frames of a box image: offset and length of each.
inline std::vector<std::pair<qint64, qint64>> framesOf(const QByteArray& image) {
    std::vector<std::pair<qint64, qint64>> frames;
    qint64 at = 0;
    while (at + 4 <= image.size()) {
        quint32 length;
        std::memcpy(&length, image.constData() + at, 4);
        frames.push_back({at, qint64(length)});
        at += length;
    }
    return frames;
}

// The frame at offset given a new CRC over its (changed) bytes.
inline void sealFrame(QByteArray& image, qint64 offset, qint64 length) {
    const quint32 crc =
        Crc32::compute(reinterpret_cast<const uint8_t*>(image.constData()), size_t(offset), size_t(length - 4));
    for (int k = 0; k < 4; ++k) image[offset + length - 4 + k] = char(crc >> (8 * k));
}


// A frame around content, with its length and a good CRC.
inline QByteArray frameOf(const QByteArray& content) {
    QByteArray frame(4, '\0');
    const quint32 length = quint32(content.size() + 8);
    for (int k = 0; k < 4; ++k) frame[k] = char(length >> (8 * k));
    frame += content;
    frame += QByteArray(4, '\0');
    sealFrame(frame, 0, frame.size());
    return frame;
}

} // namespace catalogue_damage

#include "modules/sales/models/catalogue_entries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

QString entryText(const OptText& v) { return v.value_or(QStringLiteral("")); }

QString entryUnitName(const SelectedUnits& unit) {
    return unit.selectedUnitDetails ? entryText(unit.selectedUnitDetails->unitName) : QString();
}

const StoreItemsModel& noItem() {
    static const StoreItemsModel none;
    return none;
}
const SelectedUnits& noUnit() {
    static const SelectedUnits none;
    return none;
}

// "<item> <unit>", the English display text.
QString englishDisplayText(const StoreItemsModel& item, const QString& unitName) {
    const QString& name = item.itemName ? *item.itemName : QString();
    QString text;
    text.reserve(name.size() + 1 + unitName.size());
    text += name;
    text += QLatin1Char(' ');
    text += unitName;
    return text;
}

// Appends "<item> <unit>" upper-cased to keys when both are plain ASCII,
// where upper-casing changes a to z alone and nothing else: the same key as
// QString::toUpper, without looking every letter up in the Unicode tables (a
// catalogue has a quarter of a million of them to order). False, with part
// of the key appended, at the first letter that is not ASCII.
template <typename Unit> bool upperAsciiInto(std::vector<Unit>& keys, QStringView item, QStringView unit) {
    auto append = [&keys](QStringView text) {
        for (const QChar c : text) {
            const char16_t letter = c.unicode();
            if (letter >= 0x80) return false;
            keys.push_back(Unit(letter >= u'a' && letter <= u'z' ? letter - (u'a' - u'A') : letter));
        }
        return true;
    };
    if (!append(item)) return false;
    keys.push_back(Unit(' '));
    return append(unit);
}

// The order of two upper-cased keys: unit by unit, then the shorter first,
// as QStringView compares them (a key of single bytes holds ASCII alone,
// whose bytes order as their UTF-16 units do); inline and eight bytes at a
// time, for the keys of a catalogue share long beginnings ("CHICKEN KEBAB
// 1000..").
template <typename Unit> int compareKeys(const Unit* a, size_t aLength, const Unit* b, size_t bLength) {
    constexpr size_t kStep = sizeof(std::uint64_t) / sizeof(Unit);
    const size_t common = std::min(aLength, bLength);
    size_t at = 0;
    for (std::uint64_t x, y; at + kStep <= common; at += kStep) {
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        if (x != y) break;
    }
    for (; at < common; ++at)
        if (a[at] != b[at]) return a[at] < b[at] ? -1 : 1;
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

// One unit of the flat list while its order is found.
struct FlatKeyed {
    size_t at; // grows with each key: the catalogue's order among equal keys
    std::uint32_t length;
    CatalogueEntries::Place place;
};

// The places of every unit in the order of their upper-cased English texts
// ("<item> <unit>"), equal texts in the catalogue's order. The keys lie end
// to end in one buffer while the order is found: a catalogue of 100,000
// units made and freed as many texts of their own, each in memory the
// process had never used. Keys of single bytes serve a catalogue whose
// texts are all ASCII, in half the memory: nothing (false) once a text is
// not, to be ordered again in UTF-16 units.
template <typename Unit>
bool flatOrder(const QList<ProductResponseModel>& groups, size_t units, size_t letters,
               std::vector<CatalogueEntries::Place>& places) {
    constexpr bool kAsciiOnly = sizeof(Unit) == 1;
    std::vector<FlatKeyed> keyed;
    keyed.reserve(units);
    std::vector<Unit> keys;
    keys.reserve(letters); // upper-casing may lengthen a few; the buffer then grows
    QString text; // a key with letters beyond ASCII, upper-cased in its own buffer
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (!groups[g].itemList) continue;
        const QList<StoreItemsModel>& items = *groups[g].itemList;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!items[i].selectedUnits) continue;
            for (qsizetype u = 0; u < items[i].selectedUnits->size(); ++u) {
                // Only the English text orders the list: the Arabic one is
                // not made.
                const QString unitName = entryUnitName((*items[i].selectedUnits)[u]);
                const size_t at = keys.size();
                if (!upperAsciiInto(keys, items[i].itemName ? QStringView(*items[i].itemName) : QStringView(),
                                    unitName)) {
                    if constexpr (kAsciiOnly) {
                        return false;
                    } else {
                        keys.resize(at);
                        text.truncate(0);
                        if (items[i].itemName) text += *items[i].itemName;
                        text += QLatin1Char(' ');
                        text += unitName;
                        text = std::move(text).toUpper();
                        const char16_t* letter = reinterpret_cast<const char16_t*>(text.constData());
                        keys.insert(keys.end(), letter, letter + text.size());
                    }
                }
                keyed.push_back(
                    {at, std::uint32_t(keys.size() - at), {std::int32_t(g), std::int32_t(i), std::int32_t(u)}});
            }
        }
    }
    // Equal keys keep the catalogue's order, told by where their keys lie in
    // the buffer: the order of a stable sort, sorted in place, without the
    // stable sort's buffer of half the list in memory the process never used.
    const Unit* base = keys.data();
    std::sort(keyed.begin(), keyed.end(), [base](const FlatKeyed& a, const FlatKeyed& b) {
        const int order = compareKeys(base + a.at, a.length, base + b.at, b.length);
        return order < 0 || (order == 0 && a.at < b.at);
    });
    places.clear();
    places.reserve(keyed.size());
    for (const FlatKeyed& k : keyed) places.push_back(k.place);
    return true;
}

} // namespace

CatalogueDisplayTexts catalogueDisplayTexts(const StoreItemsModel& item, const SelectedUnits& unit) {
    // A unit whose global unit has no name shows its English name in the
    // Arabic text.
    CatalogueDisplayTexts t;
    const QString english = entryUnitName(unit);
    t.en = englishDisplayText(item, english);
    if (item.globalInventoryItemMaster) {
        std::optional<QString> arabicUnit;
        if (unit.selectedUnitDetails && unit.selectedUnitDetails->globalinventoryUnits)
            arabicUnit = unit.selectedUnitDetails->globalinventoryUnits->unitName;
        const QString arabicItem = item.globalInventoryItemMaster->itemName.value_or(entryText(item.itemName));
        t.ar = arabicItem + QStringLiteral(" -") + arabicUnit.value_or(english);
    } else {
        t.ar = t.en;
    }
    return t;
}

StoreItemsModel catalogueEntry(const ProductResponseModel& group, const StoreItemsModel& item,
                               const SelectedUnits& unit) {
    StoreItemsModel entry = item;
    entry.selectedUnit = unit;
    CatalogueDisplayTexts texts = catalogueDisplayTexts(item, unit);
    entry.searchName = std::move(texts.en);
    entry.searchNameAr = std::move(texts.ar);
    entry.itemgroupId = group.itemgroupId;
    return entry;
}

CatalogueEntries::CatalogueEntries(QList<ProductResponseModel> groups, std::vector<Place> places, Kind kind)
    : groups_(std::move(groups)), places_(std::make_shared<const std::vector<Place>>(std::move(places))),
      kind_(kind) {}

CatalogueEntries CatalogueEntries::page(const QList<ProductResponseModel>& groups, qsizetype group) {
    std::vector<Place> places;
    if (group >= 0 && group < groups.size() && groups[group].itemList) {
        const QList<StoreItemsModel>& items = *groups[group].itemList;
        size_t units = 0;
        for (const StoreItemsModel& item : items) units += item.selectedUnits ? size_t(item.selectedUnits->size()) : 0;
        places.reserve(units);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!items[i].selectedUnits) continue;
            for (qsizetype u = 0; u < items[i].selectedUnits->size(); ++u)
                places.push_back({std::int32_t(group), std::int32_t(i), std::int32_t(u)});
        }
    }
    return CatalogueEntries(groups, std::move(places), Kind::Tile);
}

CatalogueEntries CatalogueEntries::flat(const QList<ProductResponseModel>& groups) {
    size_t units = 0;
    size_t letters = 0;
    for (const ProductResponseModel& group : groups)
        if (group.itemList)
            for (const StoreItemsModel& item : *group.itemList)
                if (item.selectedUnits)
                    for (const SelectedUnits& unit : *item.selectedUnits) {
                        letters += size_t((item.itemName ? item.itemName->size() : 0) + 1 + entryUnitName(unit).size());
                        ++units;
                    }
    std::vector<Place> places;
    if (!flatOrder<unsigned char>(groups, units, letters, places))
        flatOrder<char16_t>(groups, units, letters, places);
    return CatalogueEntries(groups, std::move(places), Kind::Flat);
}

CatalogueViews CatalogueViews::of(const QList<ProductResponseModel>& groups) {
    CatalogueViews views;
    views.pages.reserve(groups.size());
    for (qsizetype g = 0; g < groups.size(); ++g) views.pages.append(CatalogueEntries::page(groups, g));
    views.flat = CatalogueEntries::flat(groups);
    return views;
}

CatalogueEntries CatalogueEntries::whole(const QList<StoreItemsModel>& entries) {
    ProductResponseModel holder;
    holder.itemList = entries;
    std::vector<Place> places(size_t(entries.size()));
    for (size_t i = 0; i < places.size(); ++i) places[i].item = std::int32_t(i);
    return CatalogueEntries(QList<ProductResponseModel>{std::move(holder)}, std::move(places), Kind::Whole);
}

const StoreItemsModel* CatalogueEntries::itemAt(qsizetype i) const {
    if (i < 0 || i >= size()) return nullptr;
    const Place& p = place(i);
    if (p.group >= groups_.size()) return nullptr;
    const OptList<StoreItemsModel>& items = groups_[p.group].itemList;
    if (!items || p.item >= items->size()) return nullptr;
    return &(*items)[p.item];
}

const SelectedUnits* CatalogueEntries::unitAt(qsizetype i) const {
    const StoreItemsModel* item = itemAt(i);
    if (item && kind_ == Kind::Whole) return item->selectedUnit ? &*item->selectedUnit : nullptr;
    if (!item || !item->selectedUnits || place(i).unit >= item->selectedUnits->size()) return nullptr;
    return &(*item->selectedUnits)[place(i).unit];
}

const StoreItemsModel& CatalogueEntries::item(qsizetype i) const {
    const StoreItemsModel* found = itemAt(i);
    return found ? *found : noItem();
}

const SelectedUnits& CatalogueEntries::unit(qsizetype i) const {
    const SelectedUnits* found = unitAt(i);
    return found ? *found : noUnit();
}

CatalogueEntries::DisplayTexts CatalogueEntries::displayTexts(qsizetype i) const {
    if (kind_ == Kind::Whole) {
        const StoreItemsModel& entry = item(i);
        return {entry.searchName.value_or(QString()), entry.searchNameAr.value_or(QString())};
    }
    return catalogueDisplayTexts(item(i), unit(i));
}

StoreItemsModel CatalogueEntries::at(qsizetype i) const {
    if (kind_ == Kind::Whole) {
        const StoreItemsModel* entry = itemAt(i);
        return entry ? *entry : StoreItemsModel();
    }
    const SelectedUnits* unit = unitAt(i);
    if (!unit) return {};
    const StoreItemsModel& item = *itemAt(i);
    if (kind_ == Kind::Flat) return catalogueEntry(groups_[place(i).group], item, *unit);
    StoreItemsModel entry;
    entry.stockDetails = item.stockDetails;
    entry.itemId = item.itemId;
    entry.itemName = item.itemName;
    entry.itemImages = item.itemImages;
    entry.stockAffect = item.stockAffect;
    entry.isCombo = item.isCombo;
    entry.globalInventoryItemMaster = item.globalInventoryItemMaster;
    entry.taxCategories = item.taxCategories;
    entry.barcode = item.barcode;
    entry.notes = item.notes;
    // An item of one unit hands its own unit list; another gets a list of
    // only the entry's unit.
    if (item.selectedUnits->size() == 1) entry.selectedUnits = item.selectedUnits;
    else entry.selectedUnits = QList<SelectedUnits>{*unit};
    entry.selectedUnit = *unit;
    entry.itemgroupId = groups_[place(i).group].itemgroupId;
    return entry;
}

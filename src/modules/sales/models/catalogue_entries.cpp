#include "modules/sales/models/catalogue_entries.h"

#include <algorithm>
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
bool upperAsciiInto(std::vector<char16_t>& keys, QStringView item, QStringView unit) {
    auto append = [&keys](QStringView text) {
        for (const QChar c : text) {
            const char16_t letter = c.unicode();
            if (letter >= 0x80) return false;
            keys.push_back(letter >= u'a' && letter <= u'z' ? char16_t(letter - (u'a' - u'A')) : letter);
        }
        return true;
    };
    if (!append(item)) return false;
    keys.push_back(u' ');
    return append(unit);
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
    // The sort keys, upper-cased, lie end to end in one buffer while the
    // order is found: a catalogue of 100,000 units made and freed as many
    // texts of their own, each in memory the process had never used.
    struct Keyed {
        size_t at;
        qsizetype length;
        Place place;
    };
    std::vector<Keyed> keyed;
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
    keyed.reserve(units);
    std::vector<char16_t> keys;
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
                    keys.resize(at);
                    text.truncate(0);
                    if (items[i].itemName) text += *items[i].itemName;
                    text += QLatin1Char(' ');
                    text += unitName;
                    text = std::move(text).toUpper();
                    const char16_t* letter = reinterpret_cast<const char16_t*>(text.constData());
                    keys.insert(keys.end(), letter, letter + text.size());
                }
                keyed.push_back({at, qsizetype(keys.size() - at), {std::int32_t(g), std::int32_t(i), std::int32_t(u)}});
            }
        }
    }
    const char16_t* base = keys.data();
    std::stable_sort(keyed.begin(), keyed.end(), [base](const Keyed& a, const Keyed& b) {
        return QStringView(base + a.at, a.length) < QStringView(base + b.at, b.length);
    });
    std::vector<Place> places;
    places.reserve(keyed.size());
    for (const Keyed& k : keyed) places.push_back(k.place);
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

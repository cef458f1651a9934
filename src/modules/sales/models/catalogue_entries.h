#pragma once

#include "modules/sales/models/product_list.h"
#include "modules/sales/models/store_items_model.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

// The catalogue entries of the sales engine (one per item and sale unit) as
// places in the loaded grouped catalogue, not as copies of its items: a
// 100,000-item catalogue has a quarter of a million entries between the tiles
// and the flat list, and a copied item costs hundreds of bytes where a place
// costs twelve. The list shares the catalogue it points into (the groups are
// implicitly shared, so holding them copies nothing); an entry is made whole
// only when it is read, with the fields its kind of entry carries:
//   Tile: stockDetails, itemId, itemName, itemImages, stockAffect, isCombo,
//         globalInventoryItemMaster, taxCategories, barcode, notes, with
//         selectedUnits holding only the entry's unit, its selectedUnit and
//         the group's itemgroupId;
//   Flat: every field of the item, with its selectedUnit, its display
//         texts in searchName and searchNameAr and the group's itemgroupId;
//   Whole: entries made elsewhere (the store list's), held as they are.
class CatalogueEntries {
public:
    enum class Kind : std::uint8_t { Tile, Flat, Whole };
    struct Place {
        std::int32_t group = 0;
        std::int32_t item = 0;
        std::int32_t unit = 0;
    };

    CatalogueEntries() = default;
    CatalogueEntries(QList<ProductResponseModel> groups, std::vector<Place> places, Kind kind);

    // The tiles of one group: each of its items' units, in item and unit order.
    static CatalogueEntries page(const QList<ProductResponseModel>& groups, qsizetype group);
    // The flat list: every unit of every item of every group, in the order of
    // the upper-cased English display text; equal texts keep catalogue order.
    static CatalogueEntries flat(const QList<ProductResponseModel>& groups);
    // Entries made elsewhere, each read as it is; its unit is its selectedUnit.
    static CatalogueEntries whole(const QList<StoreItemsModel>& entries);

    qsizetype size() const { return places_ ? qsizetype(places_->size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    Kind kind() const { return kind_; }

    // The entry at i made whole (see the kinds above); an empty record for a
    // place the catalogue no longer has.
    StoreItemsModel at(qsizetype i) const;
    StoreItemsModel operator[](qsizetype i) const { return at(i); }
    StoreItemsModel first() const { return at(0); }

    // The parts of the entry at i, read in place. A place the catalogue no
    // longer has reads as an empty item and unit.
    const StoreItemsModel& item(qsizetype i) const;
    const SelectedUnits& unit(qsizetype i) const;
    const Place& place(qsizetype i) const { return (*places_)[size_t(i)]; }
    // "<item> <unit>", and the Arabic "<item> -<unit>" (the English text when
    // the item has no Arabic name holder); a Whole entry's own texts.
    struct DisplayTexts {
        QString en;
        QString ar;
    };
    DisplayTexts displayTexts(qsizetype i) const;

    // The catalogue the places point into.
    const QList<ProductResponseModel>& groups() const { return groups_; }
    // The same catalogue with changed values (a price list moved its prices):
    // the places stay, and read the new values.
    void setGroups(const QList<ProductResponseModel>& groups) { groups_ = groups; }
    // Both hold the same places (one build of the entries, whatever catalogue
    // values they read now).
    bool isSharedWith(const CatalogueEntries& other) const { return places_ == other.places_; }
    // Whether these are places in that very catalogue (the same shared list).
    bool isOf(const QList<ProductResponseModel>& groups) const {
        return groups_.size() == groups.size() && groups_.constData() == groups.constData();
    }
    void clear() { *this = CatalogueEntries(); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = StoreItemsModel;
        using difference_type = std::ptrdiff_t;
        using reference = StoreItemsModel;
        struct Arrow {
            StoreItemsModel value;
            const StoreItemsModel* operator->() const { return &value; }
        };
        using pointer = Arrow;

        const_iterator() = default;
        const_iterator(const CatalogueEntries* list, qsizetype i) : list_(list), i_(i) {}
        StoreItemsModel operator*() const { return list_->at(i_); }
        Arrow operator->() const { return Arrow{list_->at(i_)}; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++i_;
            return was;
        }
        qsizetype index() const { return i_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

    private:
        const CatalogueEntries* list_ = nullptr;
        qsizetype i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    // The item and unit of place i; null when the catalogue has no such place.
    const StoreItemsModel* itemAt(qsizetype i) const;
    const SelectedUnits* unitAt(qsizetype i) const;

    QList<ProductResponseModel> groups_;
    // Shared between copies of one build: a copy of the list costs a count.
    std::shared_ptr<const std::vector<Place>> places_;
    Kind kind_ = Kind::Tile;
};

// The tiles of every group and the flat list of one grouped catalogue, built
// together. They only read the catalogue, so a large one's are built on a
// worker beside its decoding and handed over whole.
struct CatalogueViews {
    QList<CatalogueEntries> pages;
    CatalogueEntries flat;
    static CatalogueViews of(const QList<ProductResponseModel>& groups);
};

// The display texts of an item's unit, as a flat entry carries them.
using CatalogueDisplayTexts = CatalogueEntries::DisplayTexts;
CatalogueDisplayTexts catalogueDisplayTexts(const StoreItemsModel& item, const SelectedUnits& unit);

// The whole entry of one unit of an item of that group: every field of the
// item, the unit, its display texts and the group's id. The item search and
// the scanner hand the cart this; the group is what sends the line to its
// kitchen printer, so an entry without it never reaches the kitchen.
StoreItemsModel catalogueEntry(const ProductResponseModel& group, const StoreItemsModel& item,
                               const SelectedUnits& unit);

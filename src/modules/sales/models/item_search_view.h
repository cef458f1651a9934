#pragma once

#include "modules/sales/models/catalogue_entries.h"
#include "modules/sales/models/store_items_model.h"

#include <QString>
#include <vector>

// The matches of an item search as a view over the searched list: the list
// itself (shared with the catalogue, not copied) and the positions of the
// matches in result order, or every entry in list order.
struct ItemSearchView {
    CatalogueEntries entries;
    std::vector<qsizetype> rows;
    bool all = false;

    qsizetype size() const { return all ? entries.size() : qsizetype(rows.size()); }
    bool isEmpty() const { return size() == 0; }
    // The position in the searched list of result i.
    qsizetype position(qsizetype i) const { return all ? i : rows[size_t(i)]; }
    // The entry of result i, made whole.
    StoreItemsModel at(qsizetype i) const { return entries.at(position(i)); }
    // The text a row shows: the entry's Arabic text in the Arabic layout when
    // it has one, else its English text.
    QString label(qsizetype i, bool arabic) const {
        const CatalogueEntries::DisplayTexts texts = entries.displayTexts(position(i));
        if (arabic && !texts.ar.isEmpty()) return texts.ar;
        return texts.en;
    }
    void clear() { *this = ItemSearchView(); }
};

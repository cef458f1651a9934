#pragma once

#include "modules/sales/models/store_items_model.h"

#include <QList>
#include <QString>
#include <vector>

// The matches of an item search as a view over the searched list: the list
// itself (shared with the catalogue, not copied) and the positions of the
// matches in result order, or every entry in list order.
struct ItemSearchView {
    QList<StoreItemsModel> entries;
    std::vector<qsizetype> rows;
    bool all = false;

    qsizetype size() const { return all ? entries.size() : qsizetype(rows.size()); }
    bool isEmpty() const { return size() == 0; }
    const StoreItemsModel& at(qsizetype i) const { return entries[all ? i : rows[size_t(i)]]; }
    // The text a row shows: the entry's Arabic text in the Arabic layout when
    // it has one, else its English text.
    QString label(qsizetype i, bool arabic) const {
        const StoreItemsModel& e = at(i);
        if (arabic && e.searchNameAr && !e.searchNameAr->isEmpty()) return *e.searchNameAr;
        return e.searchName.value_or(QString());
    }
    void clear() { *this = ItemSearchView(); }
};

#pragma once

#include "modules/sales/models/store_items_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCompleter>
#include <QLineEdit>
class QStringListModel;
class RebuildRegion;
class SalesController;

// The retail search bar: the search field, whose suggestions come from the
// store list as the cashier types and whose chosen suggestion joins the
// cart; with searchOnly false also the delivery, drive-thru and
// pending-order buttons and the clock. The field is emptied at every change
// of the cart ("cart-update", "search-item"). While delivery is chosen and no
// company is, the field's place stays empty.
class StoreSearchView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFieldHeight = 45;
    static constexpr int kButtonHeight = 50;

    explicit StoreSearchView(bool searchOnly, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    // The suggestions for the text typed last, in the order shown.
    const QList<StoreItemsModel>& suggestions() const { return suggestions_; }
    QStringList suggestionTexts() const;
    // The cashier chose the suggestion at row.
    void pickSuggestion(int row);

private:
    QWidget* build();
    void suggest(const QString& text);
    bool searchOnly_;
    QPointer<SalesController> sales_;
    RebuildRegion* region_;
    QPointer<QLineEdit> field_;
    QPointer<QCompleter> completer_;
    QStringListModel* model_;
    QList<StoreItemsModel> suggestions_;
};

#pragma once

#include "modules/sales/models/store_items_model.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListView;
class SearchEntriesModel;

// The item search card: a search line over a list of catalogue entries, one
// row of 62 per entry with its label. Each change of the text goes to
// onQueryChanged; a tap on a row gives its index to onEntryTap. The list is a
// view over the entries: only the rows in sight are drawn, so a catalogue of
// thousands lists at once.
class SearchAlertTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 62;
    static constexpr int kMaxLength = 240;

    struct Params {
        int listHeight = 0;
        QList<StoreItemsModel> entries{};
        // The entries' labels in the current language; a row shows its label,
        // or the entry's English text when it has none.
        QStringList entryLabels{};
        std::function<void(const QString&)> onQueryChanged{};
        std::function<void(int)> onEntryTap{};
    };
    explicit SearchAlertTile(Params params, QWidget* parent = nullptr);

    // Shows other entries (the search's new results); the typed text stays.
    void setEntries(QList<StoreItemsModel> entries, QStringList labels);
    // The width of the text field on a window of that size.
    static int fieldWidthFor(QSize window);

    QLineEdit* field() const { return field_; }
    QListView* list() const { return list_; }
    // The text of the row at index, as shown.
    QString rowText(int index) const;
    int rowCount() const;

private:
    QLineEdit* field_;
    QListView* list_;
    SearchEntriesModel* model_;
};

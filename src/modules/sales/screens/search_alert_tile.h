#pragma once

#include "modules/sales/models/item_search_view.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QResizeEvent;
class QListView;
class SearchEntriesModel;
class TextView;

// The item search card: a search line over a list of catalogue entries, one
// row of 62 per entry with its label. Each change of the text goes to
// onQueryChanged; a tap on a row gives its index to onEntryTap. The list
// presents the search's view in place: rows are added a page at a time as the
// list is scrolled, and new results change the rows shown, not the whole
// list, so a catalogue of 100,000 entries answers each key at once.
class SearchAlertTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 62;
    static constexpr int kMaxLength = 240;

    struct Params {
        int listHeight = 0;
        ItemSearchView entries{};
        // Rows show the entries' Arabic texts (English when they have none).
        bool arabic = false;
        std::function<void(const QString&)> onQueryChanged{};
        std::function<void(int)> onEntryTap{};
    };
    explicit SearchAlertTile(Params params, QWidget* parent = nullptr);

    // Shows other entries (the search's new results) from the top; the
    // typed text stays.
    void setEntries(ItemSearchView entries, bool arabic);
    // The width of the text field on a window of that size.
    static int fieldWidthFor(QSize window);

    QLineEdit* field() const { return field_; }
    QListView* list() const { return list_; }
    // The text of the row at index, as shown.
    QString rowText(int index) const;
    // The rows the list holds now (a page more is added as it is scrolled).
    int rowCount() const;
    // Rows added to the list at a time.
    static constexpr int kPageRows = 100;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showNoResult();

    QLineEdit* field_;
    QListView* list_;
    TextView* noResult_ = nullptr;
    SearchEntriesModel* model_;
};

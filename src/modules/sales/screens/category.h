#pragma once

#include "modules/sales/models/catalogue_entries.h"
#include "modules/sales/models/store_items_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

class QListView;
class CategoryTilesModel;

// One item group's page of the catalogue: a grid of tiles, one per entry
// (item and sale unit). A tile shows the item's picture, its name, the unit
// and the price; a tap adds the entry to the cart, or for a fuel station
// opens the fuel quantity dialog. The grid is a view over the entries: tiles
// are drawn only while in sight, and pictures are fetched for those only.
// The tiles follow "product-list" (prices may change with a price list).
class Category : public QWidget {
    Q_OBJECT
public:
    // Roles of the tiles' model, besides the name (Qt::DisplayRole).
    enum Role { UnitRole = Qt::UserRole + 1, PriceRole, PictureUrlRole, PictureRole };

    // pageIndex: the page of SalesController::categoryPages the entries came
    // from, which "product-list" reads again; -1 for none.
    explicit Category(CatalogueEntries items, int pageIndex = -1, QWidget* parent = nullptr);

    // The largest tile width on a window of that width: 250 above 1221.6
    // pixels, else 300. The grid fits as many columns as that allows.
    static int maxTileWidthFor(double windowWidth);
    static int tileHeightFor(bool isMobile) { return isMobile ? 200 : 250; }
    // The picture's height: 150 on a landscape window wider than 1500, 90 on
    // another landscape one, 100 when the window is at least as high as wide.
    static int pictureHeightFor(QSize window);
    static constexpr int kPictureWidth = 75;
    // The texts of an entry's tile in the current layout.
    static QString nameText(const StoreItemsModel& entry);
    static QString unitText(const StoreItemsModel& entry);
    static QString priceText(const StoreItemsModel& entry);

    const CatalogueEntries& items() const { return items_; }
    QListView* grid() const { return grid_; }
    QAbstractItemModel* model() const;
    // The size of one tile as the grid lays it out.
    QSize tileSize() const;
    // What a tap on the entry at index does: the handler's action when one
    // is set, else the entry goes to the cart.
    void tapEntry(int index);
    void setTapHandler(std::function<void(const StoreItemsModel&)> handler) { tapHandler_ = std::move(handler); }
    // Kept until the grid first draws its tiles, or until the page goes.
    void holdUntilDrawn(std::shared_ptr<void> hold) { drawHold_ = std::move(hold); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateGrid();
    // The width the grid's rows are laid out in.
    int layoutWidth() const;
    CatalogueEntries items_;
    std::function<void(const StoreItemsModel&)> tapHandler_;
    std::shared_ptr<void> drawHold_;
    QListView* grid_;
    CategoryTilesModel* model_;
    int maxTileWidth_;
    int tileHeight_;
};

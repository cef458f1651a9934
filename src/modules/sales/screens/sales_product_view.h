#pragma once

#include "modules/sales/models/catalogue_entries.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class BarcodeKeyboardListener;
class Category;
class QStackedWidget;
class RebuildRegion;

// The catalogue of the desktop sales page: the group bar (arrows that scroll
// it and one button per item group) over the chosen group's page of tiles;
// the no-connection page with a retry when the catalogue could not be
// loaded, a loader while it loads. Rebuilt on "sales-products"; a group's
// page is made when first shown and kept while its entries stay the same,
// so moving between groups builds nothing twice. A keyboard-wedge scanner
// is listened to while the catalogue is shown.
class SalesProductView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 50;
    static constexpr int kButtonHeight = 35;
    // The widest an arrow of the group bar stands.
    static constexpr int kArrowWidth = 40;

    explicit SalesProductView(QWidget* parent = nullptr);
    ~SalesProductView() override;

    // 60% of the window's width; the window's width less 10 when it is at
    // least as high as wide.
    static int viewWidthFor(QSize window);
    int viewWidth() const { return viewWidth_; }
    // The page of the chosen group, when the catalogue is shown.
    Category* currentPage() const;
    BarcodeKeyboardListener* scanner() const { return scanner_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* build();
    QWidget* buildBar();
    // The kept pages follow the controller's pages; the chosen one is shown.
    void syncPages();

    int viewWidth_;
    RebuildRegion* region_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QList<CatalogueEntries> pageSources_;
    QList<QPointer<Category>> pageWidgets_;
    BarcodeKeyboardListener* scanner_ = nullptr;
};

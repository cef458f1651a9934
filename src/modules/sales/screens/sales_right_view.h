#pragma once

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QWidget>

class CartLineList;
class RebuildRegion;
class SalesController;
struct CartRow;

// The cart panel: the order being built or the saved order that was opened,
// its lines newest first, its total, the summary of a saved order and the
// bar of actions that fits the order's status. It keeps no state of its own:
// it reads the sales controller and calls it. It also keeps the order's
// receipt strips laid out, hidden, for capture.
class SalesRightView : public QWidget {
    Q_OBJECT
public:
    explicit SalesRightView(QWidget* parent = nullptr);
    // The window's height less 280 on the mobile layout; on the desktop less
    // 141 in the English layout and less 144 in the Arabic one.
    static int panelHeightFor(QSize window, bool isMobile, bool english);
    int panelHeight() const { return panelHeight_; }
    // The lines area's height for a status.
    static int linesHeightFor(int panelHeight, bool isMobile, const QString& status);

    // Reads the controller again: the lines that changed, the total, the
    // summary and the bar.
    void refresh();
    CartLineList* lineList() const { return list_; }

    // The notes and add-ons editor of a line of the edited list.
    void getnotes(int index);

private:
    void rebuildStrips();
    QWidget* buildHeader();
    QWidget* buildTotal();
    QWidget* buildSummary(bool portrait);
    QWidget* buildBar();
    QWidget* buildPrint(bool addMoreBar);
    void quantityTap(const CartRow& row);
    void notesTap(const CartRow& row);
    void deleteSwipe(const CartRow& row);

    QPointer<SalesController> sales_;
    int panelHeight_;
    bool mobile_ = false;
    QWidget* body_ = nullptr;
    RebuildRegion* header_ = nullptr;
    RebuildRegion* total_ = nullptr;
    QWidget* linesArea_ = nullptr;
    CartLineList* list_ = nullptr;
    QWidget* loading_ = nullptr;
    RebuildRegion* portrait_ = nullptr;
    RebuildRegion* summary_ = nullptr;
    RebuildRegion* bar_ = nullptr;
    RebuildRegion* strips_ = nullptr;
    RebuildRegion* pages_ = nullptr;
    // What each part showed when it was last built.
    QHash<RebuildRegion*, QString> keys_;
};

#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class RebuildRegion;
class SalesController;

// The sliding cart panel of the mobile sales page: it lies at the bottom of
// its host at the closed height and rises to the open height; the host's
// body is darkened under it in step with how far it is open. A tap on the
// panel toggles it (the flag cartPanelOpen follows once it has moved); a tap
// or a downward fling on the darkened body closes it and leaves the flag,
// except for a "FUEL" merchant.
class SlidingCartPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClosedHeight = 90;
    // The closed panel's extra room for a reservation's save row.
    static constexpr int kSaveRowHeight = 48;
    static constexpr int kAnimationMs = 250;

    SlidingCartPanel(QWidget* body, QWidget* content, int openHeight, QWidget* parent = nullptr);
    ~SlidingCartPanel() override;

    // The panel shown now, if any.
    static SlidingCartPanel* current();

    // Moves the panel; done runs once it stands still.
    void open(std::function<void()> done = {});
    void close(std::function<void()> done = {});
    // How far it is open, 0 closed to 1 open.
    double openFraction() const { return fraction_; }
    int openHeight() const { return openHeight_; }
    int closedHeight() const { return closedHeight_; }
    // Another closed height (never above the open one); the panel is placed again.
    void setClosedHeight(int height);
    int panelHeight() const;
    QWidget* panel() const { return panel_; }
    QWidget* shade() const { return shade_; }
    // A tap or a downward fling on the shade.
    void shadeTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveTo(double fraction, std::function<void()> done);
    void place();
    QWidget* body_;
    QWidget* shade_;
    QWidget* panel_;
    int openHeight_;
    int closedHeight_ = kClosedHeight;
    double fraction_ = 0;
    QPointer<QVariantAnimation> animation_;
    QPoint pressAt_;
    qint64 pressTime_ = 0;
};

// Open and close the cart panel of the mobile page; once it has moved the
// sales controller's cartPanelOpen follows and "bottom-sheet-update" is
// announced. Without a panel on screen only the flag changes.
void expandPanel(SalesController* sales);
void collapsPanel(SalesController* sales);

// The mobile sales page of route "/sales": the sales home over a blurred
// backdrop and the sliding cart panel (open at 80% of the screen's height;
// no higher than closed while the day-close screen is open). Rebuilt on the
// terminal controller's "mobile-home".
class MobileSales : public QWidget {
    Q_OBJECT
public:
    explicit MobileSales(QWidget* parent = nullptr);
    SlidingCartPanel* slidingPanel() const { return panel_; }
    // The panel's content (rebuilt on "bottom-sheet-update"): the handle, the
    // order number, type, table, amount and line count, and the cart panel.
    static QWidget* panelContent();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* build();
    QPointer<SlidingCartPanel> panel_;
};

// The mobile sales home: the app bar, then on a card the order-type strip
// (rebuilt on "sales-types") over the body for the order type.
class SalesHomeMobileView : public QWidget {
    Q_OBJECT
public:
    explicit SalesHomeMobileView(QWidget* parent = nullptr);
    enum class Body { Catalogue, Tables, Delivery, Pending, Payment };
    // The body for an order type (and the order status).
    static Body bodyView(const SalesController& sales, const QString& orderType);
    static QWidget* buildBody(const SalesController& sales, const QString& orderType);
    // The strip: up to five order-type buttons and the more button.
    static QWidget* buildStrip();
    static QWidget* salesViewMobile();

private:
    QPointer<SalesController> sales_;
};

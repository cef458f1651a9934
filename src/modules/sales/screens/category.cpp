/*
 * Draws a scrolling grid of catalogue tiles and turns a tap into a cart entry, a fuel quantity
 * dialog or a handler's action. Category keeps the entries and copies them to CategoryTilesModel,
 * which works out texts and pictures when the delegate asks while painting. Pictures come from one
 * store shared by the pages; a row whose picture is not there yet is noted and repainted when its
 * address arrives. The delegate's tile size and the view's grid size must agree, so updateGrid
 * sets both. A price list update replaces the entries and resets the model.
 */
#include "modules/sales/screens/category.h"

#include "common/components/network_image_cache.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "common/services/installation_settings.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/sub_screens/fuel_quantity_alert.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"
#include "utils/theme_settings/app_theme.h"

#include <QHash>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

bool englishLayout() {
    return !layoutIsRightToLeft();
}

// Pictures of the tiles by address, fetched once through the picture cache
// when a tile first asks for one.
class TilePictures : public QObject {
    Q_OBJECT
public:
    static TilePictures& instance() {
        static TilePictures pictures;
        return pictures;
    }
    // The picture of url; null until it has arrived (the fetch starts now).
    QImage picture(const QString& url) {
        if (url.isEmpty()) return {};
        // A stored null image is returned here too, so an address whose load gave a null image is
        // not asked for again.
        if (auto it = images_.constFind(url); it != images_.cend()) return *it;
        // Tiles are painted many times while a fetch runs. The address is noted before the fetch
        // starts and is not removed afterwards, so it is loaded once however often it is asked
        // for.
        if (!asked_.contains(url)) {
            asked_.insert(url);
            sales_reply::detach(fetch(url), "a tile picture");
        }
        return {};
    }

signals:
    void arrived(const QString& url);

private:
    // url is taken by value because the coroutine outlives the call that started it; a reference
    // could dangle after co_await. The image is stored before arrived is emitted, since the
    // listeners ask picture() again and must find it.
    QCoro::Task<> fetch(QString url) {
        const QUrl address(url);
        QImage image = co_await NetworkImageCache::instance().load(address);
        images_.insert(url, image);
        emit arrived(url);
    }
    QHash<QString, QImage> images_;
    QSet<QString> asked_;
};

QString pictureUrlOf(const StoreItemsModel& e) {
    if (e.itemImages && !e.itemImages->isEmpty() && e.itemImages->first().imgUrl &&
        !e.itemImages->first().imgUrl->isEmpty())
        return *e.itemImages->first().imgUrl;
    return InstallationSettings::instance().defaultPictureUrl;
}

} // namespace

// The entries as rows for the view. waiting_ ties an address to the rows that asked for it in
// vain, so one arrival repaints a few tiles and not the whole grid.
class CategoryTilesModel : public QAbstractListModel {
public:
    explicit CategoryTilesModel(QObject* parent) : QAbstractListModel(parent) {
        connect(&TilePictures::instance(), &TilePictures::arrived, this, [this](const QString& url) {
            // Only rows that asked for the picture are told.
            const QList<int> rows = waiting_.take(url);
            for (int row : rows)
                if (row < items_.size()) emit dataChanged(index(row), index(row), {Category::PictureRole});
        });
    }
    // The waiting rows are dropped with the old entries, as their numbers would point at other
    // items now. The tiles ask again when they are painted after the reset.
    void set(const CatalogueEntries& items) {
        beginResetModel();
        items_ = items;
        waiting_.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(items_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= items_.size()) return {};
        // Made whole once for the role asked.
        const StoreItemsModel e = items_.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return Category::nameText(e);
        case Category::UnitRole:
            return Category::unitText(e);
        case Category::PriceRole:
            return Category::priceText(e);
        case Category::PictureUrlRole:
            return pictureUrlOf(e);
        case Category::PictureRole: {
            const QString url = pictureUrlOf(e);
            QImage image = TilePictures::instance().picture(url);
            if (image.isNull()) {
                // The row is noted once per address, however often it is painted. While its own
                // picture is missing it may wait for two: for url and for the default. With the
                // default already stored, row 3 shows that at first and changes to its own picture
                // when url arrives.
                if (!waiting_[url].contains(index.row())) waiting_[url].append(index.row());
                // A picture that failed shows the default one.
                const QString fallback = InstallationSettings::instance().defaultPictureUrl;
                if (fallback != url) image = TilePictures::instance().picture(fallback);
                if (image.isNull() && fallback != url && !waiting_[fallback].contains(index.row()))
                    waiting_[fallback].append(index.row());
            }
            return image;
        }
        default:
            return {};
        }
    }

private:
    CatalogueEntries items_;
    mutable QHash<QString, QList<int>> waiting_;
};

namespace {

// One tile: the picture at the top, the name in up to two lines, the unit
// at the start of the last line and the price at its end.
class TileDelegate : public QStyledItemDelegate {
public:
    TileDelegate(QSize tile, int pictureHeight, QObject* parent)
        : QStyledItemDelegate(parent), tile_(tile), pictureHeight_(pictureHeight) {}
    void setTile(QSize tile) { tile_ = tile; }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return tile_; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ThemeData& theme = AppTheme::instance().current();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect card = option.rect.adjusted(5, 5, -5, -5);
        QPainterPath cardPath;
        cardPath.addRoundedRect(card, 10, 10);
        p->fillPath(cardPath, (option.state & QStyle::State_MouseOver) ? theme.hover : theme.card);
        p->setPen(QPen(theme.divider, 1));
        p->drawPath(cardPath);

        // The picture.
        QRect picture(0, card.top() + 8, Category::kPictureWidth,
                      std::min(pictureHeight_, card.height() / 2));
        // The picture is never more than half the card high. A rect of 200 leaves a card of 190,
        // so a wanted height of 100 becomes 95 and the name still has room below.
        picture.moveLeft(card.center().x() - picture.width() / 2);
        QPainterPath picturePath;
        picturePath.addRoundedRect(picture, 5, 5);
        p->fillPath(picturePath, theme.canvas);
        const QImage image = index.data(Category::PictureRole).value<QImage>();
        if (!image.isNull()) {
            p->save();
            p->setClipPath(picturePath);
            // The image is scaled to cover the frame and the clip cuts off what sticks out. An
            // image of 200 x 100 in a frame of 75 x 90 is scaled by 0.9 to 180 x 90, and centring
            // it loses 52.5 at each side.
            QSizeF scaled = QSizeF(image.size()).scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
            QRectF target(QPointF(0, 0), scaled);
            target.moveCenter(QRectF(picture).center());
            p->drawImage(target, image);
            p->restore();
        }

        const QRect text = card.adjusted(10, 0, -10, -8);
        QFont nameFont = option.font;
        nameFont.setPixelSize(theme.bodyMedium.size + 1);
        nameFont.setWeight(QFont::DemiBold);
        QFont rowFont = option.font;
        rowFont.setPixelSize(theme.bodyMedium.size);
        const QFontMetrics rowMetrics(rowFont);
        const int rowTop = text.bottom() - rowMetrics.height();
        const QRect nameBox(text.left(), picture.bottom() + 6, text.width(), rowTop - picture.bottom() - 8);

        p->setPen(theme.bodyMedium.color);
        p->setFont(nameFont);
        const QStringList lines = twoLines(index.data(Qt::DisplayRole).toString(), nameFont, nameBox.width());
        const QFontMetrics nameMetrics(nameFont);
        int y = nameBox.top();
        for (const QString& line : lines) {
            p->drawText(QRect(nameBox.left(), y, nameBox.width(), nameMetrics.height()),
                        int(Qt::AlignLeading | Qt::AlignVCenter) | Qt::TextSingleLine, line);
            y += nameMetrics.height();
        }

        p->setFont(rowFont);
        const QRect row(text.left(), rowTop, text.width(), rowMetrics.height());
        const QString price = index.data(Category::PriceRole).toString();
        const int priceWidth = rowMetrics.horizontalAdvance(price);
        p->setPen(theme.bodyMedium.color);
        p->drawText(row, int(Qt::AlignTrailing | Qt::AlignVCenter) | Qt::TextSingleLine, price);
        // The price is drawn in full and the unit gets what is left, less a gap of 8. In a row of
        // 200 with a price of 60 the unit is cut at 132; max keeps the width from going below
        // zero.
        const QString unit = rowMetrics.elidedText(index.data(Category::UnitRole).toString(), Qt::ElideRight,
                                                   std::max(0, row.width() - priceWidth - 8));
        p->drawText(row, int(Qt::AlignLeading | Qt::AlignVCenter) | Qt::TextSingleLine, unit);
        p->restore();
    }

    // The text in at most two lines at width, the second cut with an ellipsis.
    static QStringList twoLines(const QString& text, const QFont& font, int width) {
        QStringList out;
        if (width <= 0) return out;
        // Only the first line is laid out, to learn where the text wraps. What follows is handed
        // to elidedText as one piece: if it fits it stays whole, else it ends in an ellipsis.
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (!first.isValid()) {
            layout.endLayout();
            return out;
        }
        first.setLineWidth(width);
        out << text.mid(first.textStart(), first.textLength()).trimmed();
        const int rest = first.textStart() + first.textLength();
        layout.endLayout();
        if (rest < text.size())
            out << QFontMetrics(font).elidedText(text.mid(rest).trimmed(), Qt::ElideRight, width);
        return out;
    }

private:
    QSize tile_;
    int pictureHeight_;
};

} // namespace

Category::Category(CatalogueEntries items, int pageIndex, QWidget* parent)
    : QWidget(parent), items_(std::move(items)) {
    setObjectName(QStringLiteral("Category"));
    const QSize window = ViewMetrics::windowSize();
    CommonController* common = registered<CommonController>();
    maxTileWidth_ = maxTileWidthFor(window.width());
    tileHeight_ = tileHeightFor(common && common->isMobile);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    model_ = new CategoryTilesModel(this);
    model_->set(items_);
    grid_ = new QListView(this);
    grid_->setObjectName(QStringLiteral("categoryGrid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setMouseTracking(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A phone's grid scrolls by touch: no scroll bar stands beside its tiles.
    if (common && common->isMobile) grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setFocusPolicy(Qt::NoFocus);
    auto* delegate = new TileDelegate(QSize(maxTileWidth_, tileHeight_), pictureHeightFor(window), grid_);
    grid_->setItemDelegate(delegate);
    grid_->setModel(model_);
    grid_->setGridSize(QSize(maxTileWidth_, tileHeight_));
    layout->addWidget(grid_);
    grid_->viewport()->installEventFilter(this);
    connect(grid_, &QListView::clicked, this, [this](const QModelIndex& index) { tapEntry(index.row()); });

    if (SalesController* sales = registered<SalesController>()) {
        // A price list changes the prices of the page's entries.
        QPointer<SalesController> controller(sales);
        // pageIndex is checked against the present categoryPages, because that list can be shorter
        // than when the page was made. Out of range, or at -1, the old entries stay and the model
        // is only reset.
        onUpdate(sales, {QStringLiteral("product-list")}, this, [this, controller, pageIndex] {
            if (!controller) return;
            if (pageIndex >= 0 && pageIndex < controller->categoryPages.size())
                items_ = controller->categoryPages[pageIndex];
            model_->set(items_);
        });
    }
}

QAbstractItemModel* Category::model() const {
    return model_;
}

int Category::maxTileWidthFor(double windowWidth) {
    return windowWidth > 1221.6 ? 250 : 300;
}

int Category::pictureHeightFor(QSize window) {
    if (window.width() > window.height()) return window.width() > 1500 ? 150 : 90;
    return 100;
}

// The English name is put in capitals; the other one is shown as stored. In a right-to-left layout
// an entry with no such name, or an empty one, falls back to the English capitals.
QString Category::nameText(const StoreItemsModel& e) {
    const QString english = e.itemName.value_or(QString()).toUpper();
    if (englishLayout()) return english;
    if (e.globalInventoryItemMaster && e.globalInventoryItemMaster->itemName &&
        !e.globalInventoryItemMaster->itemName->isEmpty())
        return *e.globalInventoryItemMaster->itemName;
    return english;
}

QString Category::unitText(const StoreItemsModel& e) {
    if (!e.selectedUnit || !e.selectedUnit->selectedUnitDetails) return QString();
    const SelectedUnitDetails& details = *e.selectedUnit->selectedUnitDetails;
    if (!englishLayout() && details.globalinventoryUnits && details.globalinventoryUnits->unitName)
        return *details.globalinventoryUnits->unitName;
    return details.unitName.value_or(QString());
}

// Only an isCombo of exactly "N" takes the sales price. Another value, or none at all, takes the
// offer price, so an entry without isCombo, with a sales price of 5 and no offer price, shows "0".
QString Category::priceText(const StoreItemsModel& e) {
    if (!e.selectedUnit) return QStringLiteral("0");
    const bool ordinary = e.isCombo.value_or(QString()) == QLatin1String("N");
    const std::optional<double> price = ordinary ? e.selectedUnit->salesPrice : e.selectedUnit->offerPrice;
    return price ? fmt2(*price) : QStringLiteral("0");
}

QSize Category::tileSize() const {
    return grid_->gridSize();
}

void Category::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateGrid();
}

// Only watches: the base class's answer is returned, so the viewport still gets the event. Once a
// paint has emptied drawHold_, reset does nothing until holdUntilDrawn is called again.
bool Category::eventFilter(QObject* watched, QEvent* event) {
    // The columns follow the width of the grid's viewport, which settles
    // after the page's own size.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) updateGrid();
    // What waited for the tiles goes on after this paint.
    if (watched == grid_->viewport() && event->type() == QEvent::Paint) drawHold_.reset();
    return QWidget::eventFilter(watched, event);
}

// Gives a width that stays the same whether the scroll bar shows or not. With contents of 800, a
// bar of 16 and no frame, the answer is 784 with the viewport at 800 and also at 784, so the
// columns do not jump when the bar comes.
int Category::layoutWidth() const {
    const int viewport = grid_->viewport()->width();
    if (grid_->verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded) return viewport;
    // The list view lays its rows out as if its scroll bar stood beside them,
    // shown or not, with the frame some styles draw around the contents
    // only; a row wider than that wraps, and a grid of two columns showed
    // one.
    QStyle* style = grid_->style();
    QScrollBar* bar = grid_->verticalScrollBar();
    if (style->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, bar)) return viewport;
    int frame = 0;
    if (style->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, grid_)) {
        QStyleOption option;
        option.initFrom(grid_);
        frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, grid_) * 2;
    }
    // The view's whole inside (its largest viewport) less the bar's room.
    const int rowRoom =
        grid_->contentsRect().width() - style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar) - frame;
    return std::min(viewport, rowRoom);
}

void Category::updateGrid() {
    // As many columns as fit at the largest tile width, sharing the width
    // the rows are laid out in.
    const int width = layoutWidth();
    if (width <= 0) return;
    // Rounding up keeps a tile from passing maxTileWidth_. At a width of 1000 and a limit of 300,
    // 3.33 becomes 4 columns and the tile is 999 / 4 = 249 wide; rounding down would give 3 tiles
    // of 333.
    const int columns = std::max(1, int(std::ceil(double(width) / maxTileWidth_)));
    // The icon view wraps a row whose tiles reach its last pixel: the row
    // keeps that pixel free.
    const QSize tile(std::max(1, (width - 1) / columns), tileHeight_);
    // Setting the grid size lays the view out again, which can resize the viewport and lead back
    // here through eventFilter. Stopping at an unchanged size ends that round.
    if (tile == grid_->gridSize()) return;
    // The delegate learns the size first, so the new layout already gets it from sizeHint. The
    // cast holds as long as the constructor's TileDelegate stays the grid's delegate.
    static_cast<TileDelegate*>(grid_->itemDelegate())->setTile(tile);
    grid_->setGridSize(tile);
}

// A handler comes before everything else and needs no controller. An index outside the list does
// nothing, which covers a call that arrives after the entries were replaced by fewer.
void Category::tapEntry(int index) {
    if (index < 0 || index >= items_.size()) return;
    if (tapHandler_) {
        tapHandler_(items_[index]);
        return;
    }
    SalesController* sales = registered<SalesController>();
    if (!sales) return;
    const StoreItemsModel entry = items_[index];
    AuthController* auth = registered<AuthController>();
    if (auth && auth->merchantType == QLatin1String("FUEL")) {
        // The dialog measures litres at the unit's price: an entry without a
        // price above zero is refused there and nothing opens.
        openFuelQuantityAlert(entry);
        return;
    }
    sales_reply::detach(sales->addItemsTocart(entry), "adding a catalogue entry");
}

#include "category.moc"

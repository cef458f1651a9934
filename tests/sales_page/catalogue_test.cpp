#include "page_fixture.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_loading.h"
#include "common/screens/no_internet_screen.h"
#include "crenn/crenn.h"
#include "modules/sales/models/product_list.h"
#include "modules/sales/screens/category.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_product_view.h"
#include "modules/sales/screens/sub_screens/fuel_quantity_alert.h"
#include "platform/barcode_listener.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// The tiles of a page as a cashier reads them: "name | unit | price".
QStringList tileTexts(Category* page) {
    QStringList out;
    QAbstractItemModel* m = page->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, 0);
        out << i.data().toString() + " | " + i.data(Category::UnitRole).toString() + " | " +
                   i.data(Category::PriceRole).toString();
    }
    return out;
}

void tapTile(Category* page, int row) {
    QListView* grid = page->grid();
    const QRect r = grid->visualRect(page->model()->index(row, 0));
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Types keys on a window as a keyboard (or a wedge scanner) does.
void typeOnWindow(QWindow* window, const QString& keys) {
    for (QChar c : keys)
        QTest::keyClick(window, c.toLatin1());
}

// The backend's first group grown to `items` items (copies of its first
// under ids of their own): a page long enough to scroll.
void growCatalogueFirstGroup(TestBackend& server, int items) {
    TestBackend::Json& list = server.state()["sales_masters"]["groups"][0]["itemList"];
    const TestBackend::Json model = list[0];
    for (int n = int(list.size()); n < items; ++n) {
        TestBackend::Json item = model;
        item["itemId"] = "GROWN-" + std::to_string(n);
        item["itemName"] = "Grown " + std::to_string(n);
        list.push_back(std::move(item));
    }
}

// The first `columns` tiles (as many as there are) stand side by side in
// the first row, each `tile` wide, and the next one starts the second row.
void expectFirstRow(Category* page, int columns, int tile) {
    QListView* grid = page->grid();
    const QRect first = grid->visualRect(page->model()->index(0, 0));
    for (int c = 1; c < std::min(columns, page->model()->rowCount()); ++c) {
        const QRect r = grid->visualRect(page->model()->index(c, 0));
        EXPECT_EQ(r.top(), first.top()) << "tile " << c;
        EXPECT_EQ(std::abs(r.left() - first.left()), c * tile) << "tile " << c;
    }
    if (page->model()->rowCount() > columns) {
        EXPECT_GT(grid->visualRect(page->model()->index(columns, 0)).top(), first.top());
    }
}

} // namespace

TEST_F(SalesPageTest, TilesShowNameUnitAndPriceInBothLanguagesAndTheGroupsSwitchPages) {
    // A combo without an offer price.
    backend->state()["sales_masters"]["groups"][1]["itemList"][1]["selectedUnits"][0].erase("offerPrice");
    loadCatalogue();
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        auto* view = showFirstGroupIn<SalesProductView>(locale);
        Category* page = view->currentPage();
        ASSERT_TRUE(page);
        if (locale == "en_EN") {
            EXPECT_EQ(tileTexts(page),
                      QStringList({"CHICKEN KEBAB | Plate | 28.00", "CHICKEN KEBAB | Half | 15.50",
                                   "LAMB KOFTA | Plate | 35.50"}));
        } else {
            const QStringList arabic = tileTexts(page);
            ASSERT_EQ(arabic.size(), 3);
            EXPECT_TRUE(arabic[0].startsWith(QString::fromUtf8("كباب دجاج | "))) << arabic[0].toStdString();
            EXPECT_TRUE(arabic[0].endsWith(" | 28.00"));
            // The back arrow stands at the start of the bar: the right in Arabic, pointing there.
            auto* back = shownChild(view, "groupsBack");
            auto* forward = shownChild(view, "groupsForward");
            ASSERT_TRUE(back && forward);
            EXPECT_GT(back->mapTo(view, QPoint()).x(), forward->mapTo(view, QPoint()).x());
            EXPECT_TRUE(back->findChild<IconView*>()->isMirrored());
        }
        // The second group: its page is made when its button is tapped.
        tap<SecondaryButton>(view, "groupButton1");
        EXPECT_EQ(sales->selectedCategoryIndex, 1);
        EXPECT_TRUE(shownChild<SecondaryButton>(view, "groupButton1")->property("selected").toBool());
        page = view->currentPage();
        ASSERT_TRUE(page);
        // A combo shows its offer price, "0" without one.
        const QStringList drinks = tileTexts(page);
        ASSERT_EQ(drinks.size(), 2);
        EXPECT_TRUE(drinks[0].endsWith(" | 12.00")) << drinks[0].toStdString();
        EXPECT_TRUE(drinks[1].endsWith(" | 0")) << drinks[1].toStdString();
        // Back to the first: the page made before is shown again, not rebuilt.
        tap<SecondaryButton>(view, "groupButton0");
        Category* first = view->currentPage();
        tap<SecondaryButton>(view, "groupButton1");
        tap<SecondaryButton>(view, "groupButton0");
        EXPECT_EQ(view->currentPage(), first);
        saveGallery("sales_catalogue_" + locale.left(2));
        clearWindow();
    }
}

// A price list moves the prices of the catalogue the tiles read: the drawn
// page shows each tile's own item, unit and new price in both languages, a
// tap sells at that price, and the reset puts the loaded prices back, all on
// the page already made.
TEST_F(SalesPageTest, TilesFollowAPriceListAndItsResetOnTheirOwnItemsAndUnits) {
    loadCatalogue();
    const QStringList wholesale = {"CHICKEN KEBAB | Plate | 23.80", "CHICKEN KEBAB | Half | 13.17",
                                   "LAMB KOFTA | Plate | 30.18"};
    const QStringList loaded = {"CHICKEN KEBAB | Plate | 28.00", "CHICKEN KEBAB | Half | 15.50",
                                "LAMB KOFTA | Plate | 35.50"};
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        auto* view = showFirstGroupIn<SalesProductView>(locale);
        Category* page = view->currentPage();
        ASSERT_TRUE(page);
        // "name | price" of each tile in the layout's language, in the same order.
        const auto shownAs = [&](const QStringList& english) {
            const QStringList arabicNames = {QString::fromUtf8("كباب دجاج"), QString::fromUtf8("كباب دجاج"),
                                             QString::fromUtf8("كفتة لحم")};
            QStringList out;
            for (qsizetype i = 0; i < english.size(); ++i)
                out << (locale == "en_EN" ? english[i].section(" | ", 0, 0) : arabicNames[i]) + " | " +
                           english[i].section(" | ", 2);
            return out;
        };
        const auto namesAndPrices = [&] {
            QStringList out;
            for (const QString& tile : tileTexts(page)) out << tile.section(" | ", 0, 0) + " | " + tile.section(" | ", 2);
            return out;
        };
        EXPECT_EQ(namesAndPrices(), shownAs(loaded));
        sales->setPrice(QStringLiteral("W"));
        flush();
        EXPECT_EQ(view->currentPage(), page);
        EXPECT_EQ(namesAndPrices(), shownAs(wholesale));
        if (locale == "en_EN") { EXPECT_EQ(tileTexts(page), wholesale); } // units too
        tapTile(page, 1);
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
        EXPECT_EQ(sales->cartItems[0].itemPrice.value_or(""), "13.17");
        sales->resetPrice();
        flush();
        EXPECT_EQ(view->currentPage(), page);
        EXPECT_EQ(namesAndPrices(), shownAs(loaded));
        sales->clearItemsFromCart();
        clearWindow();
    }
}

// The demo catalogue as it ships: each tile shows its own item's picture,
// fetched from the backend, not an empty box or the default picture.
TEST_F(SalesPageTest, TheDemoItemsTilesShowTheirPicturesFromTheBackend) {
    TestBackend shipped;
    ASSERT_TRUE(shipped.loadDemoData());
    backend->state()["sales_masters"]["groups"] = shipped.state()["sales_masters"]["groups"];
    loadCatalogue();
    auto* view = show<SalesProductView>();
    for (int group = 0; group < 2; ++group) {
        SCOPED_TRACE(group);
        tap<SecondaryButton>(view, "groupButton" + QString::number(group));
        Category* page = view->currentPage();
        ASSERT_TRUE(page);
        QAbstractItemModel* tiles = page->model();
        ASSERT_GT(tiles->rowCount(), 0);
        for (int row = 0; row < tiles->rowCount(); ++row) {
            const QModelIndex tile = tiles->index(row, 0);
            const QString url = tile.data(Category::PictureUrlRole).toString();
            EXPECT_TRUE(url.startsWith(backend->baseUrl() + "images/items/")) << url.toStdString();
            // The default picture stands in while the item's own is on its way.
            EXPECT_TRUE(waitUntil([&] {
                return tile.data(Category::PictureRole).value<QImage>().size() == QSize(120, 90);
            })) << url.toStdString();
            EXPECT_FALSE(backend->requestsTo(url.mid(backend->baseUrl().size())).isEmpty()) << url.toStdString();
        }
    }
    saveGallery("sales_catalogue_pictures");
}

TEST_F(SalesPageTest, TileWidthAndPictureHeightFollowTheWindow) {
    for (const auto& [width, maxTile] :
         QList<std::pair<double, int>>{{1221.6, 300}, {1222, 250}, {1000, 300}, {1600, 250}})
        EXPECT_EQ(Category::maxTileWidthFor(width), maxTile) << width;
    for (const auto& [size, height] : QList<std::pair<QSize, int>>{
             {{1500, 900}, 90}, {{1501, 900}, 150}, {{1366, 768}, 90}, {{800, 800}, 100}, {{600, 1000}, 100}})
        EXPECT_EQ(Category::pictureHeightFor(size), height) << size.width() << "x" << size.height();
    EXPECT_EQ(Category::tileHeightFor(false), 250);
    EXPECT_EQ(Category::tileHeightFor(true), 200);

    // Laid out: as many columns as the largest tile allows, sharing the
    // width, whether the grid scrolls (a long group) or not.
    growCatalogueFirstGroup(*backend, 40);
    loadCatalogue();
    for (const auto& [window, maxTile] : QList<std::pair<int, int>>{{1221, 300}, {1222, 250}, {1900, 250}}) {
        for (const int group : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("%1 px, group %2").arg(window).arg(group).toStdString());
            sales->selectedCategoryIndex = group;
            sales->changeTabview(group);
            auto* view = show<SalesProductView>(QSize(window, 800));
            Category* page = view->currentPage();
            ASSERT_TRUE(page);
            EXPECT_EQ(page->grid()->verticalScrollBar()->isVisible(), group == 0);
            const int viewport = page->grid()->viewport()->width();
            const int tile = page->tileSize().width();
            const int columns = (viewport + maxTile - 1) / maxTile;
            EXPECT_EQ(page->tileSize().height(), 250);
            EXPECT_LE(tile, maxTile);
            EXPECT_LE(tile * columns, viewport);
            EXPECT_GT(tile * columns, viewport - 30);
            expectFirstRow(page, columns, tile);
            clearWindow();
        }
    }
}

// A narrow window (a phone, 400 wide): the tiles fill each row of the page's
// width, two to a row, and no scroll bar stands beside them, in both layouts.
TEST_F(SalesPageTest, OnANarrowWindowTwoTilesFillEachRowWithoutAScrollBar) {
    growCatalogueFirstGroup(*backend, 40);
    loadCatalogue();
    common->isMobile = true;
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        auto* view = show<SalesProductView>(QSize(400, 800));
        Category* page = view->currentPage();
        ASSERT_TRUE(page);
        QListView* grid = page->grid();
        EXPECT_EQ(grid->width(), 390);
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
        EXPECT_EQ(grid->viewport()->width(), 390);
        // Two tiles to a row, the row's last pixel left free (the grid
        // wraps a row that reaches it).
        EXPECT_EQ(page->tileSize(), QSize(194, 200));
        expectFirstRow(page, 2, 194);
        // The first tile stands at the reading start: the left in English,
        // the right in Arabic.
        const QRect first = grid->visualRect(page->model()->index(0, 0));
        EXPECT_EQ(locale == "en_EN" ? first.left() : first.right(), locale == "en_EN" ? 0 : 389);
        // The page still scrolls to its last tile.
        grid->scrollTo(page->model()->index(39, 0));
        flush();
        EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(page->model()->index(39, 0))));
        saveGallery("sales_catalogue_narrow_" + locale.left(2));
        clearWindow();
    }
}

// The group bar fits its window: both arrows stand whole inside it, the
// back arrow at the reading start, the strip of groups between them, on a
// phone and on a wide window, in both languages.
TEST_F(SalesPageTest, TheGroupBarShowsBothArrowsWholeInsideTheWindow) {
    loadCatalogue();
    struct Case {
        QSize window;
        const char* locale;
        int arrowWidth;
    };
    const Case cases[] = {
        {QSize(400, 800), "en_EN", 20},
        {QSize(400, 800), "ar_SA", 20},
        {QSize(1366, 768), "en_EN", 40},
        {QSize(1366, 768), "ar_SA", 40},
    };
    for (const Case& c : cases) {
        const QString locale = QString::fromLatin1(c.locale);
        SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(c.window.width()).arg(c.window.height()).arg(locale).toStdString());
        common->isMobile = c.window.width() < 550;
        useLanguage(locale);
        auto* view = show<SalesProductView>(c.window);
        auto place = [&](const char* name) {
            QWidget* w = view->findChild<QWidget*>(QString::fromLatin1(name));
            return w && w->isVisibleTo(window.get()) ? QRect(w->mapTo(window.get(), QPoint()), w->size()) : QRect();
        };
        const QRect bar = place("groupBar");
        const QRect back = place("groupsBack");
        const QRect forward = place("groupsForward");
        const QRect strip = place("groupStrip");
        ASSERT_TRUE(bar.isValid() && back.isValid() && forward.isValid() && strip.isValid());
        for (const QRect& arrow : {back, forward}) {
            EXPECT_EQ(arrow.width(), c.arrowWidth);
            EXPECT_TRUE(bar.contains(arrow)) << arrow.x() << "+" << arrow.width();
            EXPECT_GE(arrow.left(), 0);
            EXPECT_LE(arrow.right(), c.window.width() - 1);
            EXPECT_FALSE(arrow.intersects(strip));
            // The arrow's glyph is drawn whole.
            QWidget* arrowBox = view->findChild<QWidget*>(back == arrow ? "groupsBack" : "groupsForward");
            auto* glyph = arrowBox->findChild<IconView*>();
            ASSERT_TRUE(glyph);
            EXPECT_TRUE(arrow.contains(QRect(glyph->mapTo(window.get(), QPoint()), glyph->size())));
        }
        if (locale == QLatin1String("en_EN"))
            EXPECT_TRUE(back.right() < strip.left() && strip.right() < forward.left());
        else
            EXPECT_TRUE(forward.right() < strip.left() && strip.right() < back.left());
        clearWindow();
    }
    common->isMobile = false;
}

TEST_F(SalesPageTest, ATapAddsTheEntryOrOpensTheFuelDialogWithEmptyFields) {
    loadCatalogue();
    auto* view = show<SalesProductView>();
    tapTile(view->currentPage(), 1);
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
    EXPECT_EQ(sales->cartItems[0].itemName.value_or(""), "Chicken Kebab");
    EXPECT_EQ(sales->cartItems[0].itemPrice.value_or(""), "15.5");

    // A fuel station: the fuel dialog opens under the entry's name at its
    // unit price, with both fields emptied.
    clearWindow();
    sales->clearItemsFromCart();
    auth->merchantType = "FUEL";
    sales->fuelAmount = "12";
    sales->fuelQuantity = "3";
    view = show<SalesProductView>();
    tapTile(view->currentPage(), 0);
    flush();
    const QList<FuelQuantityAlert*> opened = window->findChildren<FuelQuantityAlert*>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(sales->fuelAmount.value_or("(none)"), "");
    EXPECT_EQ(sales->fuelQuantity, "");
    EXPECT_TRUE(sales->cartItems.isEmpty());
    pageFeedback->closeDialog();
    flush();

    // A fuel entry without a price cannot be measured: refused, nothing opens.
    // The catalogue's units behind the second and third tiles lose their
    // prices, as a price list changes them: the page reads the new values.
    QList<ProductResponseModel> groups = *sales->productListResponse.data;
    const auto unitOfTile = [&](qsizetype i) -> SelectedUnits& {
        const CatalogueEntries::Place p = sales->categoryPages[0].place(i);
        return (*(*groups[p.group].itemList)[p.item].selectedUnits)[p.unit];
    };
    unitOfTile(1).salesPrice.reset();
    unitOfTile(2).salesPrice = 0.0;
    sales->productListResponse.data = groups;
    sales->categoryPages[0].setGroups(groups);
    sales->update({"product-list"});
    flush();
    tapTile(view->currentPage(), 1);
    tapTile(view->currentPage(), 2);
    flush();
    EXPECT_EQ(window->findChildren<FuelQuantityAlert*>().size(), 0);
    const QString refusal = tr("error_label") + " / " + tr("item_not_sellable_label");
    EXPECT_EQ(pageFeedback->failed, QStringList({refusal, refusal}));
    EXPECT_TRUE(sales->cartItems.isEmpty());
}

TEST_F(SalesPageTest, AFailedCatalogueShowsItsMessageAndTheRetryLoadsItAgain) {
    const QString path = "api/auth/erp/inventory/sale/item-list-by-grp/lite";
    backend->route("POST", path, [](const TestBackend::Request&) {
        return TestBackend::Reply::json({{"error", "down"}}, 500);
    });
    runTask(sales->fetchProductItems());
    auto* view = show<SalesProductView>();
    auto* error = shownChild<NoInternetScreen>(view, "catalogueError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message()->text(), tr("common_no_internet"));
    EXPECT_FALSE(view->currentPage());

    // The backend answers again; the retry loads the catalogue and the grid shows.
    TestBackend fresh;
    ASSERT_TRUE(fresh.loadDemoData());
    const TestBackend::Json groups = fresh.state()["sales_masters"]["groups"];
    backend->route("POST", path,
                   [groups](const TestBackend::Request&) { return TestBackend::Reply::ok(groups); });
    QTest::mouseClick(error->retryButton(), Qt::LeftButton, {}, error->retryButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return view->currentPage() != nullptr;
    }));
    EXPECT_EQ(view->currentPage()->model()->rowCount(), 3);
    EXPECT_EQ(backend->requestsTo(path).size(), 2);
}

TEST_F(SalesPageTest, TheScannerTakesFastKeysEndedByEnterAndPassesOverTypingAndFields) {
    loadCatalogue();
    auto* view = show<SalesProductView>();
    BarcodeKeyboardListener* scanner = view->scanner();
    ASSERT_TRUE(scanner);
    qint64 now = 1'000'000;
    scanner->setClock([&now] { return now; });

    // Keys with the gaps between them (ms); Enter is "\n".
    struct Case {
        const char* name;
        QString keys;
        int gapMs;
        int linesAfter;
        int notFoundAfter;
    };
    const QList<Case> cases = {
        {"a fast scan of a plate", "6281003\n", 20, 1, 0},
        {"a scan at the limit of 100 ms", "6281001\n", 100, 2, 0},
        {"typing slower than a scanner", "6281001\n", 101, 2, 0},
        {"an unknown code", "999\n", 10, 2, 1},
        {"Enter alone", "\n", 10, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now += 1000;
        for (QChar k : c.keys) {
            now += c.gapMs;
            if (k == '\n') {
                QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            } else {
                typeOnWindow(window->windowHandle(), QString(k));
            }
        }
        ASSERT_TRUE(waitUntil([&] { return int(sales->cartItems.size()) == c.linesAfter; }));
        ASSERT_TRUE(waitUntil([&] { return int(pageFeedback->snacks.size()) == c.notFoundAfter; }));
        if (c.notFoundAfter) {
            EXPECT_EQ(pageFeedback->snacks.last(), tr("item_not_found_label"));
        }
    }
    EXPECT_EQ(sales->cartItems[0].itemName.value_or(""), "Lamb Kofta");
    EXPECT_EQ(sales->cartItems[1].itemName.value_or(""), "Chicken Kebab");

    // Keys typed into a text field are the field's own.
    auto* field = new QLineEdit(window.get());
    field->show();
    field->setFocus();
    QApplication::setActiveWindow(window.get());
    flush();
    ASSERT_EQ(QApplication::focusWidget(), field);
    now += 1000;
    typeOnWindow(window->windowHandle(), "6281003");
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    flush();
    EXPECT_EQ(field->text(), "6281003");
    EXPECT_EQ(scanner->buffer(), "");
    EXPECT_EQ(sales->cartItems.size(), 2);

    // A button that holds the focus (a top-bar module button can) is not
    // pressed by the Enter that ends a scan; Enter pressed alone presses it.
    delete field;
    int taps = 0;
    auto* button = new BoxView(window.get());
    button->setOnTap([&taps] { ++taps; });
    button->show();
    button->setFocus();
    flush();
    ASSERT_EQ(QApplication::focusWidget(), button);
    const OptText kofta = sales->cartItems[0].purchaseCount;
    now += 1000;
    for (QChar k : QStringLiteral("6281003")) {
        now += 20;
        typeOnWindow(window->windowHandle(), QString(k));
    }
    now += 20;
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    // The scanned plate is counted once more on its line.
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems[0].purchaseCount != kofta; }));
    EXPECT_EQ(sales->cartItems.size(), 2);
    EXPECT_EQ(taps, 0);
    now += 1000;
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(taps, 1);
}

// A catalogue that is gone takes its pages with it at once: hidden pages
// held all its entries until the next catalogue was shown.
TEST_F(SalesPageTest, AnEmptiedCatalogueTakesItsPagesWithIt) {
    loadCatalogue();
    auto* view = show<SalesProductView>();
    QPointer<Category> page = view->currentPage();
    ASSERT_TRUE(page);
    sales->clearCatalogue();
    sales->update({QStringLiteral("sales-products")});
    flush();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(shownChild(view, "catalogueLoader"));
    // The next load shows its pages again.
    loadCatalogue();
    sales->update({QStringLiteral("sales-products")});
    flush();
    ASSERT_TRUE(view->currentPage());
    EXPECT_GT(view->currentPage()->model()->rowCount(), 0);
}

// What stood when a page's tiles were first drawn: the tiles the grid
// held, and whether the box was empty.
class FirstTilesPaint : public QObject {
public:
    explicit FirstTilesPaint(std::function<bool()> boxEmpty) : boxEmpty_(std::move(boxEmpty)) {
        qApp->installEventFilter(this);
    }
    ~FirstTilesPaint() override { qApp->removeEventFilter(this); }
    std::optional<bool> boxEmpty;
    int tiles = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* grid = qobject_cast<QListView*>(watched->parent());
        if (event->type() == QEvent::Paint && !boxEmpty && grid && grid->viewport() == watched &&
            grid->objectName() == QLatin1String("categoryGrid") && grid->model()) {
            boxEmpty = boxEmpty_();
            tiles = grid->model()->rowCount();
        }
        return false;
    }

private:
    std::function<bool()> boxEmpty_;
};

// The loaded page is laid out and drawn before the offline copy of the
// catalogue starts: the copy runs after the cashier sees the items, however
// the turns of the event loop fall (on a busy machine the copy began in the
// turn that showed the page, before its first paint). What stands is read
// at the paint itself: a turn of the loop may show, draw and go on.
TEST_F(SalesPageTest, TheLoadedPageIsLaidOutBeforeTheOfflineCopyIsWritten) {
    show<SalesProductView>();
    auto box = runTask(Crenn().openBox<ProductResponseModel>(kProductListBox));
    runTask(box->clear());
    sales->clearCatalogue();
    FirstTilesPaint firstPaint([&box] { return box->isEmpty(); });
    loadCatalogue();
    ASSERT_TRUE(waitUntil([&] { return firstPaint.boxEmpty.has_value(); }));
    EXPECT_EQ(firstPaint.boxEmpty, std::optional<bool>(true));
    EXPECT_GT(firstPaint.tiles, 0);
    runTask(sales->offlineCatalogueWritten());
    EXPECT_FALSE(box->isEmpty());
}

// A page that cannot draw (its window hidden) holds the copy back only so
// long: an offline start waits for the copy.
TEST_F(SalesPageTest, APageThatIsNotDrawnHoldsTheOfflineCopyBackOnlySoLong) {
    auto* view = show<SalesProductView>();
    auto box = runTask(Crenn().openBox<ProductResponseModel>(kProductListBox));
    runTask(box->clear());
    sales->clearCatalogue();
    window->hide();
    loadCatalogue();
    EXPECT_FALSE(view->isVisible());
    runTask(sales->offlineCatalogueWritten());
    EXPECT_FALSE(box->isEmpty());
}

TEST_F(SalesPageTest, AScanWhileADialogCoversTheCatalogueIsNotAddedBeneathIt) {
    loadCatalogue();
    auto* view = show<SalesProductView>();
    ASSERT_TRUE(view->scanner());
    const auto scanOnWindow = [&](const QString& code) {
        for (QChar k : code) QTest::keyClick(window->windowHandle(), Qt::Key(k.toLatin1()));
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        flush();
    };
    // A dialog whose focus is on a button, as the notes dialog's chips hold it.
    auto* dialog = new QWidget();
    auto* chip = new QPushButton(QStringLiteral("No onions"), dialog);
    dialogs->open(dialog, {});
    chip->setFocus();
    flush();
    scanOnWindow(QStringLiteral("6281003"));
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_EQ(view->scanner()->buffer(), "");

    // Closed, the catalogue takes the scan again.
    ASSERT_TRUE(dialogs->closeTop());
    flush();
    scanOnWindow(QStringLiteral("6281003"));
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
}

// A large catalogue right after its sign-in: the first search finds an entry
// by its English and its Arabic name, a tap on the drawn page adds the tapped
// item and unit, and a catalogue loaded after it is searched on its own.
TEST_F(SalesPageTest, ALargeCatalogueIsSearchedAndTappedRightAfterItsPageIsDrawn) {
    // Every grown item has two units. The last one has names of its own.
    const int items = 2600;
    growCatalogueFirstGroup(*backend, items);
    TestBackend::Json& last = backend->state()["sales_masters"]["groups"][0]["itemList"].back();
    last["itemName"] = "Zaatar Manakish";
    last["globalInventoryItemMaster"]["itemName"] = "مناقيش زعتر";
    const auto found = [this](const QString& text) {
        sales->searchItems(text);
        QStringList names;
        for (qsizetype i = 0; i < sales->searchResults.size(); ++i)
            names << sales->searchResults.at(i).searchName.value_or("?");
        return names;
    };
    const QStringList zaatar = {"Zaatar Manakish Half", "Zaatar Manakish Plate"};

    loadCatalogue();
    EXPECT_EQ(found("zaatar"), zaatar);
    useLanguage("ar_SA");
    EXPECT_EQ(found(QString::fromUtf8("مناقيش")), zaatar);
    useLanguage("en_EN");
    EXPECT_GT(sales->restaurantItems.size(), 2 * items);

    // Loaded again, the page is tapped at once.
    sales->clearCatalogue();
    loadCatalogue();
    auto* view = show<SalesProductView>();
    ASSERT_TRUE(view->currentPage());
    EXPECT_EQ(tileTexts(view->currentPage()).value(4), "GROWN 2 | Half | 15.50");
    tapTile(view->currentPage(), 4);
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
    EXPECT_EQ(sales->cartItems[0].itemName.value_or(""), "Grown 2");
    EXPECT_EQ(sales->cartItems[0].itemPrice.value_or(""), "15.5");

    // The next catalogue's list and search are its own.
    sales->clearCatalogue();
    EXPECT_TRUE(sales->restaurantItems.isEmpty());
    TestBackend::Json& grown = backend->state()["sales_masters"]["groups"][0]["itemList"];
    grown.erase(grown.begin() + 3, grown.end());
    grown[2]["itemName"] = "Zaatar Pie";
    loadCatalogue();
    EXPECT_EQ(sales->restaurantItems.size(), 7);
    EXPECT_EQ(found("zaatar"), (QStringList{"Zaatar Pie Half", "Zaatar Pie Plate"}));
}

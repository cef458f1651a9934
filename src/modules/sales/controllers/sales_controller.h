#pragma once

#include "common/models/api_response.h"
#include "modules/sales/controllers/scroll_state.h"
#include "modules/sales/models/product_list.h"
#include "platform/controller.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

class TabController;

// Filled by the sales engine subsystem.
class SalesController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // An "ORDER-INIT" or "COUNTER_ORD" message text: marks its table occupied
    // or free; the sales engine fills it in.
    virtual QCoro::Task<> updateTableListSocket(QString text) {
        Q_UNUSED(text);
        co_return;
    }

    // Starts a new counter order; the sales engine fills it in.
    virtual QCoro::Task<> salesInitialization() { co_return; }

    // The translation key of the chosen order-type tab.
    QString salesTypeLabel = QStringLiteral("");
    // A table reservation handed to sales: its id and order type ("" none).
    QString reservationOrderId = QStringLiteral("");
    QString reservationDeliveryType = QStringLiteral("");
    // Captured receipt item pages; the system printer appends them to a print.
    QList<QImage> receiptPageImages;

    // --- catalogue ---
    // Loads the catalogue that fits the merchant type for the open day: the
    // store list for a "STORE" merchant, the grouped catalogue otherwise.
    virtual QCoro::Task<> fetchProductItems();
    // Loads the grouped catalogue: online from the backend (and kept in
    // "product_list" for offline use), offline from that box when it holds
    // this company's and branch's catalogue. Nothing is requested while a
    // catalogue is loaded or a fetch is running.
    using CatalogueDone = std::function<void(bool success, QString message)>;
    QCoro::Task<> fetchProducts(ProductRequestModal request, CatalogueDone completion = {});
    // Rebuilds restaurantItems, the tabs, the pages and the tab controller
    // from productListResponse.
    void processProductList();
    void filterRestuarantItems();
    // Attaches the tab listener to salesCategoryController.
    void tabController();
    // Loads the store list; the later of two overlapping replies wins.
    QCoro::Task<> getStoreProductList(ProductRequestModal request);
    // Rebuilds storeUnitItems and storeSearchItems from storeItems.
    void filterItems();
    // The store entries whose English text (any case), Arabic text, item
    // code or item barcode contains pattern, in storeSearchItems order.
    QList<StoreItemsModel> getSuggestions(const QString& pattern) const;
    // A scanned code on the grouped catalogue: one line for every item that
    // has a unit with this barcode.
    QCoro::Task<> findItemWithScanerDeviceRestuarant(QString code);
    // A scanned code on the store list: one line for the first entry whose
    // unit has this barcode.
    QCoro::Task<> findItemWithScanerDevice(QString code);
    // A scanned code on the return screen: the order with that invoice number.
    QCoro::Task<> findInvoicefromScannerDevice(QString code);
    // Scrolls the category strip half a window forward or back.
    void scrollList(bool forward);
    // Moves the category tabs to index.
    void changeTabview(int index);
    // Empties the grouped catalogue so that the next fetchProducts loads it again.
    void clearCatalogue();

    // Adds a catalogue entry to the cart; the cart fills it in.
    virtual QCoro::Task<> addItemsTocart(StoreItemsModel item, bool isFuel = false) {
        Q_UNUSED(item);
        Q_UNUSED(isFuel);
        co_return;
    }
    // Loads an order's full details into the current order; the order lists fill it in.
    virtual QCoro::Task<> fetchOrderDetails(QString orderId, bool isReturn = false) {
        Q_UNUSED(orderId);
        Q_UNUSED(isReturn);
        co_return;
    }

    // The header of one category tab: the group's name in both languages.
    struct CategoryTab {
        QString groupName;
        QString groupNameAr;
        // The name shown in the current language (Arabic falls back to English).
        QString text() const;
    };

    // The grouped catalogue; its data is the list of item groups.
    APIResponse<QList<ProductResponseModel>> productListResponse{QList<ProductResponseModel>()};
    // The grouped catalogue is being fetched; category views show a loader.
    bool productsLoading = false;
    // A grouped catalogue fetch is waiting for its reply.
    bool productsFetchRunning = false;
    // One page of entries (one per item and unit) and one tab per group, in group order.
    QList<QList<StoreItemsModel>> categoryPages;
    QList<CategoryTab> categoryTabs;
    // Made when the tabs are built; null until then.
    QPointer<TabController> salesCategoryController;
    int selectedCategoryIndex = 0;
    ScrollState categoryStripScroll;
    // The grouped catalogue as one flat list, sorted by English display text.
    QList<StoreItemsModel> restaurantItems;
    APIResponse<QList<StoreItemsModel>> storeItemsResponse{QList<StoreItemsModel>()};
    QList<StoreItemsModel> storeItems;
    // Store items, one entry per sale unit; and the same entries sorted for the search.
    QList<StoreItemsModel> storeUnitItems;
    QList<StoreItemsModel> storeSearchItems;
    // The store item search's text.
    QString itemSearchText;
    // Matches of the item-search dialog and their labels in each language.
    QList<StoreItemsModel> searchResults;
    QStringList searchLabelsEn;
    QStringList searchLabelsAr;
    // Items chosen for barcode labels.
    QList<StoreItemsModel> barcodeItems;
    // Texts shown over the camera scanner's view; none until set.
    std::optional<QString> qrNoticeEn;
    std::optional<QString> qrNoticeAr;
    // An order, return, queue, reservation or stock call is running.
    bool isLoading = false; // moves out at merge

private:
    void onCategoryTab();
    // The case-folded searched texts of each entry of storeSearchItems, in
    // its order; filterItems makes them with the list.
    std::vector<QString> storeSearchKeys_;

public:
    // --- end catalogue ---
};

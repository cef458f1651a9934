#include "modules/sales/models/product_list.h"

#include "common/services/body_stream.h"
#include "crenn/crenn.h"
#include "modules/sales/models/model_codec_view.h"

template <> StoreItemsModel readView<StoreItemsModel>(const wire::JView& json);
template <> GlobalInventoryItemGroups readView<GlobalInventoryItemGroups>(const wire::JView& json);
template <> ProductResponseModel readView<ProductResponseModel>(const wire::JView& json);

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static GlobalInventoryItemGroups readGlobalInventoryItemGroups(const J& j) {
    mj::requireObject(j, "GlobalInventoryItemGroups");
    return GlobalInventoryItemGroups{wire::text(j, "groupName")};
}

GlobalInventoryItemGroups GlobalInventoryItemGroups::fromJson(const Json& j) { return readGlobalInventoryItemGroups(j); }
template <> GlobalInventoryItemGroups readView<GlobalInventoryItemGroups>(const wire::JView& j) { return readGlobalInventoryItemGroups(j); }

// Written once for both Json and the view of a whole catalogue's text.
template <typename J> static ProductResponseModel readProductResponseModel(const J& j) {
    mj::requireObject(j, "ProductResponseModel");
    ProductResponseModel g;
    g.groupName = wire::text(j, "groupName");
    g.globalInventoryItemGroups = mj::objectOf<GlobalInventoryItemGroups>(j, "globalInventoryItemGroups");
    g.itemgroupId = wire::text(j, "itemgroupId");
    g.itemList = mj::listOf<StoreItemsModel>(j, "itemList");
    return g;
}

ProductResponseModel ProductResponseModel::fromJson(const Json& j) { return readProductResponseModel(j); }
template <> ProductResponseModel readView<ProductResponseModel>(const wire::JView& j) { return readProductResponseModel(j); }

QList<ProductResponseModel> productsFromJson(const QString& text) { return productsFromUtf8(text.toUtf8()); }

QList<ProductResponseModel> productsFromUtf8(const QByteArray& bytes) {
    // A whole catalogue is read through a view of its bytes; bytes the view
    // does not take plainly are read the ordinary way (with its errors).
    if (auto groups = mj::listFromBytesView<ProductResponseModel>(bytes)) return std::move(*groups);
    return mj::listFromText<ProductResponseModel>(bytes, "products");
}

std::optional<QList<ProductResponseModel>> productsFromReplyBytes(const QByteArray& bytes, Json& envelope) {
    return mj::listFromReplyView<ProductResponseModel>(bytes, "data", envelope);
}

std::optional<QList<StoreItemsModel>> storeProductsFromReplyBytes(const QByteArray& bytes, Json& envelope) {
    return mj::listFromReplyView<StoreItemsModel>(bytes, "data", envelope);
}

Json ProductRequestModal::toJson() const {
    Json j = Json::object();
    j["companyCode"] = mj::t(companyCode);
    j["branchCode"] = mj::t(branchCode);
    j["languageId"] = mj::t(languageId);
    j["useItems"] = mj::t(useItems);
    j["userId"] = mj::t(userId);
    return j;
}

Json ProductRequestModal::toJson2() const {
    Json j = toJson();
    j["selType"] = mj::t(selType);
    return j;
}

QCoro::Task<> replaceStoredCatalogue(QList<ProductResponseModel> groups, QString companyCode, QString branchCode) {
    for (ProductResponseModel& g : groups) {
        g.companyCode = companyCode;
        g.branchCode = branchCode;
    }
    // The catalogue it replaces is never decoded, its file is emptied, and
    // the new one is encoded and written, all on a worker: a supermarket's
    // shelf is too large to pass through the interface thread, and the file
    // system takes tens of milliseconds to free the blocks of the old one.
    auto box = co_await Crenn().openBoxToReplace<ProductResponseModel>(kProductListBox);
    co_await box->clear(EncodeOn::Worker);
    co_await box->addAll(std::vector<ProductResponseModel>(groups.begin(), groups.end()), EncodeOn::Worker);
}

QCoro::Task<QList<ProductResponseModel>> storedCatalogue(QString companyCode, QString branchCode) {
    // A whole catalogue is read and decoded on the thread that reads the
    // catalogue replies (its records made in one allocator arena), the window
    // answering meanwhile; the groups are then taken on this thread.
    auto box = co_await Crenn().openBoxReadOnWorker<ProductResponseModel>(kProductListBox, BodyStream::readerThread());
    QList<ProductResponseModel> groups;
    for (ProductResponseModel& g : box->values()) {
        // A group without its owner's codes cannot be shown to be this
        // merchant's; the whole catalogue is then left unused.
        if (g.companyCode != companyCode || g.branchCode != branchCode) co_return QList<ProductResponseModel>();
        groups.append(std::move(g));
    }
    co_return groups;
}

/*
 * Reads extra catalogue groups from a JSON file once, when the routes are registered, and appends
 * them to what two signed-in catalogue endpoints return. Both endpoints build their answer through
 * one shared lambda, so the grouped and the flat list carry the same goods.
 */
#include "vat_on_top_goods.h"

#include "route_helpers.h"

#include <QDir>
#include <QFile>

namespace vat_on_top_goods {

using Json = TestBackend::Json;

Json groups(const QString& dataDir) {
    QFile f(QDir(dataDir).filePath(QStringLiteral("opt-in/vat_on_top_goods.json")));
    if (!f.open(QIODevice::ReadOnly)) return Json::array();
    const QByteArray bytes = f.readAll();
    // With exceptions off, malformed text gives a discarded value instead of a throw, and the
    // array check below turns it into an empty list.
    const Json value = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    const Json list = backend_json::member(value, "groups");
    return list.is_array() ? list : Json::array();
}

bool serve(TestBackend& backend, const QString& dataDir) {
    const Json extra = groups(dataDir);
    // Leaves before any route is registered.
    if (extra.empty()) return false;
    using backend_json::masters;
    using backend_json::sameBranch;
    using backend_json::withHostedPictures;
    // The restaurant (the default business, whose scope has no name), with
    // its service charge on every order, and the store, which charges none.
    const auto ownGroups = [&backend, extra](const Json& body) {
        if (!sameBranch(backend, body)) return Json::array();
        // A copy: groups appended here do not pile up in the state from one request to the next.
        Json all = masters(backend)["groups"];
        if (!all.is_array()) all = Json::array();
        const std::string business = backend.currentScope();
        if (business.empty() || business == "store")
            for (const Json& g : extra) all.push_back(g);
        return withHostedPictures(backend, std::move(all));
    };
    backend_json::postSignedIn(backend, "api/auth/erp/inventory/sale/item-list-by-grp/lite",
                               [ownGroups](const Json& body) { return TestBackend::Reply::ok(ownGroups(body)); });
    backend_json::postSignedIn(backend, "api/auth/erp/inventory/sale/item-list-lite", [ownGroups](const Json& body) {
        Json items = Json::array();
        // Flattens in group order: groups of 2 and 3 items give 5, and one without "itemList" adds
        // none.
        for (const Json& group : ownGroups(body))
            for (const Json& item : group.value("itemList", Json::array())) items.push_back(item);
        return TestBackend::Reply::ok(items);
    });
    return true;
}

} // namespace vat_on_top_goods

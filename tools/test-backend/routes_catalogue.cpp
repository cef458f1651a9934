/*
 * Answers the list requests of a signed-in till from the shared document that masters() returns,
 * looked up anew at each request. A handler compares the body with the demo company or branch and
 * then picks its part of that document; the notes route goes by the item alone. Lists with
 * pictures pass through withHostedPictures() last. The handlers hold a reference to the backend,
 * which must outlive them.
 */
#include "route_helpers.h"

// The catalogue (grouped and flat), notes and add-ons, bill sundries,
// delivery companies, account setup, tables and the table queue of the demo
// restaurant, from data/sales_masters.json. Requests for another company or
// branch get an empty list, as the backend answers them.

namespace {
using Json = TestBackend::Json;
using backend_json::masters;
using backend_json::sameBranch;
using backend_json::withHostedPictures;
using backend_json::postSignedIn;

// The object test has to come first, because value() throws on other JSON types.
bool sameCompany(TestBackend& backend, const Json& body) {
    return body.is_object() && body.value("companyCode", Json()) == masters(backend).value("companyCode", Json());
}

} // namespace

void registerCatalogueRoutes(TestBackend& backend) {
    postSignedIn(backend, "api/auth/erp/inventory/sale/item-list-by-grp/lite", [&backend](const Json& body) {
        return TestBackend::Reply::ok(
            sameBranch(backend, body) ? withHostedPictures(backend, masters(backend)["groups"]) : Json::array());
    });
    postSignedIn(backend, "api/auth/erp/inventory/sale/item-list-lite", [&backend](const Json& body) {
        // Items keep the order of the groups, then their order within the group. A group without
        // "itemList" adds nothing, and an item listed under two groups appears twice.
        Json items = Json::array();
        if (sameBranch(backend, body))
            for (const Json& group : masters(backend)["groups"])
                for (const Json& item : group.value("itemList", Json::array())) items.push_back(item);
        return TestBackend::Reply::ok(withHostedPictures(backend, std::move(items)));
    });
    postSignedIn(backend, "api/auth/erp/inventory/item/notes-addons", [&backend](const Json& body) {
        const Json id = body.is_object() ? body.value("itemId", Json()) : Json();
        const Json& all = masters(backend)["notesAddons"];
        // The key must be known to exist before the lookup below: on a const object operator[]
        // cannot add a missing key, and the behaviour is undefined.
        if (!id.is_string() || !all.contains(id.get<std::string>()))
            return TestBackend::Reply::fail(QStringLiteral("No notes found"));
        return TestBackend::Reply::ok(all[id.get<std::string>()]);
    });
    postSignedIn(backend, "api/auth/erp/inventory/list-billssundry", [&backend](const Json& body) {
        TestBackend::Reply reply =
            TestBackend::Reply::ok(sameBranch(backend, body) ? masters(backend)["billSundries"] : Json::array());
        // A test may hold the next list back until it releases it (releaseHeld).
        if (Json& hold = masters(backend)["holdNextBillSundries"]; hold == true) {
            // Cleared as it is used, so one setting holds back one reply, whose data was already
            // fixed above.
            hold = false;
            reply.held = true;
        }
        return reply;
    });
    postSignedIn(backend, "api/auth/erp/counter/delivery/company/list", [&backend](const Json& body) {
        return TestBackend::Reply::ok(sameCompany(backend, body)
                                          ? withHostedPictures(backend, masters(backend)["deliveryCompanies"])
                                          : Json::array());
    });
    postSignedIn(backend, "api/auth/erp/master/get/account-setup", [&backend](const Json& body) {
        // sameCompany() also proves that the body is an object, so it must stay ahead of the
        // value() call.
        if (!sameCompany(backend, body) || body.value("operFlag", Json()) != "POSRET")
            return TestBackend::Reply::badRequest(QStringLiteral("No account setup"));
        return TestBackend::Reply::ok(masters(backend)["accountSetup"]);
    });
    postSignedIn(backend, "api/auth/erp/counter/table/list", [&backend](const Json& body) {
        return TestBackend::Reply::ok(sameBranch(backend, body) ? masters(backend)["tables"] : Json::array());
    });
    postSignedIn(backend, "api/auth/erp/counter/table/queue/list", [&backend](const Json& body) {
        Json queue = Json::array();
        // Without a "tableId" the whole queue is returned. With one, the JSON types must agree
        // too: 5 finds 5 but not the text "5".
        if (sameBranch(backend, body))
            for (const Json& entry : masters(backend)["tableQueue"])
                if (!body.contains("tableId") || entry.value("tableId", Json()) == body["tableId"]) queue.push_back(entry);
        return TestBackend::Reply::ok(queue);
    });
}

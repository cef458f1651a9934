#include "businesses.h"

#include "route_helpers.h"

// How the backend keeps its businesses apart. The shared state holds the
// restaurant's data with everything the businesses share (sessions, users,
// device bindings); another business's state is made, the first time one of
// its users calls, from the shared data files: its own merchant record and
// counters, its own masters, and lists of its own that start empty.

namespace {
using Json = TestBackend::Json;
using backend_json::member;
using backend_json::textOf;

const Json& definitionOf(TestBackend& backend, const std::string& business) {
    static const Json none;
    const Json& all = backend.sharedState()["businesses"];
    if (!all.is_object() || !all.contains(business) || !all[business].is_object()) return none;
    return all[business];
}

// The data a business keeps apart, fresh: nothing sold, booked or moved yet.
void startEmpty(Json& state) {
    state["orders"] = Json::array();
    state["live_orders"] = Json{{"counterOrders", Json::array()}, {"reservations", Json::array()}};
    state["self_orders"] = Json{{"orders", Json::array()}, {"nextRef", 1}};
    state["jahez_orders"] = Json{{"orders", Json::array()}};
    state["order_lists"] = Json{{"stock", Json::array()}, {"returns", Json::array()}};
}

// The item groups a business offers as a printer's kitchen categories: the
// groups of its own masters, in the form of the item group list.
Json itemGroupsOf(const Json& masters, const Json& companyCode) {
    Json out = Json::array();
    const Json groups = member(masters, "groups");
    if (!groups.is_array()) return out;
    for (const Json& group : groups) {
        if (!group.is_object()) continue;
        Json entry = Json::object();
        entry["itemgroupId"] = member(group, "itemgroupId");
        entry["groupName"] = member(group, "groupName");
        entry["status"] = "A";
        entry["version"] = 1;
        entry["level"] = 1;
        entry["addUser"] = nullptr;
        entry["aliasName"] = nullptr;
        entry["companyCode"] = companyCode;
        entry["branchCode"] = nullptr;
        entry["parentGroup"] = nullptr;
        entry["superParent"] = nullptr;
        entry["showInCounter"] = "Y";
        entry["bid"] = nullptr;
        entry["addDate"] = nullptr;
        entry["modDate"] = nullptr;
        const Json arabic = member(member(group, "globalInventoryItemGroups"), "groupName");
        entry["globalInventoryItemGroups"] = arabic.is_string() ? Json{{"groupName", arabic}} : Json();
        entry["itemList"] = Json::array();
        out.push_back(entry);
    }
    return out;
}

// A business's own state, made from the shared data and its definition.
Json makeBusiness(TestBackend& backend, const std::string& business) {
    Json& shared = backend.sharedState();
    const Json& definition = definitionOf(backend, business);
    Json state = Json::object();
    if (!definition.is_object()) return state;
    const Json companyCode = member(definition, "companyCode");
    const Json branchCode = member(member(definition, "branch"), "branchCode");
    // The merchant record: the shared one (its users among it) with the
    // business's own name, codes, VAT number and counters.
    Json merchant = member(shared, "merchant");
    if (!merchant.is_object()) merchant = Json::object();
    for (const auto& [key, value] : definition.items())
        if (key != "salesMasters") merchant[key] = value;
    state["merchant"] = merchant;
    Json masters = member(shared, textOf(member(definition, "salesMasters")).c_str());
    if (masters.is_object()) state["sales_masters"] = masters;
    // Its kitchen categories are the groups it sells from.
    state["item_groups"] = itemGroupsOf(masters, companyCode);
    // The merchant's settings that are alike for every business, under its own code.
    for (const char* key : {"card_brands", "loyalty", "zatca", "catalogue"}) {
        Json copy = member(shared, key);
        if (copy.is_null()) continue;
        if (copy.is_object() && copy.contains("companyCode")) copy["companyCode"] = companyCode;
        if (copy.is_array())
            for (Json& entry : copy)
                if (entry.is_object() && entry.contains("companyCode")) entry["companyCode"] = companyCode;
        state[key] = copy;
    }
    // The counters the cash transfers go between are the business's own.
    Json terminals = Json::array();
    const Json sharedTerminals = member(member(shared, "cash_transfer"), "terminals");
    const Json own = member(definition, "terminals");
    if (own.is_array())
        for (size_t i = 0; i < own.size(); ++i) {
            Json t = sharedTerminals.is_array() && i < sharedTerminals.size() ? sharedTerminals[i] : Json::object();
            t["posTerminalId"] = member(own[i], "terminalId");
            t["terminalName"] = member(own[i], "terminalName");
            t["companyCode"] = companyCode;
            t["branchCode"] = branchCode;
            t["globalposTerminalMaster"] = Json{{"terminalName", member(own[i], "terminalNameAr")}};
            terminals.push_back(t);
        }
    state["cash_transfer"] = Json{{"terminals", terminals}, {"requests", Json::array()}, {"nextId", 1}};
    startEmpty(state);
    return state;
}

// The business a request is for: that of the user its token was handed to,
// or, for a sign-in, of the user it names.
std::string businessOf(TestBackend& backend, const TestBackend::Request& request) {
    if (request.path == QLatin1String("user/v1/generate-token"))
        return businesses::ofUser(backend, backend_json::bodyText(request.json(), "username"));
    const std::string token = request.bearer().toStdString();
    if (token.empty()) return std::string();
    return businesses::ofUser(backend, businesses::userOfToken(backend, token));
}
} // namespace

namespace businesses {

std::string ofUser(TestBackend& backend, const std::string& userName) {
    if (userName.empty()) return std::string();
    const Json& users = member(backend.sharedState()["merchant"], "users");
    if (!users.is_array()) return std::string();
    for (const Json& user : users)
        if (textOf(member(user, "userName")) == userName) {
            const std::string business = textOf(member(user, "business"));
            return definitionOf(backend, business).is_object() ? business : std::string();
        }
    return std::string();
}

void tokenIssued(TestBackend& backend, const std::string& token, const std::string& userName) {
    Json& tokens = backend.sharedState()["tokenUsers"];
    if (!tokens.is_object()) tokens = Json::object();
    tokens[token] = userName;
}

std::string userOfToken(TestBackend& backend, const std::string& token) {
    const Json& tokens = backend.sharedState()["tokenUsers"];
    return tokens.is_object() ? textOf(member(tokens, token.c_str())) : std::string();
}

void registerBusinesses(TestBackend& backend) { backend.setScopes(businessOf, makeBusiness); }

} // namespace businesses

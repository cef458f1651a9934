#include "modules/home/models/printer_category_response.h"

namespace {

void requireObject(const Json& json) {
    if (!json.is_object()) throw WireError("an item group is not an object");
}

// Members read only to check their kind.
void checkIntegers(const Json& json, std::initializer_list<const char*> keys) {
    for (const char* key : keys) (void)wire::integer(json, key);
}
void checkTexts(const Json& json, std::initializer_list<const char*> keys) {
    for (const char* key : keys) (void)wire::text(json, key);
}

} // namespace

PrinterCategoryGlobalGroup PrinterCategoryGlobalGroup::fromJson(const Json& json) {
    requireObject(json);
    checkIntegers(json, {"id", "version"});
    checkTexts(json, {"aliasName", "bid"});
    PrinterCategoryGlobalGroup out;
    out.groupName = wire::text(json, "groupName");
    out.addDate = wire::text(json, "addDate");
    return out;
}

PrinterCategoryResponse PrinterCategoryResponse::fromJson(const Json& json) {
    requireObject(json);
    checkIntegers(json, {"version", "level"});
    checkTexts(json, {"addUser", "aliasName", "companyCode", "branchCode", "parentGroup", "superParent",
                      "showInCounter", "bid"});
    PrinterCategoryResponse out;
    out.itemgroupId = wire::text(json, "itemgroupId");
    out.groupName = wire::text(json, "groupName");
    out.status = wire::text(json, "status");
    out.addDate = wire::text(json, "addDate");
    out.modDate = wire::text(json, "modDate");
    if (const Json* global = wire::member(json, "globalInventoryItemGroups"))
        out.globalInventoryItemGroups = PrinterCategoryGlobalGroup::fromJson(*global);
    if (auto it = json.find("itemList"); it != json.end()) out.itemList = *it;
    return out;
}

QString PrinterCategoryResponse::nameFor(bool arabicLayout) const {
    const QString own = groupName.value_or(QString());
    if (!arabicLayout) return own;
    if (globalInventoryItemGroups && globalInventoryItemGroups->groupName) return *globalInventoryItemGroups->groupName;
    return own;
}

std::optional<QList<PrinterCategoryResponse>> printerCategoriesFrom(const Json& array) {
    if (!array.is_array()) return std::nullopt;
    QList<PrinterCategoryResponse> out;
    out.reserve(qsizetype(array.size()));
    try {
        for (const Json& element : array) out.append(PrinterCategoryResponse::fromJson(element));
    } catch (const WireError&) {
        return std::nullopt;
    }
    return out;
}

std::optional<QList<PrinterCategoryResponse>> printerCategoryFromJson(const QString& text) {
    try {
        return printerCategoriesFrom(wire::parse(text));
    } catch (const WireError&) {
        return std::nullopt;
    }
}

/*
 * Decodes the item groups offered as kitchen categories from JSON. Two field tables describe the
 * accepted members, one for the group and one for its nested global group, and both fromJson
 * methods run the shared record reader over them. The list functions at the end turn a decoding
 * error into an empty optional, so their callers need not catch WireError.
 */
#include "modules/home/models/printer_category_response.h"

#include "common/models/record_table.h"

namespace {

constexpr rt::NotObject kNotObject = rt::notObjectText("an item group is not an object");

// The check rows name no struct member: they test a value's kind and drop it. The text rows carry
// a member pointer and store what they read. The table is a function static, built on the first
// call and shared by later ones.
const rt::Table<PrinterCategoryGlobalGroup>& globalFields() {
    using F = rt::Row<PrinterCategoryGlobalGroup>;
    using R = PrinterCategoryGlobalGroup;
    static const rt::Field<R> rows[] = {
        F::checkInt("id"),
        F::checkInt("version"),
        F::checkText("aliasName"),
        F::checkText("bid"),
        F::text("groupName", -1, &R::groupName),
        F::text("addDate", -1, &R::addDate),
    };
    static const rt::Table<R> table(kNotObject, rows);
    return table;
}

// The localised group: any value other than null must be an item group.
void readGlobal(PrinterCategoryResponse& out, const Json& json, const char* key, unsigned) {
    if (const Json* global = wire::member(json, key))
        out.globalInventoryItemGroups = PrinterCategoryGlobalGroup::fromJson(*global);
}
// Just the reading step is given; the row that uses this is marked ReadOnly.
constexpr rt::Ops<PrinterCategoryResponse> kGlobal{&readGlobal, nullptr, nullptr, nullptr, nullptr};

const rt::Table<PrinterCategoryResponse>& fields() {
    using F = rt::Row<PrinterCategoryResponse>;
    using R = PrinterCategoryResponse;
    static const rt::Field<R> rows[] = {
        F::checkInt("version"),
        F::checkInt("level"),
        F::checkText("addUser"),
        F::checkText("aliasName"),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::checkText("parentGroup"),
        F::checkText("superParent"),
        F::checkText("showInCounter"),
        F::checkText("bid"),
        F::text("itemgroupId", -1, &R::itemgroupId),
        F::text("groupName", -1, &R::groupName),
        F::text("status", -1, &R::status),
        F::text("addDate", -1, &R::addDate),
        F::text("modDate", -1, &R::modDate),
        F::custom("globalInventoryItemGroups", -1, kGlobal, rt::ReadOnly),
        F::raw("itemList", -1, &R::itemList, rt::scalarBox, rt::ReadOnly),
    };
    static const rt::Table<R> table(kNotObject, rows);
    return table;
}

} // namespace

PrinterCategoryGlobalGroup PrinterCategoryGlobalGroup::fromJson(const Json& json) {
    return rt::fromJson(globalFields(), json);
}

PrinterCategoryResponse PrinterCategoryResponse::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

// The Arabic name is used when it is present, even if its text is empty. A missing nested group,
// or one without a name, falls back to the group's own name, and a missing own name becomes an
// empty string.
QString PrinterCategoryResponse::nameFor(bool arabicLayout) const {
    const QString own = groupName.value_or(QString());
    if (!arabicLayout) return own;
    if (globalInventoryItemGroups && globalInventoryItemGroups->groupName) return *globalInventoryItemGroups->groupName;
    return own;
}

// All or nothing: if the third of five elements throws, the two already decoded are discarded and
// the result is none. An empty array is a valid reply and gives an empty list, which callers can
// tell from none.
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

// The catch here is for text that does not parse; errors in the elements are already turned into
// none by printerCategoriesFrom.
std::optional<QList<PrinterCategoryResponse>> printerCategoryFromJson(const QString& text) {
    try {
        return printerCategoriesFrom(wire::parse(text));
    } catch (const WireError&) {
        return std::nullopt;
    }
}

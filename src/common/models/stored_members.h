#pragma once

#include "common/models/merchant_address_model.h"
#include "crenn/crenn_value.h"

#include <QList>
#include <optional>

// Records that exist only inside another box record and have no type id of
// their own are stored as a list of their members in a fixed order. A member
// past the stored list's end reads as null, so a member added at the end
// leaves older records readable.
namespace stored_members {

// Member i of a stored list; null past its end.
const CrennValue& member(const CrennList& values, size_t i);
// The stored list of a record; a CrennTypeError naming what when the value is
// not a list.
const CrennList& membersOf(const CrennValue& value, const char* what);

template <typename R, typename F> CrennValue list(const InlineOptional<QList<R>>& records, F toStored) {
    if (!records) return CrennValue();
    CrennList out;
    out.reserve(size_t(records->size()));
    for (const R& element : *records) out.push_back(toStored(element));
    return CrennValue(std::move(out));
}

template <typename R, typename F>
std::optional<QList<R>> restoredList(const CrennValue& value, F fromStored, const char* what) {
    if (value.isNull()) return std::nullopt;
    QList<R> out;
    for (const CrennValue& element : membersOf(value, what)) out.append(fromStored(membersOf(element, what)));
    return out;
}

// The seller address of a payment or return request.
CrennValue address(const std::optional<MerchantAddress>& address);
std::optional<MerchantAddress> addressFrom(const CrennValue& value);

} // namespace stored_members

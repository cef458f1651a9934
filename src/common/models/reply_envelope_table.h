#pragma once

// The one table of the reply envelope (reply_envelope.h). Include it only in
// the .cpp that instantiates an envelope: `template struct ReplyEnvelope<Data>;`

#include "common/models/record_table.h"
#include "common/models/reply_envelope.h"

#include <QList>

namespace reply_envelope_detail {
template <typename T> constexpr bool isList = false;
template <typename T> constexpr bool isList<QList<T>> = true;

// A payload that is a list is read element by element.
template <typename R> constexpr rt::Field<R> dataRow() {
    if constexpr (isList<typename decltype(R::data)::value_type>)
        return rt::Row<R>::template list<&R::data>("data", -1, rt::Omit);
    else
        return rt::Row<R>::template record<&R::data>("data", -1, rt::Omit);
}
} // namespace reply_envelope_detail

template <typename D> const rt::Table<ReplyEnvelope<D>>& ReplyEnvelope<D>::fields() {
    using R = ReplyEnvelope<D>;
    using F = rt::Row<R>;
    static const rt::Field<R> rows[] = {
        F::integer("responseCode", -1, &R::responseCode),
        reply_envelope_detail::dataRow<R>(),
        F::text("message", -1, &R::message),
        F::integer("statusCode", -1, &R::statusCode),
    };
    static const rt::Table<R> table(rt::notObject(""), rows);
    return table;
}

template <typename D> ReplyEnvelope<D> ReplyEnvelope<D>::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}

template <typename D> Json ReplyEnvelope<D>::toJson() const {
    return rt::toJson(fields(), *this);
}

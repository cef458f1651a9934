/*
 * Writes the request that opens a counter's day and reads the reply to it. Each direction has its
 * own table: the request is only written and the reply only read. The note list needs a hand-made
 * writer because its entries are already JSON values.
 */
#include "modules/terminal/models/open_terminal_request_model.h"

#include "common/models/record_table.h"

namespace {

// The notes as they are, an empty list included.
void writeOpeningNotes(const OpenTerminalRequestModel& m, Json& o, const char* key, unsigned) {
    // Starting from an explicit array makes a request without notes carry [] under the key.
    Json notes = Json::array();
    for (const Json& n : m.posNoteDenomination)
        notes.push_back(n);
    o[key] = std::move(notes);
}
// Only the writing slot is filled, matching the rt::WriteOnly mark on its row.
constexpr rt::Ops<OpenTerminalRequestModel> kOpeningNotes{nullptr, &writeOpeningNotes, nullptr, nullptr, nullptr};

// The opening balance and language id travel as text, not as numbers.
const rt::Table<OpenTerminalRequestModel>& openingRequestFields() {
    using F = rt::Row<OpenTerminalRequestModel>;
    using R = OpenTerminalRequestModel;
    static const rt::Field<R> rows[] = {
        F::text("openingDate", -1, &R::openingDate),
        F::plainText("openingbalance", &R::openingbalance),
        F::plainText("userType", &R::userType),
        F::plainText("openingUser", &R::openingUser),
        F::plainText("posTerminalCode", &R::posTerminalCode),
        F::plainText("companyCode", &R::companyCode),
        F::custom("posNoteDenomination", -1, kOpeningNotes, rt::WriteOnly),
        F::plainText("languageId", &R::languageId),
    };
    static const rt::Table<R> table(rt::anyValue(), rows);
    return table;
}

// Only cashierDetails is taken from the reply.
const rt::Table<OpenTerminalResponseModel>& openingReplyFields() {
    using F = rt::Row<OpenTerminalResponseModel>;
    static const rt::Field<OpenTerminalResponseModel> rows[] = {
        F::record<&OpenTerminalResponseModel::cashierDetails>("cashierDetails", -1),
    };
    static const rt::Table<OpenTerminalResponseModel> table(
        rt::notObjectText("the opening reply is not an object"), rows);
    return table;
}

} // namespace

Json OpenTerminalRequestModel::toJson() const { return rt::toJson(openingRequestFields(), *this); }

OpenTerminalResponseModel OpenTerminalResponseModel::fromJson(const Json& json) {
    return rt::fromJson(openingReplyFields(), json);
}

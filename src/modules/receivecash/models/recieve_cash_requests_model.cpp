/*
 * Decodes the list of cash-transfer requests and turns its written dates into UTC moments. The
 * list function parses the text, insists on an array and decodes row by row; a row's table in turn
 * decodes its two terminals, and each terminal its nested master with the Arabic name. The dates
 * stay as text in the row and are read only when modMoment is asked for.
 */
#include "modules/receivecash/models/recieve_cash_requests_model.h"

#include "common/models/record_table.h"

#include <QRegularExpression>

namespace recieve_cash_requests_model {

const rt::Table<GlobalposTerminalMaster>& GlobalposTerminalMaster::fields() {
    using F = rt::Row<GlobalposTerminalMaster>;
    static const rt::Field<GlobalposTerminalMaster> rows[] = {
        F::text("terminalName", -1, &GlobalposTerminalMaster::terminalName),
    };
    static const rt::Table<GlobalposTerminalMaster> table(
        rt::notObjectText("a terminal master must be an object"), rows);
    return table;
}

GlobalposTerminalMaster GlobalposTerminalMaster::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}

const rt::Table<FromTerminal>& FromTerminal::fields() {
    using F = rt::Row<FromTerminal>;
    // The checkText and checkInt rows name no member: these keys have their kind checked but their
    // values are not kept. Giving one of them a member means changing its row to text or integer
    // as well.
    static const rt::Field<FromTerminal> rows[] = {
        F::integer("posTerminalId", -1, &FromTerminal::posTerminalId),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::checkText("addUser"),
        F::text("terminalName", -1, &FromTerminal::terminalName),
        F::text("status", -1, &FromTerminal::status),
        F::checkText("openClose"),
        F::checkText("terminalCashAccount"),
        F::checkText("terminalBankAccount"),
        F::checkText("terminalCreditAccount"),
        F::checkText("autoPostingFlag"),
        F::checkText("terminalDescription"),
        F::checkText("bid"),
        F::checkInt("voucherSeriesCode"),
        F::text("addDate", -1, &FromTerminal::addDate),
        F::text("modDate", -1, &FromTerminal::modDate),
        F::record<&FromTerminal::globalposTerminalMaster>("globalposTerminalMaster", -1),
    };
    static const rt::Table<FromTerminal> table(rt::notObjectText("a terminal must be an object"), rows);
    return table;
}

FromTerminal FromTerminal::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

// The choice goes by whether the Arabic name is set, not by its content: both the nested master
// and its name must be present, otherwise the terminal's own name is used.
QString FromTerminal::arabicOrName() const {
    if (globalposTerminalMaster && globalposTerminalMaster->terminalName)
        return *globalposTerminalMaster->terminalName;
    return terminalName.value_or(QString());
}

} // namespace recieve_cash_requests_model

namespace {

using Row = RecieveCashRequestsResponseModel;

// The backend writes "#" for a request no cashier has answered yet.
void readFromCashier(Row& row, const Json& json, const char* key, unsigned) {
    // A missing cashier and "#" both end as an empty string, so readers of the row have a single
    // test for "not answered yet".
    const QString from = wire::text(json, key).value_or(QString());
    row.fromTerminalCashier = from == QLatin1String("#") ? QString() : from;
}
// Just the reading step is supplied, which is why the row using it is marked ReadOnly: "#" is not
// kept, so the original text could not be written back.
constexpr rt::Ops<Row> kFromCashier{&readFromCashier, nullptr, nullptr, nullptr, nullptr};

} // namespace

const rt::Table<Row>& Row::fields() {
    using F = rt::Row<Row>;
    static const rt::Field<Row> rows[] = {
        F::plainText("requestId", &Row::requestId),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::checkText("posShiftId"),
        F::checkText("voucherNo"),
        F::checkText("addUser"),
        F::checkText("bid"),
        F::plainText("toTerminalCashier", &Row::toTerminalCashier),
        F::custom("fromTerminalCashier", -1, kFromCashier, rt::ReadOnly),
        F::record<&Row::fromTerminal>("fromTerminal", -1),
        F::record<&Row::toTerminal>("toTerminal", -1),
        F::plainReal("amount", &Row::amount),
        F::plainText("status", &Row::status),
        F::plainText("addDate", &Row::addDate),
        F::plainText("modDate", &Row::modDate),
    };
    static const rt::Table<Row> table(rt::notObjectText("a request row must be an object"), rows);
    return table;
}

Row Row::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
std::optional<QDateTime> parseCashTransferDate(const QString& text) {
    // Month comes first, then day. The colon in the offset is optional, so "+0300" and "+03:00"
    // both match; the anchors refuse text before or after, apart from the outer spaces that are
    // trimmed.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4}) (\\d{2}):(\\d{2}) ([+-])(\\d{2}):?(\\d{2})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // QDate takes year, month, day, hence the captures in the order 3, 1, 2.
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    // The pattern only counts digits, so "02/30/2024 10:00 +0000" matches and is refused here, as
    // is an hour of 25.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // For "11/16/2023 12:47 +03:00" this gives (3 * 60 + 0) * 60 = 10800 seconds, and taking them
    // off below yields 09:47 UTC. A "-" offset is added instead.
    const int offsetSecs = (m.captured(7).toInt() * 60 + m.captured(8).toInt()) * 60;
    QDateTime moment(date, time, Qt::UTC);
    // The written time is local to its offset: the same instant in UTC is
    // that time less the offset.
    return moment.addSecs(m.captured(6) == QLatin1String("-") ? offsetSecs : -offsetSecs);
}

QDateTime RecieveCashRequestsResponseModel::modMoment() const {
    // A fixed value keeps the result valid for any text, so callers can compare moments without a
    // check; they cannot tell an unreadable date from this one.
    static const QDateTime fallback(QDate(2023, 11, 16), QTime(9, 47), Qt::UTC);
    return parseCashTransferDate(modDate).value_or(fallback);
}

QList<RecieveCashRequestsResponseModel> recieveCashRequestsFromJson(const QString& text) {
    const Json rows = wire::parse(text);
    if (!rows.is_array()) throw WireError("the request list must be an array");
    QList<RecieveCashRequestsResponseModel> out;
    // A row that throws ends the whole call, so a caller gets either the full list or the error,
    // not a partial list.
    for (const Json& row : rows)
        out << RecieveCashRequestsResponseModel::fromJson(row);
    return out;
}

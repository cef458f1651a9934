#include "modules/receivecash/models/recieve_cash_requests_model.h"

#include <QRegularExpression>


namespace recieve_cash_requests_model {

GlobalposTerminalMaster GlobalposTerminalMaster::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("a terminal master must be an object");
    return {wire::text(json, "terminalName")};
}

FromTerminal FromTerminal::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("a terminal must be an object");
    FromTerminal t;
    t.posTerminalId = wire::integer(json, "posTerminalId");
    for (const char* key : {"companyCode", "branchCode", "addUser"}) (void)wire::text(json, key);
    t.terminalName = wire::text(json, "terminalName");
    t.status = wire::text(json, "status");
    for (const char* key : {"openClose", "terminalCashAccount", "terminalBankAccount", "terminalCreditAccount",
                            "autoPostingFlag", "terminalDescription", "bid"})
        (void)wire::text(json, key);
    (void)wire::integer(json, "voucherSeriesCode");
    t.addDate = wire::text(json, "addDate");
    t.modDate = wire::text(json, "modDate");
    if (const Json* master = wire::object(json, "globalposTerminalMaster"))
        t.globalposTerminalMaster = GlobalposTerminalMaster::fromJson(*master);
    return t;
}

QString FromTerminal::arabicOrName() const {
    if (globalposTerminalMaster && globalposTerminalMaster->terminalName) return *globalposTerminalMaster->terminalName;
    return terminalName.value_or(QString());
}

} // namespace recieve_cash_requests_model

RecieveCashRequestsResponseModel RecieveCashRequestsResponseModel::fromJson(const Json& json) {
    using recieve_cash_requests_model::FromTerminal;
    if (!json.is_object()) throw WireError("a request row must be an object");
    RecieveCashRequestsResponseModel r;
    r.requestId = wire::text(json, "requestId").value_or(QString());
    for (const char* key : {"companyCode", "branchCode", "posShiftId", "voucherNo", "addUser", "bid"})
        (void)wire::text(json, key);
    r.toTerminalCashier = wire::text(json, "toTerminalCashier").value_or(QString());
    const QString from = wire::text(json, "fromTerminalCashier").value_or(QString());
    r.fromTerminalCashier = from == QLatin1String("#") ? QString() : from;
    if (const Json* t = wire::object(json, "fromTerminal")) r.fromTerminal = FromTerminal::fromJson(*t);
    if (const Json* t = wire::object(json, "toTerminal")) r.toTerminal = FromTerminal::fromJson(*t);
    r.amount = wire::real(json, "amount").value_or(0.0);
    r.status = wire::text(json, "status").value_or(QString());
    r.addDate = wire::text(json, "addDate").value_or(QString());
    r.modDate = wire::text(json, "modDate").value_or(QString());
    return r;
}

std::optional<QDateTime> parseCashTransferDate(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4}) (\\d{2}):(\\d{2}) ([+-])(\\d{2}):?(\\d{2})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const int offsetSecs = (m.captured(7).toInt() * 60 + m.captured(8).toInt()) * 60;
    QDateTime moment(date, time, Qt::UTC);
    // The written time is local to its offset: the same instant in UTC is
    // that time less the offset.
    return moment.addSecs(m.captured(6) == QLatin1String("-") ? offsetSecs : -offsetSecs);
}

QDateTime RecieveCashRequestsResponseModel::modMoment() const {
    static const QDateTime fallback(QDate(2023, 11, 16), QTime(9, 47), Qt::UTC);
    return parseCashTransferDate(modDate).value_or(fallback);
}

QList<RecieveCashRequestsResponseModel> recieveCashRequestsFromJson(const QString& text) {
    const Json rows = wire::parse(text);
    if (!rows.is_array()) throw WireError("the request list must be an array");
    QList<RecieveCashRequestsResponseModel> out;
    for (const Json& row : rows) out << RecieveCashRequestsResponseModel::fromJson(row);
    return out;
}

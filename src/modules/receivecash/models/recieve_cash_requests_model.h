#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace rt {
template <typename R> class Table;
}

namespace recieve_cash_requests_model {

// The Arabic name of a terminal inside a request row.
struct GlobalposTerminalMaster {
    OptText terminalName;
    static const rt::Table<GlobalposTerminalMaster>& fields();
    static GlobalposTerminalMaster fromJson(const Json& json);
};

// A terminal inside a request row (the giving or the asking one).
struct FromTerminal {
    OptInt posTerminalId;
    OptText terminalName;
    OptText status;
    OptText addDate;
    OptText modDate;
    std::optional<GlobalposTerminalMaster> globalposTerminalMaster;

    static const rt::Table<FromTerminal>& fields();

    static FromTerminal fromJson(const Json& json);
    // The Arabic name, else the English one, else "".
    QString arabicOrName() const;
};

} // namespace recieve_cash_requests_model

// One row of the cash-transfer request list. Keys are optional; a value of
// another kind fails the row with WireError.
struct RecieveCashRequestsResponseModel {
    QString requestId = QStringLiteral("");
    QString toTerminalCashier = QStringLiteral("");
    QString fromTerminalCashier = QStringLiteral(""); // "#" reads as ""
    std::optional<recieve_cash_requests_model::FromTerminal> fromTerminal;
    std::optional<recieve_cash_requests_model::FromTerminal> toTerminal;
    double amount = 0.0;
    QString status = QStringLiteral("");
    QString addDate = QStringLiteral("");
    QString modDate = QStringLiteral(""); // "MM/dd/yyyy HH:mm Z"

    static const rt::Table<RecieveCashRequestsResponseModel>& fields();

    static RecieveCashRequestsResponseModel fromJson(const Json& json);
    // The moment of modDate with its zone offset applied; an empty or
    // unreadable text counts as 16 November 2023 09:47 UTC.
    QDateTime modMoment() const;
};

// A JSON text holding an array of rows, in array order.
QList<RecieveCashRequestsResponseModel> recieveCashRequestsFromJson(const QString& text);

// Reads "MM/dd/yyyy HH:mm +hhmm" as a UTC moment (the offset applied); none
// when the text does not have that form.
std::optional<QDateTime> parseCashTransferDate(const QString& text);

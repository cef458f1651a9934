#pragma once

#include "common/models/reply_envelope.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

// The counters of the branch and the open day (shift) of a counter, as the
// backend sends them and as the box store keeps them. Every JSON key is
// optional (absent or null leaves the field unset); a value of another kind
// fails the whole record with WireError. Real numbers accept any JSON number.


namespace rt {
template <typename R> class Table;
}

// The warehouse of a shift's cashier (box type 14). Latitude and longitude are
// kept as they came: a number, a text or nothing.
struct Warehouse {
    OptInt warehouseId;
    OptText addDate;
    OptText modDate;
    OptText companyCode;
    OptText branchCode;
    OptText addUser;
    OptText warehouseName;
    OptText warehouseAddress1;
    OptText warehouseAddress2;
    OptText warehouseSelType;
    Json latitude;  // null when none
    Json longitude; // null when none
    OptText contactNumber;
    OptText contactPerson;
    OptText contactEmail;
    OptText status;
    OptText globalwarehouseDetails;
    OptText branchName;
    OptText bid;

    static const rt::Table<Warehouse>& fields();

    static Warehouse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const Warehouse&) const = default;
};

// The cashier of a shift (box type 13).
struct CashierData {
    OptText discountPermission;
    OptReal maxDiscountAmount;
    OptText cashierId;
    std::optional<Warehouse> warehouse;
    OptText userId;
    OptText cashierName;

    static const rt::Table<CashierData>& fields();

    static CashierData fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const CashierData&) const = default;
};

// One open day of a counter (box type 12). Its JSON form leaves out the
// counter's id and names.
struct CurrentShift {
    OptText posShiftManagementId;
    OptText openingDate;
    OptText closingDate;
    OptReal openingbalance;
    OptReal closingBalance;
    OptReal currentBalance;
    OptText openingStatus;
    OptText openingUser;
    OptText closingUser;
    OptText currencyDenomination;
    std::optional<CashierData> cashierDetails;
    OptText userType;
    OptInt languageId;
    OptText bid;
    OptInt posTerrminalId; // spelled with a double r on the wire
    OptText terminalName;
    OptText terminalNameAr;

    static const rt::Table<CurrentShift>& fields();

    static CurrentShift fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const CurrentShift&) const = default;
};

// The holder of a counter's Arabic name (box type 15).
struct GlobalposTerminalMaster {
    OptText terminalName;

    static const rt::Table<GlobalposTerminalMaster>& fields();

    static GlobalposTerminalMaster fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const GlobalposTerminalMaster&) const = default;
};

// One counter of the branch (box type 11), kept in the box "terminal-list".
struct TerminalListModel {
    OptText terminalName;
    OptText openClose; // "O" open, "C" closed
    std::optional<CurrentShift> currentShift;
    std::optional<GlobalposTerminalMaster> globalposTerminalMaster;
    OptInt posTerminalId;

    static const rt::Table<TerminalListModel>& fields();

    static TerminalListModel fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TerminalListModel&) const = default;
};

// A JSON text holding an array of counter objects, in array order.
QList<TerminalListModel> terminalListFromJson(const QString& text);

// A cashier's default counter; read inside a cashier record and dropped.
struct DefaultTerminalDetails {
    OptText terminalName;
    OptText openClose;
    std::optional<CurrentShift> currentShift;
    OptInt posTerrminalId;

    static const rt::Table<DefaultTerminalDetails>& fields();

    static DefaultTerminalDetails fromJson(const Json& json);
    Json toJson() const;
};

namespace open_terminal {
// The short warehouse of a cashier master record. Unlike ::Warehouse its
// latitude and longitude must be numbers.
struct Warehouse {
    OptInt warehouseId;
    OptText addDate;
    OptText modDate;
    OptText status;

    static const rt::Table<Warehouse>& fields();

    static Warehouse fromJson(const Json& json);
};
} // namespace open_terminal

// The cashier master record of the user information and of the opening
// reply; read only.
struct CashierDetails {
    OptText cashierId;
    OptText cashierName;
    OptText userId;
    OptText discountPermission;
    std::optional<CurrentShift> currentShift; // present when the cashier has an open day
    OptReal maxDiscountAmount;
    OptText status;
    OptText addDate;
    OptText modDate;
    OptText cashierType; // "KSK" may not sign in
    std::optional<open_terminal::Warehouse> warehouse;

    static const rt::Table<CashierDetails>& fields();

    static CashierDetails fromJson(const Json& json);
};

namespace terminal_list_model {
struct GlobalposTerminalMaster {
    OptText terminalName;
    static const rt::Table<GlobalposTerminalMaster>& fields();
    static GlobalposTerminalMaster fromJson(const Json& json);
    Json toJson() const;
};

struct Data {
    OptText terminalName;
    OptText openClose;
    std::optional<CurrentShift> currentShift;
    std::optional<GlobalposTerminalMaster> globalposTerminalMaster;
    OptInt posTerminalId;
    static const rt::Table<Data>& fields();
    static Data fromJson(const Json& json);
    Json toJson() const;
};

// The counter-list reply as the receive-cash screen reads it.
using TerminalListModel = ReplyEnvelope<QList<Data>>;
} // namespace terminal_list_model

#pragma once

#include "common/models/reply_envelope.h"
#include "modules/terminal/models/terminal_records.h"

#include <QList>
#include <optional>

// The day-close report of the open day: sales per payment mode and per card
// brand (also for orders paid by several modes), returns, delivery companies,
// cash moved between counters, taxes and the shift's balances. Every key is
// optional; a value of another kind fails the whole reply with WireError.
// Number fields accept any JSON number.

// One row of the four sales lists. isPaymentMode tells a payment-mode row
// (a code such as "CSH") from a card-brand row (English and Arabic names).
struct SaleDetails {
    QString paymentMode = QStringLiteral("");
    QString paymentModeAr = QStringLiteral(""); // the mode itself when the reply has none
    OptInt saleCount;
    OptReal saleValue;
    OptReal totalRoundOffAmt;
    bool isPaymentMode = true;

    static const rt::Table<SaleDetails>& fields();
    static SaleDetails fromJson(const Json& json);
    Json toJson() const;
};

struct SaleReturnDetails {
    OptText paymentMode;
    OptReal saleCount;
    OptReal saleValue;

    static const rt::Table<SaleReturnDetails>& fields();
    static SaleReturnDetails fromJson(const Json& json);
    Json toJson() const;
};

struct CashTransferDetails {
    OptReal cashTransfered; // given to other counters
    OptReal cashReceived;   // received from them

    static const rt::Table<CashTransferDetails>& fields();
    static CashTransferDetails fromJson(const Json& json);
    Json toJson() const;
};

struct OrderDelCompWiseArr {
    QString delCompanyName = QStringLiteral("");
    qint64 saleCount = 0;
    double saleValue = 0.0;
    QString delCompanyNameAr = QStringLiteral("");

    static const rt::Table<OrderDelCompWiseArr>& fields();
    static OrderDelCompWiseArr fromJson(const Json& json);
};

struct TerminalShiftDetails {
    OptText posShiftManagementId;
    OptText openingDate;
    OptText closingDate;
    OptReal openingbalance;
    OptReal closingBalance;
    OptReal currentBalance;
    OptText openingStatus;
    OptText openingUser;
    OptText closingUser;
    OptText userType;
    OptInt languageId;
    OptText bid;

    static const rt::Table<TerminalShiftDetails>& fields();
    static TerminalShiftDetails fromJson(const Json& json);
    Json toJson() const;
};

namespace close_terminal_report_model {

struct TaxCategory {
    OptInt taxId;
    OptText companyCode;
    OptText branchCode;
    OptInt basicTaxId;
    OptText taxName;
    OptText taxNameArabic;
    OptText commonTag;
    OptText taxType;
    OptReal taxPercentage;
    OptText addDate;
    OptText modDate;
    OptText status;
    OptText bid;

    static const rt::Table<TaxCategory>& fields();
    static TaxCategory fromJson(const Json& json);
    Json toJson() const;
};

struct TaxDetails {
    OptReal totalTaxAmt;
    OptReal totalTaxableAmt;
    OptReal totalOrderAmt;
    std::optional<TaxCategory> taxCategory;

    static const rt::Table<TaxDetails>& fields();
    static TaxDetails fromJson(const Json& json);
    Json toJson() const;
};

// The report body. Rows that must not show are dropped while reading: the
// single "BNK" row of the plain sales (bank sales show per card brand), the
// total row of the card brands, and the total, "MULTI" and "BNK" rows of the
// split lists. An absent list stays absent; an empty one stays empty.
struct Data {
    OptList<TaxDetails> taxDetails;
    OptList<SaleDetails> orderBankPgWiseArr;
    OptList<SaleReturnDetails> saleReturnDetails;
    OptList<SaleDetails> saleDetails;
    OptList<SaleDetails> saleDetailsSplit;
    OptList<SaleDetails> orderBankPgSplitWiseArr;
    std::optional<CashTransferDetails> cashTransferDetails;
    std::optional<TerminalShiftDetails> terminalShiftDetails;
    OptList<OrderDelCompWiseArr> orderDelCompWiseArr;

    static const rt::Table<Data>& fields();
    static Data fromJson(const Json& json);
    Json toJson() const;
};

} // namespace close_terminal_report_model

// The reply of the day-close report request.
using CloseTerminalReportModel = ReplyEnvelope<close_terminal_report_model::Data>;

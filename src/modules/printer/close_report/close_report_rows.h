#pragma once

#include "modules/printer/receipt/receipt_rows.h"
#include "modules/terminal/models/close_terminal_report_model.h"

#include <QString>
#include <optional>

// What the day-close printout prints, gathered from the controllers when it
// is laid out, so the rules that lay it out read plain values.
struct CloseReportInput {
    QString printLanguage;   // "EN", "AR" or "BT"; anything else prints as "AR"
    QString merchantNameEn;  // the merchant's English display name
    QString merchantNameAr;  // the global merchant's Arabic display name
    QString terminalNameEn;
    QString cashierName;
    QString openingBalanceText;
    QString closingBalanceText; // the report's current balance
    std::optional<close_terminal_report_model::Data> report;
    double paperWidth = 370;

    // Reads the registered controllers (missing ones leave the defaults).
    static CloseReportInput read(double paperWidth);
};

// The two printouts as rows: the Arabic one (right to left, "BT" adds the
// English text under every label) and the English one.
ReceiptStrip closeTerminalReportArabic(const CloseReportInput& input);
ReceiptStrip closeTerminalReportEnglish(const CloseReportInput& input);

// The row views both printouts share. language is the print language.
// Sales rows: the bank or gateway rows first, then the payment-mode rows,
// each list in its received order.
QList<ReceiptRow> closeReportSalesDetailsItem(const QList<SaleDetails>& paymentModes, const QList<SaleDetails>& banks,
                                              const QString& language);
QList<ReceiptRow> closeReportSalesReturnItem(const QList<SaleReturnDetails>& returns, const QString& language);
QList<ReceiptRow> closeReportDeliveryDetailsTile(const QList<OrderDelCompWiseArr>& companies, const QString& language);
QList<ReceiptRow> closeTerminalCashTransferListView(const std::optional<CashTransferDetails>& transfers,
                                                    const QString& language);

#pragma once

#include "modules/printer/receipt/receipt_rows.h"

// The day-close printouts at the paper's width, black on white, from the
// values the registered controllers hold when they are built.
class CloseTerminalReportArabic : public ReceiptStripView {
    Q_OBJECT
public:
    explicit CloseTerminalReportArabic(double paperWidth, QWidget* parent = nullptr);
};

class CloseTerminalReportEnglish : public ReceiptStripView {
    Q_OBJECT
public:
    explicit CloseTerminalReportEnglish(double paperWidth, QWidget* parent = nullptr);
};

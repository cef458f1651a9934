/*
 * Both views take one snapshot of the controllers in the constructor, lay it out as rows and hand
 * the finished strip to the base class.
 */
#include "modules/printer/close_report/close_report_views.h"

#include "modules/printer/close_report/close_report_rows.h"

CloseTerminalReportArabic::CloseTerminalReportArabic(double paperWidth, QWidget* parent) : ReceiptStripView(parent) {
    setStrip(closeTerminalReportArabic(CloseReportInput::read(paperWidth)));
}

CloseTerminalReportEnglish::CloseTerminalReportEnglish(double paperWidth, QWidget* parent) : ReceiptStripView(parent) {
    setStrip(closeTerminalReportEnglish(CloseReportInput::read(paperWidth)));
}

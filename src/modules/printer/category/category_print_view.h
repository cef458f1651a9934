#pragma once

#include "modules/printer/receipt/receipt_rows.h"

#include <QList>
#include <QString>

struct OrderItems;
struct AdditionalNotes;
struct ReceiptData;

// The two kitchen ticket views: the order's type and table, its invoice and
// order numbers and the ticket's lines with their notes and add-ons, black on
// white at the given width; no prices. The English ticket runs left to right,
// the Arabic one right to left and adds an English line under each Arabic
// text when the merchant prints both languages ("BT").

// The rows of the English ticket, and of one line with its notes.
ReceiptStrip categoryPrintViewRows(const ReceiptData& data, double paperWidth,
                                   const QList<OrderItems>& items);
QList<ReceiptRow> categoryPrintViewItemRows(const OrderItems& line);
// The rows of the Arabic ticket in that print language, and of one line.
ReceiptStrip categoryPrintArabicRows(const ReceiptData& data, double paperWidth,
                                     const QList<OrderItems>& items);
QList<ReceiptRow> categoryPrintArabicItemRows(const OrderItems& line, const QString& printLanguage);

// The views read the order and the merchant from the registered controllers
// when they are built, or from the data given: a ticket laid out after the
// cashier has moved on is laid out with the order it was routed for.
class CategoryPrintView : public ReceiptStripView {
    Q_OBJECT
public:
    CategoryPrintView(double paperWidth, const QList<OrderItems>& items, QWidget* parent = nullptr);
    CategoryPrintView(const ReceiptData& data, double paperWidth, const QList<OrderItems>& items,
                      QWidget* parent = nullptr);
};

class CategoryPrintArabic : public ReceiptStripView {
    Q_OBJECT
public:
    CategoryPrintArabic(const QList<OrderItems>& items, double paperWidth, QWidget* parent = nullptr);
    CategoryPrintArabic(const ReceiptData& data, const QList<OrderItems>& items, double paperWidth,
                        QWidget* parent = nullptr);
};

// The ticket view the merchant's print language chooses: English for "EN",
// Arabic for any other value.
ReceiptStripView* makeCategoryTicketView(const QList<OrderItems>& items, double paperWidth,
                                         QWidget* parent = nullptr);
ReceiptStripView* makeCategoryTicketView(const ReceiptData& data, const QList<OrderItems>& items,
                                         double paperWidth, QWidget* parent = nullptr);

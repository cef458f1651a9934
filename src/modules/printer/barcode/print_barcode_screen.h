#pragma once

#include "modules/printer/receipt/receipt_rows.h"

#include <QWidget>

class QLineEdit;

// The item label of the chosen entry, 320 wide, laid out in the print
// language with the date and time it was last built; it follows
// "barcode-screenshot" of the sales controller.
class BarcodePrintPreview : public ReceiptStripView {
    Q_OBJECT
public:
    explicit BarcodePrintPreview(QWidget* parent = nullptr);

private:
    void rebuild();
};

// The raised white card that shows the scale's weight, following "weigh".
class NegativeElevatedCard : public QWidget {
    Q_OBJECT
public:
    explicit NegativeElevatedCard(QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }

private:
    QLineEdit* field_;
};

// The label screen for goods sold by weight: the item search and grid at the
// start, the weighing panel at the end with the label laid out unseen for
// its capture.
class PrintBarcodeScreen : public QWidget {
    Q_OBJECT
public:
    explicit PrintBarcodeScreen(QWidget* parent = nullptr);
};

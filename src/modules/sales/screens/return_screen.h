#pragma once

#include <QWidget>

class BarcodeKeyboardListener;

// The desktop return screen: the invoice number row, the returnable lines
// under their headings, and the refund section beside them. A scanned
// invoice number (keyboard-wedge scanner) loads that invoice.
class SalesReturnScreen : public QWidget {
    Q_OBJECT
public:
    explicit SalesReturnScreen(QWidget* parent = nullptr);
    BarcodeKeyboardListener* scanner() const { return scanner_; }

private:
    BarcodeKeyboardListener* scanner_ = nullptr;
};

#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class CommonNumberPad;
class QLineEdit;
class SalesController;
class TextHolder;

// The quantity dialog of one line: the entry (SalesController's
// numberPadQuantity, emptied when the dialog is built) over the keypad.
// lineIndex names a line of the edited list (the lines being added to a saved
// order while the status is "ADDMORE" or "SAVEORDER", else the cart). OK with
// nothing typed keeps the line's quantity; an entry the engine refuses
// leaves the line as it was and the dialog open.
class NumberPad : public QWidget {
    Q_OBJECT
public:
    NumberPad(SalesController* sales, std::optional<QString> quantity, int lineIndex, bool showRemoveButton,
              QWidget* parent = nullptr);
    void setPage(QWidget* page) { page_ = page; }
    TextHolder* entry() const { return entry_; }
    QLineEdit* display() const { return display_; }
    CommonNumberPad* keypad() const { return keypad_; }

    void backspace();
    void ok();
    void remove();
    void stock();
    void close();

private:
    QPointer<SalesController> sales_;
    std::optional<QString> quantity_;
    int lineIndex_;
    TextHolder* entry_ = nullptr;
    QLineEdit* display_ = nullptr;
    CommonNumberPad* keypad_ = nullptr;
    QPointer<QWidget> page_;
};

// Opens the number pad for one line (450 by 550; a tap outside does not close
// it) and returns at once. Answers the dialog; null when no window shows dialogs.
NumberPad* numberpad(std::optional<QString> quantity, int lineIndex, bool showRemoveButton = false);

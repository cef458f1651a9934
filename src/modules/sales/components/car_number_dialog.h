#pragma once

#include <QPointer>
#include <QWidget>

class InputTextNoIcon;
class RebuildRegion;
class SalesController;
class TextHolder;

// The drive-thru car number: a field bound to the sales controller's
// orderDescription that refuses blanks as they are typed, and Add (a loading
// button while an order call runs). Add with a number saves the order and
// closes the dialog; an empty number gives "enter_car_number_label" and the
// dialog stays. Only Add closes it.
class CarNumberDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 250;
    explicit CarNumberDialog(SalesController* sales, QWidget* parent = nullptr);
    void setPage(QWidget* page) { page_ = page; }
    // 500 (or half the window when narrower) on a window wider than high,
    // else the window's width less 50.
    static int widthFor(QSize window);

    InputTextNoIcon* field() const { return field_; }
    void add();

private:
    QWidget* buildButton();
    QPointer<SalesController> sales_;
    TextHolder* holder_;
    InputTextNoIcon* field_;
    RebuildRegion* button_;
    QPointer<QWidget> page_;
};

// Empties the car number and opens its dialog. Answers the dialog; null when
// no window shows dialogs.
CarNumberDialog* showCarNumberDialog(SalesController* sales);

#pragma once

#include "modules/sales/models/bill_sundry_list_model.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcorotask.h>

class InputTextNoIcon;
class SalesController;
class TextHolder;

// The link "add_sundry_label" of the cart panel: loads the merchant's bill
// sundries (only while none are loaded), then opens the sundry dialog. A
// second tap while the sundries load opens nothing more.
class AddSundryTextWidget : public QWidget {
    Q_OBJECT
public:
    explicit AddSundryTextWidget(QWidget* parent = nullptr);
    QCoro::Task<> open();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool opening_ = false;
};

// The sundry dialog: a search over the sundries offered at the counter, a
// card per sundry, and once one is picked its name, the choice between an
// amount ("AM") and a percentage ("PE"), the value and "ok_label". It edits
// the sales controller's one sundry record (sundryDraft); "ok_label" makes
// that record the order's only bill sundry. Rebuilt on "sundry-alert".
class SundryListView : public QWidget {
    Q_OBJECT
public:
    explicit SundryListView(SalesController* sales, QWidget* parent = nullptr);
    void setPage(QWidget* page) { page_ = page; }

    // Whether a sundry is offered at the counter: its POS affect details say
    // isFixed "N" and affectAccounting "Y".
    static bool offered(const BillSundryListResponseModel& sundry);
    // The Arabic name: the first global name ("" when none).
    static QString arabicName(const BillSundryListResponseModel& sundry);
    // The sundries of list, in order, whose English name contains text in
    // any letter case or whose Arabic name contains it as typed.
    static QList<BillSundryListResponseModel> searchSundries(const QList<BillSundryListResponseModel>& list,
                                                            const QString& text);
    // The typed value's number: digits (Latin or Arabic-Indic), at most one
    // separator and two decimals; none for an empty text, a lone point or
    // anything else.
    static std::optional<double> valueOf(const QString& text);
    // A percentage passes from 0 to 99.99.
    static bool isValidPercentage(const QString& text);

    // What the cashier does in the dialog.
    void search(const QString& text);
    void pick(const BillSundryListResponseModel& sundry);
    void setCalcType(const QString& type);
    void amountChanged(const QString& text);
    void confirm();
    void close();

    QString calcType() const { return calcType_; }
    InputTextNoIcon* searchField() const { return searchField_; }
    InputTextNoIcon* amountField() const { return amountField_; }

private:
    QWidget* buildList();
    QWidget* buildFoot();
    void paintTypeButtons();

    QPointer<SalesController> sales_;
    QString calcType_ = QStringLiteral("AM");
    TextHolder* searchText_ = nullptr;
    TextHolder* amountText_ = nullptr;
    InputTextNoIcon* searchField_ = nullptr;
    QPointer<InputTextNoIcon> amountField_;
    QPointer<QWidget> typeRow_;
    QPointer<QWidget> page_;
};

// Opens the sundry dialog over the window and returns at once; null when no
// window shows dialogs.
SundryListView* showSundryListView();

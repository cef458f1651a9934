#pragma once

#include "modules/authentication/models/user_data.h"

#include <QAbstractButton>
#include <QFont>
#include <QList>
#include <QWidget>
#include <functional>

class QGridLayout;

// The merchant's notes and coins as two grids of buttons; a tap hands the
// value to the owner, or, without a callback, adds it to the opening balance
// of the day being opened.
class PaymentCurrencyView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isRight = false; // the narrow side-panel layout
        // The width the grids are laid out for (the window's width).
        int screenWidth = 1000;
        std::function<void(double)> tapOnCurrencyNote;
        std::function<void(double)> tapOnCurrencyCoin;
    };
    PaymentCurrencyView(const QList<CurrencyListResponseModal>& currency, Options options, QWidget* parent = nullptr);

    // Columns of the two grids for these options.
    static int noteColumns(const Options& o) { return o.isRight ? 2 : 4; }
    static int coinColumns(const Options& o);
    // A note's background: 0xFFFFF9C4 for "#", else "#" and six hex digits.
    static QColor noteColour(const QString& currencyColor);
    // The coin's face and unit: "1" and "riyal_label", or "50" and "halala_label".
    static QPair<QString, QString> coinFace(double value);

    QGridLayout* notesGrid() const { return notes_; }
    QGridLayout* coinsGrid() const { return coins_; }

private:
    void tapped(double value, bool note);
    Options options_;
    QGridLayout* notes_ = nullptr;
    QGridLayout* coins_ = nullptr;
};

// One note of the grid: its value on its colour inside a bevelled frame.
class CurrencyNoteButton : public QAbstractButton {
    Q_OBJECT
public:
    CurrencyNoteButton(double value, QColor colour, double ratio, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return int(w / ratio_); }
    QSize sizeHint() const override { return {140, int(140 / ratio_)}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour_;
    double ratio_;
};

// One coin of the grid: a metal disc with its face value and unit.
class CurrencyCoinButton : public QAbstractButton {
    Q_OBJECT
public:
    // Where the face is drawn: the disc, and the value and the unit (in the
    // language in force) each in its font and box. Both texts stand whole
    // inside the disc's rim: the fonts are made smaller only when they would not.
    struct Face {
        QRectF disc;
        QFont valueFont, unitFont;
        QString unitText;
        QRectF valueBox, unitBox;
    };

    CurrencyCoinButton(double value, double ratio, QWidget* parent = nullptr);
    QString unit() const { return unit_; }
    Face face() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return int(w / ratio_); }
    QSize sizeHint() const override { return {110, int(110 / ratio_)}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString unit_;
    double ratio_;
};

#pragma once

#include "common/components/box_view.h"

#include <QPointer>
#include <QString>
#include <functional>

class TextHolder;

// One round key of the keypad: 70 by 70, a white bold label; a tap appends
// the label to the entry while it is shorter than the entry's limit.
class NumberButton : public BoxView {
    Q_OBJECT
public:
    static constexpr int kMaxEntry = 15;
    NumberButton(const QString& label, TextHolder* entry, QWidget* parent = nullptr);
};

// The keypad: digits, the point and close in four rows, then remove (only
// with showRemove), stock (only when the stock effect is "Y") and done. Done
// checks the entry first: zero in any spelling ("0", "00", "0.0") becomes
// "1" with "item_quantity_missing_label"; two points, a trailing point (a lone
// "." too) or more than 15 characters give "item_quantity_not_valid_label";
// anything else (the empty entry too) runs onDone.
class CommonNumberPad : public QWidget {
    Q_OBJECT
public:
    struct Params {
        TextHolder* entry = nullptr;
        bool showRemove = false;
        QString stockEffect{};
        std::function<void()> onRemove{};
        std::function<void()> onStock{};
        std::function<void()> onDone{};
        std::function<void()> onClose{};
    };
    explicit CommonNumberPad(const Params& params, QWidget* parent = nullptr);
    // The done key: the check, then onDone when the entry passes.
    void done();
    // Whether the entry is zero written in any way ("0", "00", "0.0", ".0").
    static bool isZeroEntry(const QString& entry);

private:
    Params params_;
};

#pragma once

#include <QCalendarWidget>
#include <QColor>
#include <QDate>
#include <functional>
#include <optional>

// A month of days to pick one from: the toolkit's calendar with the
// application's colours. The picked day is drawn as a filled circle; until a
// day is picked (or one is given) no day is marked. Days before the earliest
// one are greyed and cannot be picked.
class MonthCalendarView : public QCalendarWidget {
    Q_OBJECT
public:
    struct Params {
        std::optional<QDate> earliest{};
        std::optional<QDate> picked{};
        QColor pickedColor = QColor::fromRgba(0xFF0F7BCF);
        std::optional<QColor> textColor{}; // none: the theme's dark primary colour
        std::function<void(QDate)> onPicked{};
    };
    explicit MonthCalendarView(const Params& params, QWidget* parent = nullptr);

    std::optional<QDate> pickedDate() const { return picked_; }
    // Picks day as a tap on it does; a day before the earliest one is refused.
    bool pick(const QDate& day);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Weekday names short enough for their columns: the short names where
    // they fit, else the one-letter ones.
    void fitWeekdayNames();

    std::optional<QDate> picked_;
    QColor pickedColor_;
    QColor textColor_;
    std::function<void(QDate)> onPicked_;
};

#include "common/components/month_calendar_view.h"

#include "common/components/view_metrics.h"
#include "utils/theme_settings/app_theme.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>

MonthCalendarView::MonthCalendarView(const Params& params, QWidget* parent)
    : QCalendarWidget(parent), picked_(params.picked), pickedColor_(params.pickedColor),
      onPicked_(params.onPicked) {
    setObjectName(QStringLiteral("MonthCalendarView"));
    const ThemeData& theme = AppTheme::instance().current();
    textColor_ = params.textColor.value_or(theme.primaryDark);
    // Month and weekday names in the language of the screens; every number
    // (the days, the year) in the Latin digits of the rest of the till. The
    // year is the year field's text: the field keeps a locale of its own.
    if (auto* year = findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"))) year->setLocale(QLocale::c());
    setLocale(layoutIsRightToLeft() ? QLocale(QLocale::Arabic, QLocale::SaudiArabia)
                                    : QLocale(QLocale::English, QLocale::UnitedStates));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The seven columns share the width the screen gives, however narrow:
    // none is pushed out of sight at the far end of the reading direction.
    if (auto* grid = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        grid->horizontalHeader()->setMinimumSectionSize(0);
        grid->verticalHeader()->setMinimumSectionSize(0);
    }
    setGridVisible(false);
    QTextCharFormat weekday;
    weekday.setForeground(textColor_);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) setWeekdayTextFormat(Qt::DayOfWeek(day), weekday);
    setHeaderTextFormat(weekday);
    if (params.earliest) setMinimumDate(*params.earliest);
    if (picked_) setSelectedDate(*picked_);
    connect(this, &QCalendarWidget::clicked, this, [this](QDate day) { pick(day); });
    connect(this, &QCalendarWidget::activated, this, [this](QDate day) { pick(day); });
}

bool MonthCalendarView::pick(const QDate& day) {
    if (!day.isValid() || day < minimumDate() || day > maximumDate()) return false;
    picked_ = day;
    setSelectedDate(day);
    updateCells();
    if (onPicked_) {
        // The action may replace this calendar: it runs on a copy.
        const std::function<void(QDate)> action = onPicked_;
        action(day);
    }
    return true;
}

void MonthCalendarView::resizeEvent(QResizeEvent* event) {
    QCalendarWidget::resizeEvent(event);
    fitWeekdayNames();
}

void MonthCalendarView::fitWeekdayNames() {
    auto* grid = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!grid) return;
    // The grid's width once laid out; before that, the calendar's own.
    const int width = grid->viewport()->width() > 0 && grid->isVisible() ? grid->viewport()->width() : this->width();
    const int column = width / 7;
    const QFontMetrics metrics(grid->font());
    int widest = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        widest = std::max(widest, metrics.horizontalAdvance(locale().dayName(day, QLocale::ShortFormat)));
    const HorizontalHeaderFormat wanted = widest + 4 <= column ? ShortDayNames : SingleLetterDayNames;
    if (horizontalHeaderFormat() != wanted) setHorizontalHeaderFormat(wanted);
}

void MonthCalendarView::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    painter->save();
    // The toolkit's own mark of its current day is painted over: a day is
    // marked only once picked.
    painter->fillRect(rect, palette().color(QPalette::Base));
    painter->setRenderHint(QPainter::Antialiasing);
    const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
    const bool enabled = date >= minimumDate() && date <= maximumDate();
    QColor text = textColor_;
    if (!inMonth || !enabled) text.setAlphaF(0.35f);
    const int side = std::min(rect.width(), rect.height()) - 4;
    const QRect circle(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    if (picked_ && *picked_ == date) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(pickedColor_);
        painter->drawEllipse(circle);
        text = Qt::white;
    } else if (date == QDate::currentDate()) {
        painter->setPen(QPen(pickedColor_, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(circle);
    }
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

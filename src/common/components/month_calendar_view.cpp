#include "common/components/month_calendar_view.h"

#include "common/components/view_metrics.h"
#include "utils/theme_settings/app_theme.h"

#include <QLocale>
#include <QPainter>
#include <QTextCharFormat>

MonthCalendarView::MonthCalendarView(const Params& params, QWidget* parent)
    : QCalendarWidget(parent), picked_(params.picked), pickedColor_(params.pickedColor),
      onPicked_(params.onPicked) {
    setObjectName(QStringLiteral("MonthCalendarView"));
    const ThemeData& theme = AppTheme::instance().current();
    textColor_ = params.textColor.value_or(theme.primaryDark);
    // Month names in the language of the screens; day numbers stay Latin.
    setLocale(layoutIsRightToLeft() ? QLocale(QLocale::Arabic, QLocale::SaudiArabia)
                                    : QLocale(QLocale::English, QLocale::UnitedStates));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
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

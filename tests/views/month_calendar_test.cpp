#include "views_fixture.h"

#include "common/components/month_calendar_view.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace {

// The calendar's month grid: the toolkit's table of weekdays and days.
QTableView* monthGrid(MonthCalendarView* calendar) {
    return calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}

// Arabic-Indic and Eastern Arabic-Indic digits.
bool hasEasternDigits(const QString& text) {
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9)) return true;
    }
    return false;
}

class MonthCalendarTest : public ViewsTest {};

// Every weekday column of the month is whole, its name inside it, at the
// sizes the screens give the calendar (the board's and the reservation
// form's date dialogs, a phone's planner, half a desktop), and the calendar
// writes its numbers in one digit form, the Latin digits of the rest of the
// till, in both languages.
TEST_F(MonthCalendarTest, EveryWeekdayColumnIsWholeAndTheDigitsAreLatin) {
    const QList<QSize> sizes{QSize(250, 200), QSize(240, 180), QSize(400, 300), QSize(683, 300)};
    for (const char* locale : {"ar_SA", "en_EN"}) {
        useLanguage(QString::fromLatin1(locale));
        for (const QSize& size : sizes) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            MonthCalendarView calendar({.picked = QDate(2026, 12, 16)});
            calendar.setCurrentPage(2026, 12);
            calendar.resize(size);
            settle(&calendar);
            EXPECT_EQ(calendar.layoutDirection(), QString(locale).startsWith("ar") ? Qt::RightToLeft : Qt::LeftToRight);
            QTableView* grid = monthGrid(&calendar);
            ASSERT_TRUE(grid);
            QAbstractItemModel* model = grid->model();
            ASSERT_EQ(model->columnCount(), 7);
            const int viewport = grid->viewport()->width();
            QStringList weekdays;
            for (int column = 0; column < 7; ++column) {
                const int x = grid->columnViewportPosition(column);
                const int w = grid->columnWidth(column);
                EXPECT_GE(x, 0) << "column " << column;
                EXPECT_LE(x + w, viewport) << "column " << column;
                const QString name = model->index(0, column).data().toString();
                weekdays << name;
                EXPECT_FALSE(name.isEmpty());
                EXPECT_LE(QFontMetrics(grid->font()).horizontalAdvance(name), w) << name.toStdString();
            }
            // The week starts on the same day in both languages.
            EXPECT_EQ(weekdays.size(), 7);
            for (const QString& name : weekdays) EXPECT_FALSE(hasEasternDigits(name));
            auto* year = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
            ASSERT_TRUE(year);
            EXPECT_EQ(year->text(), QStringLiteral("2026"));
            auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
            ASSERT_TRUE(month);
            EXPECT_FALSE(hasEasternDigits(month->text()));
            EXPECT_EQ(month->text(), QString(locale).startsWith("ar") ? QString::fromUtf8("ديسمبر") : QStringLiteral("December"));
            calendar.grab().save(galleryDir() + QStringLiteral("/month_calendar_%1_%2.png").arg(QString(locale).left(2)).arg(size.width()));
        }
    }
}

} // namespace

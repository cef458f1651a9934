/*
 * Shows a clock that asks for the time and the date format afresh at each refresh. The two sources
 * are process-wide and shared by all instances, so one installed later takes effect at the next
 * tick without rebuilding a component. The timer is started by showEvent() and stopped by
 * hideEvent(), so a hidden component costs nothing.
 */
#include "common/components/common_time_component.h"

#include "common/components/app_icons.h"
#include "common/components/texts.h"
#include "common/services/helpers.h"
#include "utils/icu_date_format.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QTimer>

namespace {
// A function static is built at first use, so a setter can run at any time. The returned reference
// is what the setter assigns to; an empty function means no source.
std::function<std::optional<QString>()>& formatSource() {
    static std::function<std::optional<QString>()> source;
    return source;
}
std::function<QDateTime()>& clockSource() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

void TimeComponent::setDateFormatSource(std::function<std::optional<QString>()> source) { formatSource() = std::move(source); }
void TimeComponent::setClock(std::function<QDateTime()> clock) { clockSource() = std::move(clock); }

TimeComponent::TimeComponent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TimeComponent"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // At the end of its slot: the right in English, the left in Arabic.
    outer->addStretch();
    const ThemeData& theme = AppTheme::instance().current();
    outer->addWidget(new IconView(AppIcons::kTimerOutlined, 20, theme.icon, this));
    outer->addSpacing(5);
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    time_ = new SubTitleText({.text = {}, .textAlign = TextAlign::Start, .color = {}, .maxLine = {}}, this);
    date_ = new BodyDescriptionText({.text = {}, .textAlign = TextAlign::Start, .color = {}, .maxLine = {}}, this);
    column->addWidget(time_);
    column->addWidget(date_);
    outer->addLayout(column);
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, &TimeComponent::refresh);
    // Writes to both labels, so it has to come after they are made.
    refresh();
}

void TimeComponent::refresh() {
    const QDateTime now = clockSource() ? clockSource()() : QDateTime::currentDateTime();
    time_->setText(formatIcuDate(now, QStringLiteral("HH:mm")));
    // Serves twice: as the text handed to formatDate along with its pattern, and as the fallback
    // to show.
    const QString today = formatIcuDate(now, QStringLiteral("yyyy-MM-dd"));
    const std::optional<QString> format = formatSource() ? formatSource()() : std::nullopt;
    QString shown = today;
    if (format) {
        // A present format is used as it is, even when empty.
        try {
            shown = formatDate(today, QStringLiteral("yyyy-MM-dd"), *format);
        } catch (const std::exception&) {
            // An exception must not leave a slot run by the timer, so a format that cannot be
            // applied shows the plain date.
            shown = today;
        }
    }
    date_->setText(shown);
}

QString TimeComponent::timeText() const { return time_->text(); }
QString TimeComponent::dateText() const { return date_->text(); }
bool TimeComponent::isTicking() const { return ticker_->isActive(); }

void TimeComponent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first tick comes a second after start(); without this, a component shown again would
    // display the old time until then.
    refresh();
    ticker_->start();
}

void TimeComponent::hideEvent(QHideEvent* event) {
    ticker_->stop();
    QWidget::hideEvent(event);
}

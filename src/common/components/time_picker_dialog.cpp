/*
 * Shows two spin boxes for a time of day and hands the result to a callback exactly once. Both
 * buttons go through finish, which empties answer_ before it calls the callback; the destructor
 * answers with no time if answer_ is still set, which covers a dialog closed in another way.
 * showTimePicker builds the dialog, shows it through alert and then passes the resulting page
 * back, because finish needs that page to close the dialog.
 */
#include "common/components/time_picker_dialog.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// Hours or minutes written with two digits.
class TwoDigitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Pads to two places in base 10, so 7 reads "07" and 23 stays "23".
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

} // namespace

TimePickerDialog::TimePickerDialog(const QTime& initial, Answer answer, QWidget* parent)
    : QWidget(parent), answer_(std::move(answer)) {
    setObjectName(QStringLiteral("TimePickerDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    // Hours and minutes read the same way, in Latin digits, in both languages.
    auto* clock = new QWidget(this);
    clock->setLayoutDirection(Qt::LeftToRight);
    auto* line = new QHBoxLayout(clock);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    QFont big = font();
    big.setPixelSize(28);
    auto spin = [&](int most, const QString& name) {
        auto* box = new TwoDigitSpinBox(clock);
        box->setObjectName(name);
        box->setRange(0, most);
        // Stepping past an end goes round: one up from 23 hours gives 0, one down from 0 minutes
        // gives 59. The other box does not change with it.
        box->setWrapping(true);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(big);
        box->setMinimumHeight(52);
        return box;
    };
    hours_ = spin(23, QStringLiteral("timePickerHours"));
    minutes_ = spin(59, QStringLiteral("timePickerMinutes"));
    auto* colon = new QLabel(QStringLiteral(":"), clock);
    colon->setFont(big);
    line->addWidget(hours_, 1);
    line->addWidget(colon);
    line->addWidget(minutes_, 1);
    // Must come after both spin boxes exist, since setTime writes to them.
    setTime(initial);
    column->addWidget(clock);
    column->addStretch();
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    cancel_ = new SecondaryButton({.height = 38,
                                   .text = trKey(QStringLiteral("cancel_label")),
                                   .padding = Spacing::h(16),
                                   .color = AppColors::secondaryOrange(),
                                   .textColor = AppColors::white(),
                                   .onClick = [this] { finish(std::nullopt); }},
                                  this);
    cancel_->setObjectName(QStringLiteral("timePickerCancel"));
    ok_ = new SecondaryButton({.height = 38,
                               .text = trKey(QStringLiteral("ok_label")),
                               .padding = Spacing::h(16),
                               .color = AppColors::mainBlue(),
                               .textColor = AppColors::white(),
                               .onClick = [this] {
                                   finish(time());
                               }},
                              this);
    ok_->setObjectName(QStringLiteral("timePickerOk"));
    row->addWidget(cancel_, 1);
    row->addWidget(ok_, 1);
    column->addLayout(row);
}

QTime TimePickerDialog::time() const { return QTime(hours_->value(), minutes_->value(), 0); }

void TimePickerDialog::setTime(const QTime& time) {
    // An invalid time has hour and minute -1, so it is shown as 00:00 instead.
    hours_->setValue(time.isValid() ? time.hour() : 0);
    minutes_->setValue(time.isValid() ? time.minute() : 0);
}

TimePickerDialog::~TimePickerDialog() {
    // Closed without an answer (a tap beside it, the back action): cancelled.
    if (answer_) {
        Answer answer = std::move(answer_);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly
        // for the tests of answer_ to hold.
        answer_ = nullptr;
        answer(std::nullopt);
    }
}

void TimePickerDialog::finish(std::optional<QTime> time) {
    if (!answer_) return;
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    WidgetFeedback* f = WidgetFeedback::current();
    // The page is closed before the callback runs, so the callback may open a dialog of its own.
    // Closing may destroy this object, so from here on only the local answer and time are used, no
    // members.
    if (f && f->dialogHost() && page_) f->dialogHost()->close(page_);
    answer(time);
}

TimePickerDialog* showTimePicker(const QTime& initial, TimePickerDialog::Answer answer) {
    if (!WidgetFeedback::current()) return nullptr;
    auto* dialog = new TimePickerDialog(initial, std::move(answer));
    // alert deletes the content it is given when it cannot show it. The guard turns null in that
    // case, and dialog must not be touched any more.
    QPointer<TimePickerDialog> guard(dialog);
    QWidget* page = alert(dialog, {.tapOutsideCloses = true, .height = 170, .radius = 16, .width = 280});
    if (!guard) return nullptr;
    dialog->setPage(page);
    return dialog;
}

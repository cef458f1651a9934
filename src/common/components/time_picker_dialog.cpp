#include "common/components/time_picker_dialog.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QTimeEdit>

TimePickerDialog::TimePickerDialog(const QTime& initial, Answer answer, QWidget* parent)
    : QWidget(parent), answer_(std::move(answer)) {
    setObjectName(QStringLiteral("TimePickerDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    editor_ = new QTimeEdit(QTime(initial.hour(), initial.minute()), this);
    editor_->setObjectName(QStringLiteral("timePickerEditor"));
    editor_->setDisplayFormat(QStringLiteral("HH:mm"));
    // Hours and minutes read the same way, in Latin digits, in both languages.
    editor_->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    editor_->setLayoutDirection(Qt::LeftToRight);
    editor_->setAlignment(Qt::AlignCenter);
    editor_->setWrapping(true);
    QFont big = editor_->font();
    big.setPixelSize(28);
    editor_->setFont(big);
    editor_->setMinimumHeight(52);
    column->addWidget(editor_);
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
                                   const QTime t = editor_->time();
                                   finish(QTime(t.hour(), t.minute(), 0));
                               }},
                              this);
    ok_->setObjectName(QStringLiteral("timePickerOk"));
    row->addWidget(cancel_, 1);
    row->addWidget(ok_, 1);
    column->addLayout(row);
}

TimePickerDialog::~TimePickerDialog() {
    // Closed without an answer (a tap beside it, the back action): cancelled.
    if (answer_) {
        Answer answer = std::move(answer_);
        answer_ = nullptr;
        answer(std::nullopt);
    }
}

void TimePickerDialog::finish(std::optional<QTime> time) {
    if (!answer_) return;
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    WidgetFeedback* f = WidgetFeedback::current();
    if (f && f->dialogHost() && page_) f->dialogHost()->close(page_);
    answer(time);
}

TimePickerDialog* showTimePicker(const QTime& initial, TimePickerDialog::Answer answer) {
    if (!WidgetFeedback::current()) return nullptr;
    auto* dialog = new TimePickerDialog(initial, std::move(answer));
    QPointer<TimePickerDialog> guard(dialog);
    QWidget* page = alert(dialog, {.tapOutsideCloses = true, .height = 170, .radius = 16, .width = 280});
    if (!guard) return nullptr;
    dialog->setPage(page);
    return dialog;
}

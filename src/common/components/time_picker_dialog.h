#pragma once

#include <QPointer>
#include <QTime>
#include <QWidget>
#include <functional>
#include <optional>

class QSpinBox;
class SecondaryButton;

// Picks a time of day: hours and minutes in 24-hour form, "cancel_label"
// and "ok_label". The answer runs once: the time picked (seconds 0), or none
// when the dialog was cancelled or closed another way.
class TimePickerDialog : public QWidget {
    Q_OBJECT
public:
    using Answer = std::function<void(std::optional<QTime>)>;
    TimePickerDialog(const QTime& initial, Answer answer, QWidget* parent = nullptr);
    ~TimePickerDialog() override;

    // The time the hours and minutes show.
    QTime time() const;
    void setTime(const QTime& time);
    SecondaryButton* okButton() const { return ok_; }
    SecondaryButton* cancelButton() const { return cancel_; }
    // The dialog page that closes when the dialog is done.
    void setPage(QWidget* page) { page_ = page; }

private:
    void finish(std::optional<QTime> time);

    QSpinBox* hours_ = nullptr;
    QSpinBox* minutes_ = nullptr;
    SecondaryButton* ok_ = nullptr;
    SecondaryButton* cancel_ = nullptr;
    Answer answer_;
    QPointer<QWidget> page_;
};

// Shows the picker as a dialog over the others with initial chosen; nullptr
// (and no answer) when the run has no dialog host.
TimePickerDialog* showTimePicker(const QTime& initial, TimePickerDialog::Answer answer);

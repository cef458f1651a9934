#pragma once

#include <QWidget>
#include <functional>

class SecondaryButton;

// The body of the confirmation dialog: the text of "alert_title_label", then
// "no_label" (closes the dialog) and "yes_label" (runs onYesClick, which
// closes the dialog itself when it wants to).
class YesNoAlert : public QWidget {
    Q_OBJECT
public:
    explicit YesNoAlert(std::function<void()> onYesClick, QWidget* parent = nullptr);
    SecondaryButton* noButton() const { return no_; }
    SecondaryButton* yesButton() const { return yes_; }

private:
    SecondaryButton* no_;
    SecondaryButton* yes_;
};

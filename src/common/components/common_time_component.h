#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;
class TextView;

// The time and date at the end of the order-type bars: a timer icon, the
// local time ("HH:mm") and today's date in the merchant's date format,
// refreshed every second while shown.
class TimeComponent : public QWidget {
    Q_OBJECT
public:
    explicit TimeComponent(QWidget* parent = nullptr);

    // The merchant's date format ("userDateFormat"): none when the merchant
    // has no settings or no format; the session installs it at sign-in.
    static void setDateFormatSource(std::function<std::optional<QString>()> source);
    // The clock; tests fix it.
    static void setClock(std::function<QDateTime()> clock);

    // Reads the clock and the format afresh.
    void refresh();
    QString timeText() const;
    QString dateText() const;
    bool isTicking() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TextView* time_;
    TextView* date_;
    QTimer* ticker_;
};

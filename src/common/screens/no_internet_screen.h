#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class BoxView;
class TextView;

// What a region shows when the request that should fill it failed, and the
// page of the route "/no-internet": the no-connection icon, a message (the
// text of "check_your_internet_connection_label" by default) and the
// "try_again" button, which repeats what failed: the caller passes the retry.
class NoInternetScreen : public QWidget {
    Q_OBJECT
public:
    explicit NoInternetScreen(std::function<void()> onTryAgain, std::optional<QString> message = {},
                              QWidget* parent = nullptr);
    BoxView* retryButton() const { return retry_; }
    TextView* message() const { return message_; }

private:
    BoxView* retry_;
    TextView* message_;
};

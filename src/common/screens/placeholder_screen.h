#pragma once

#include <QWidget>

class QLabel;

// Stands in for a route's screen until the screen itself is built: shows the
// screen's name on the page background.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& screenName, QWidget* parent = nullptr);

    QString screenName() const { return screenName_; }

private:
    QString screenName_;
};

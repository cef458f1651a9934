#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class RebuildRegion;

// The desktop home page: the sync mark and the connection chip, the top bar,
// and under them the view of the module the home controller shows.
class Home : public QWidget {
    Q_OBJECT
public:
    explicit Home(QWidget* parent = nullptr);

    // The view of a module code; a code no module has shows the counters.
    static QWidget* bodyView(const QString& code, QWidget* parent = nullptr);
    // The module view shown now.
    QWidget* content() const { return content_; }

protected:
    // A tap that nothing else takes removes the keyboard focus.
    void mousePressEvent(QMouseEvent* event) override;
    // The back action: a second one within two seconds leaves the till.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showModule();
    QPointer<QWidget> content_;
    QString shown_;
    QWidget* body_ = nullptr;
};

// The waiting page of a user switch: a small turning mark in the middle.
class SwitchUserLoadingScreen : public QWidget {
    Q_OBJECT
public:
    explicit SwitchUserLoadingScreen(QWidget* parent = nullptr);
};


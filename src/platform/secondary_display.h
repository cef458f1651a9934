#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcorotask.h>

class QScreen;

// The view a page of the second display wraps its content in: the channel
// hands every transferred text to the page's receive step through it.
class SecondaryDisplayReceiver : public QWidget {
    Q_OBJECT
public:
    using ReceiveStep = std::function<void(const QString& text)>;
    explicit SecondaryDisplayReceiver(ReceiveStep receive, QWidget* parent = nullptr);
    void receive(const QString& text);

private:
    ReceiveStep receive_;
};

// The link to the displays of this PC beyond the till's own: it lists them,
// shows a named route of the application full-screen on one of them, and
// hands texts to the page shown there. The application uses the screens of
// the window system; tests put a recording double in its place.
class SecondaryDisplayChannel : public QObject {
    Q_OBJECT
public:
    ~SecondaryDisplayChannel() override;

    // The displays as the platform reports them, the till's own first. An
    // entry is a display's name and may be empty.
    virtual QStringList displays() = 0;
    // Shows the route's page on the named display, in place of a page shown
    // before; true when it is shown.
    virtual QCoro::Task<bool> showRoute(QString display, QString route) = 0;
    // Hands the text to the page on the second display; true when a page
    // took it.
    virtual QCoro::Task<bool> transferData(QString text) = 0;

    // The channel of the run: the window system's screens unless a test set one.
    static SecondaryDisplayChannel& instance();
    // Replaces the channel of the run (tests); nullptr chooses again on next use.
    static void setInstance(std::unique_ptr<SecondaryDisplayChannel> channel);

signals:
    // A display was added or removed.
    void displaysChanged();
    // The display that showed the page went away, and the page with it.
    void pageClosed();
};

// The window system's screens. A route's page is shown in a frameless
// full-screen window of its own on the chosen screen; a transfer goes to the
// receiving view of that page. The window closes with its screen.
class ScreenDisplayChannel : public SecondaryDisplayChannel {
    Q_OBJECT
public:
    // Builds the page of a named route; nullptr for a route without one.
    using PageBuilder = std::function<QWidget*(const QString& route)>;

    ScreenDisplayChannel();
    ~ScreenDisplayChannel() override;

    // The application's route table, set once at start-up.
    static void setPageBuilder(PageBuilder builder);
    // The position among the screens' names of the display so named; the
    // primary screen (at primary) only when no other screen has the name;
    // -1 when none has it.
    static int screenIndexFor(const QString& name, const QStringList& names, int primary);

    QStringList displays() override;
    QCoro::Task<bool> showRoute(QString display, QString route) override;
    QCoro::Task<bool> transferData(QString text) override;

    // The display and route last shown; empty when none.
    QString shownDisplay() const { return shownDisplay_; }
    QString shownRoute() const { return shownRoute_; }
    // The window showing the page; null when none.
    QWidget* pageWindow() const { return window_; }

private:
    void screenRemoved(QScreen* screen);
    void closeWindow();

    QString shownDisplay_;
    QString shownRoute_;
    QPointer<QScreen> shownScreen_;
    QPointer<QWidget> window_;
};

// Answers from a list of displays set by the test and writes down every
// route shown and every text transferred. While held, a transfer waits until
// release() lets the waiting ones finish.
class RecordingDisplayChannel : public SecondaryDisplayChannel {
    Q_OBJECT
public:
    explicit RecordingDisplayChannel(QStringList displays = {}) : displays_(std::move(displays)) {}

    QStringList displays() override { return displays_; }
    QCoro::Task<bool> showRoute(QString display, QString route) override;
    QCoro::Task<bool> transferData(QString text) override;

    // A display joins the list; displaysChanged follows.
    void addDisplay(const QString& name);
    // The display leaves the list: pageClosed when it showed the page, then
    // displaysChanged.
    void removeDisplay(const QString& name);

    // Routes shown, as (display, route), and texts transferred, in order.
    const QList<QPair<QString, QString>>& shown() const { return shown_; }
    const QStringList& transfers() const { return transfers_; }
    // The display and route of the page now open; empty when none.
    QString pageDisplay() const { return pageDisplay_; }
    QString pageRoute() const { return pageRoute_; }

    // The answers of later calls.
    bool showAnswer = true;
    bool transferAnswer = true;
    // Transfers wait for release() while held.
    bool hold = false;
    int waitingTransfers() const { return waiting_; }
    void release();

signals:
    void released();

private:
    QStringList displays_;
    QList<QPair<QString, QString>> shown_;
    QStringList transfers_;
    QString pageDisplay_;
    QString pageRoute_;
    int waiting_ = 0;
};

/*
 * Keeps one process-wide channel to the second display, created on first use unless setInstance()
 * supplied one, and implements its two forms. The screen form looks up a QScreen by name, has the
 * registered builder make the route's page, and puts it in a window of its own; later texts go to
 * the SecondaryDisplayReceiver found inside that window. When that screen is removed, the window
 * closes and the record of what was shown is cleared before listeners hear of it. The recording
 * form answers from a list of names and can keep transfers suspended until release().
 */
#include "platform/secondary_display.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <qcorosignal.h>
#include <utility>

namespace {

// Owns the channel, and is null until instance() or setInstance() fills it. As a function-local
// static it is destroyed at program exit, after main() has returned.
std::unique_ptr<SecondaryDisplayChannel>& currentDisplayChannel() {
    static std::unique_ptr<SecondaryDisplayChannel> channel;
    return channel;
}

// Shared by all screen channels rather than kept in one, so the builder survives a change of
// channel. Empty until setPageBuilder() is called, which showRoute() checks.
ScreenDisplayChannel::PageBuilder& secondDisplayPageBuilder() {
    static ScreenDisplayChannel::PageBuilder builder;
    return builder;
}

// The screen of that name, or null.
QScreen* screenNamed(const QString& name) {
    // The names are gathered in the order of this list, so the index found among them is valid for
    // the list too. Without a primary screen indexOf gives -1, which matches no position, and the
    // first screen of that name is taken.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList names;
    for (QScreen* screen : screens) names << screen->name();
    const int index =
        ScreenDisplayChannel::screenIndexFor(name, names, int(screens.indexOf(QGuiApplication::primaryScreen())));
    return index < 0 ? nullptr : screens.at(index);
}

} // namespace

SecondaryDisplayReceiver::SecondaryDisplayReceiver(ReceiveStep receive, QWidget* parent)
    : QWidget(parent), receive_(std::move(receive)) {
    setObjectName(QStringLiteral("SecondaryDisplayReceiver"));
}

void SecondaryDisplayReceiver::receive(const QString& text) {
    // Calling an empty std::function throws, so a receiver built without a step drops the text.
    if (receive_) receive_(text);
}

SecondaryDisplayChannel::~SecondaryDisplayChannel() = default;

SecondaryDisplayChannel& SecondaryDisplayChannel::instance() {
    auto& channel = currentDisplayChannel();
    if (!channel) channel = std::make_unique<ScreenDisplayChannel>();
    return *channel;
}

void SecondaryDisplayChannel::setInstance(std::unique_ptr<SecondaryDisplayChannel> channel) {
    // Destroys the channel held before, so a reference obtained from instance() earlier must not
    // be used afterwards, and connections to the old channel are gone.
    currentDisplayChannel() = std::move(channel);
}

// ------------------------------------------------------------------ screens

ScreenDisplayChannel::ScreenDisplayChannel() {
    // The connections are made only here: the application object must exist before the channel
    // does, or screen changes go unnoticed.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen*) { emit displaysChanged(); });
    connect(app, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) { screenRemoved(screen); });
}

ScreenDisplayChannel::~ScreenDisplayChannel() {
    // The channel of the run lives until the program ends, after the
    // application; a widget can no longer be destroyed then, and the window
    // goes with the process.
    if (QCoreApplication::instance()) delete window_.data();
}

int ScreenDisplayChannel::screenIndexFor(const QString& name, const QStringList& names, int primary) {
    // Screens may share a name (the screens of an X display without outputs
    // of their own all do): the page then goes to one that is not the
    // till's own, which it would cover.
    int found = -1;
    // With names {"A", "A"} and primary 0, "A" passes over position 0, remembering it, and returns
    // 1. With {"A", "B"} the loop runs out and the remembered 0 is returned.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i) != name) continue;
        if (i != primary) return i;
        found = i;
    }
    return found;
}

void ScreenDisplayChannel::setPageBuilder(PageBuilder builder) { secondDisplayPageBuilder() = std::move(builder); }

void ScreenDisplayChannel::closeWindow() {
    // Deleted later: the screen's removal or a transfer may still be on the stack.
    if (window_) {
        window_->hide();
        window_->deleteLater();
    }
    // Cleared now rather than at the deletion, so a transfer in between finds no window instead of
    // reaching the hidden page.
    window_.clear();
}

QStringList ScreenDisplayChannel::displays() {
    QStringList names;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return names;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) names << primary->name();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        if (screen != primary) names << screen->name();
    return names;
}

QCoro::Task<bool> ScreenDisplayChannel::showRoute(QString display, QString route) {
    // A page is made of widgets, which only a widget application can show.
    if (!QCoreApplication::instance() || !QCoreApplication::instance()->inherits("QApplication")) co_return false;
    QScreen* screen = screenNamed(display);
    const PageBuilder& builder = secondDisplayPageBuilder();
    if (!screen || !builder) co_return false;
    QWidget* page = builder(route);
    if (!page) co_return false;

    // The old page closes only once the new one is built: an unknown display, a missing builder or
    // a route without a page returns false above and leaves the present page up.
    closeWindow();
    auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("SecondDisplayWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the page a child of the window, so it is deleted with the window and
    // findChild in transferData() can reach it.
    layout->addWidget(page);
    window->setGeometry(screen->geometry());
    // Forces the native window into being; before that windowHandle() is null and the screen could
    // not be set ahead of going full-screen.
    window->winId();
    if (QWindow* handle = window->windowHandle()) handle->setScreen(screen);
    window->showFullScreen();

    window_ = window;
    shownScreen_ = screen;
    shownDisplay_ = display;
    shownRoute_ = route;
    co_return true;
}

QCoro::Task<bool> ScreenDisplayChannel::transferData(QString text) {
    auto* receiver = window_ ? window_->findChild<SecondaryDisplayReceiver*>() : nullptr;
    if (!receiver) co_return false;
    receiver->receive(text);
    co_return true;
}

void ScreenDisplayChannel::screenRemoved(QScreen* screen) {
    // Matched by the screen itself: two screens may carry one name.
    const bool shownThere = screen && screen == shownScreen_.data();
    if (!shownRoute_.isEmpty() && shownThere) {
        closeWindow();
        // The record is emptied before pageClosed goes out, so a slot sees no page shown, and a
        // page it shows in answer is not wiped afterwards.
        shownScreen_.clear();
        shownDisplay_.clear();
        shownRoute_.clear();
        emit pageClosed();
    }
    emit displaysChanged();
}

// ---------------------------------------------------------------- recording

QCoro::Task<bool> RecordingDisplayChannel::showRoute(QString display, QString route) {
    // Written down before the answer is decided, so refused requests appear in shown() too.
    shown_.append({display, route});
    if (!showAnswer || !displays_.contains(display)) co_return false;
    pageDisplay_ = display;
    pageRoute_ = route;
    co_return true;
}

QCoro::Task<bool> RecordingDisplayChannel::transferData(QString text) {
    // The channel may be deleted while this coroutine is suspended; the guard tells, after the
    // wait, whether members may still be touched.
    QPointer<RecordingDisplayChannel> self(this);
    transfers_ << text;
    if (hold) {
        ++waiting_;
        co_await qCoro(this, &RecordingDisplayChannel::released);
        if (!self) co_return false;
        --waiting_;
    }
    // Read after the wait, so a change of transferAnswer or the loss of the page during the hold
    // decides the result.
    co_return transferAnswer && !pageRoute_.isEmpty();
}

void RecordingDisplayChannel::addDisplay(const QString& name) {
    displays_ << name;
    emit displaysChanged();
}

void RecordingDisplayChannel::removeDisplay(const QString& name) {
    displays_.removeAll(name);
    if (!pageRoute_.isEmpty() && name == pageDisplay_) {
        pageDisplay_.clear();
        pageRoute_.clear();
        emit pageClosed();
    }
    emit displaysChanged();
}

void RecordingDisplayChannel::release() {
    // Reset before the signal, so a transfer started by a caller that resumes during it does not
    // wait again.
    hold = false;
    emit released();
}

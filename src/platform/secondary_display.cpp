#include "platform/secondary_display.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <qcorosignal.h>

namespace {

std::unique_ptr<SecondaryDisplayChannel>& currentDisplayChannel() {
    static std::unique_ptr<SecondaryDisplayChannel> channel;
    return channel;
}

} // namespace

SecondaryDisplayChannel::~SecondaryDisplayChannel() = default;

SecondaryDisplayChannel& SecondaryDisplayChannel::instance() {
    auto& channel = currentDisplayChannel();
    if (!channel) channel = std::make_unique<ScreenDisplayChannel>();
    return *channel;
}

void SecondaryDisplayChannel::setInstance(std::unique_ptr<SecondaryDisplayChannel> channel) {
    currentDisplayChannel() = std::move(channel);
}

// ------------------------------------------------------------------ screens

ScreenDisplayChannel::ScreenDisplayChannel() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen*) { emit displaysChanged(); });
    connect(app, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        screenRemoved(screen ? screen->name() : QString());
    });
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
    if (!displays().contains(display)) co_return false;
    shownDisplay_ = display;
    shownRoute_ = route;
    co_return true;
}

QCoro::Task<bool> ScreenDisplayChannel::transferData(QString text) {
    Q_UNUSED(text);
    co_return false;
}

void ScreenDisplayChannel::screenRemoved(const QString& name) {
    if (!shownRoute_.isEmpty() && name == shownDisplay_) {
        shownDisplay_.clear();
        shownRoute_.clear();
        emit pageClosed();
    }
    emit displaysChanged();
}

// ---------------------------------------------------------------- recording

QCoro::Task<bool> RecordingDisplayChannel::showRoute(QString display, QString route) {
    shown_.append({display, route});
    if (!showAnswer || !displays_.contains(display)) co_return false;
    pageDisplay_ = display;
    pageRoute_ = route;
    co_return true;
}

QCoro::Task<bool> RecordingDisplayChannel::transferData(QString text) {
    QPointer<RecordingDisplayChannel> self(this);
    transfers_ << text;
    if (hold) {
        ++waiting_;
        co_await qCoro(this, &RecordingDisplayChannel::released);
        if (!self) co_return false;
        --waiting_;
    }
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
    hold = false;
    emit released();
}

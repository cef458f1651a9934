#include "platform/navigator.h"

#include "platform/registry.h"

#include <QDebug>

Navigator::Navigator(QObject* parent) : QObject(parent) {}

Navigator::~Navigator() {
    if (Navigation::instance() == this) Navigation::setInstance(nullptr);
}

void Navigator::setRoutes(const QList<RouteDef>& routes) {
    routes_.clear();
    addRoutes(routes, QString());
}

void Navigator::addRoutes(const QList<RouteDef>& routes, const QString& prefix) {
    for (const auto& r : routes) {
        const QString full = prefix + r.name;
        routes_[full] = Page{r.screen, r.binding, r.desktopScreen};
        addRoutes(r.children, full);
    }
}

QStringList Navigator::routeNames() const {
    QStringList names;
    for (const auto& [name, page] : routes_) names << name;
    return names;
}

void Navigator::attach(QStackedWidget* host) { host_ = host; }

bool Navigator::push(const QString& name, const QVariant& arguments) {
    auto it = routes_.find(name);
    if (it == routes_.end()) {
        qWarning() << "navigation: unknown route" << name;
        return false;
    }
    Entry entry;
    entry.id = nextId_++;
    entry.name = name;
    entry.arguments = arguments;
    // Controllers made by the binding, or first found while the screen is
    // built, belong to this route.
    Registry::instance().setCurrentOwner(entry.id);
    if (it->second.binding) it->second.binding();
    if (host_) {
        QWidget* screen = buildScreen(it->second, entry);
        if (screen) {
            entry.screen = screen;
            host_->addWidget(screen);
        }
    }
    stack_.append(entry);
    return true;
}

QWidget* Navigator::buildScreen(const Page& page, Entry& entry) {
    entry.mobilePage = mobileLayout();
    const auto& builder = !entry.mobilePage && page.desktopScreen ? page.desktopScreen : page.screen;
    QWidget* screen = builder ? builder(entry.arguments) : nullptr;
    // Read once the page is built: a page may hold a look of its own (the
    // sign-in page stays light), and it was built in that one.
    entry.look = currentLook();
    // A page never holds the window at the size it was built for: the window
    // may be made smaller than the page, and the layout follows the window.
    if (screen) screen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return screen;
}

void Navigator::followLayout(Entry& entry) {
    auto it = routes_.find(entry.name);
    if (!host_ || it == routes_.end()) return;
    const bool layoutHolds = !it->second.desktopScreen || entry.mobilePage == mobileLayout();
    if (layoutHolds && entry.look == currentLook()) return;
    // The old page goes before the new one is built: a page may mark its
    // controller while it is shown and clear the mark when it goes. While
    // neither is there a blank page stands in: the stack would otherwise show
    // the page beneath for that moment (the sign-in page, which takes its
    // own light theme as it shows, and the new page would be built in it).
    QWidget* old = entry.screen.data();
    QWidget* standIn = nullptr;
    if (old && host_->currentWidget() == old) {
        standIn = new QWidget();
        host_->addWidget(standIn);
        host_->setCurrentWidget(standIn);
    }
    if (old) {
        host_->removeWidget(old);
        delete old;
    }
    // What the new page registers belongs to the route, as at its opening.
    Registry::instance().setCurrentOwner(entry.id);
    QWidget* screen = buildScreen(it->second, entry);
    entry.screen = screen;
    if (screen) host_->addWidget(screen);
    if (standIn) {
        if (screen) host_->setCurrentWidget(screen);
        host_->removeWidget(standIn);
        delete standIn;
    }
}

void Navigator::relayout() {
    if (stack_.isEmpty()) return;
    Entry& top = stack_.last();
    const QPointer<QWidget> before = top.screen;
    followLayout(top);
    // The same route stays current; only its page changed.
    if (top.screen != before && top.screen && host_) host_->setCurrentWidget(top.screen);
}

void Navigator::removeEntry(const Entry& entry) {
    if (entry.screen) {
        if (host_) host_->removeWidget(entry.screen);
        entry.screen->deleteLater();
    }
    Registry::instance().disposeOwner(entry.id);
}

void Navigator::showTop() {
    if (!stack_.isEmpty()) followLayout(stack_.last());
    Registry::instance().setCurrentOwner(stack_.isEmpty() ? 0 : stack_.last().id);
    if (host_ && !stack_.isEmpty() && stack_.last().screen) host_->setCurrentWidget(stack_.last().screen);
    emit routeChanged(currentRoute());
}

bool Navigator::to(const QString& name, const QVariant& arguments) {
    if (!push(name, arguments)) return false;
    showTop();
    return true;
}

bool Navigator::off(const QString& name, const QVariant& arguments) {
    if (!routes_.count(name)) return to(name, arguments);
    const bool hadTop = !stack_.isEmpty();
    Entry old = hadTop ? stack_.takeLast() : Entry{};
    push(name, arguments);
    if (hadTop) removeEntry(old);
    showTop();
    return true;
}

bool Navigator::offAll(const QString& name, const QVariant& arguments) {
    if (!routes_.count(name)) return to(name, arguments);
    QList<Entry> old = stack_;
    stack_.clear();
    push(name, arguments);
    for (int i = old.size() - 1; i >= 0; --i) removeEntry(old[i]);
    showTop();
    return true;
}

void Navigator::back() {
    if (backInterceptor_ && backInterceptor_()) return;
    if (stack_.size() <= 1) return;
    removeEntry(stack_.takeLast());
    showTop();
}

QString Navigator::currentRoute() const { return stack_.isEmpty() ? QString() : stack_.last().name; }

QVariant Navigator::currentArguments() const {
    return stack_.isEmpty() ? QVariant() : stack_.last().arguments;
}

QStringList Navigator::stack() const {
    QStringList names;
    for (const auto& e : stack_) names << e.name;
    return names;
}

QWidget* Navigator::currentScreen() const { return stack_.isEmpty() ? nullptr : stack_.last().screen.data(); }

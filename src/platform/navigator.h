#pragma once

#include "platform/navigation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <functional>
#include <map>

// One page of the route table: its screen, the binding that registers the
// route's controllers before the screen is built, and its child pages. A child
// is addressed by the parent's name followed by its own. A route that has a
// page of its own for the desktop layout names it in desktopScreen; screen is
// then the mobile page.
struct RouteDef {
    QString name;
    std::function<QWidget*(const QVariant& arguments)> screen;
    std::function<void()> binding;
    QList<RouteDef> children;
    std::function<QWidget*(const QVariant& arguments)> desktopScreen = {};
};

// Named-route navigation over a stacked widget. Without a stacked widget it
// keeps the stack and runs the bindings but builds no screens, which is how
// controller tests drive it.
class Navigator : public QObject, public Navigation {
    Q_OBJECT
public:
    explicit Navigator(QObject* parent = nullptr);
    ~Navigator() override;

    void setRoutes(const QList<RouteDef>& routes);
    void attach(QStackedWidget* host);
    bool hasRoute(const QString& name) const { return routes_.count(name) > 0; }
    QStringList routeNames() const;

    // Asked first by back(); answers true when it closed something itself
    // (an open dialog).
    void setBackInterceptor(std::function<bool()> interceptor) { backInterceptor_ = std::move(interceptor); }

    // Where the form factor is read; without one every route shows its
    // mobile page.
    void setMobileLayoutQuery(std::function<bool()> isMobile) { isMobile_ = std::move(isMobile); }
    // Where the look in force (the theme) is read. A page keeps the colours
    // it was built with, so one built in another look is built again.
    void setLookQuery(std::function<int()> look) { look_ = std::move(look); }
    // The form factor or the look has changed: the current route is shown
    // again in a page built for the layout and look now in force. A route
    // beneath it follows when it comes back on top.
    void relayout();

    bool to(const QString& name, const QVariant& arguments = {}) override;
    bool off(const QString& name, const QVariant& arguments = {}) override;
    bool offAll(const QString& name, const QVariant& arguments = {}) override;
    void back() override;
    QString currentRoute() const override;
    QVariant currentArguments() const override;

    QStringList stack() const;
    QWidget* currentScreen() const;

signals:
    void routeChanged(const QString& name);

private:
    struct Page {
        std::function<QWidget*(const QVariant&)> screen;
        std::function<void()> binding;
        std::function<QWidget*(const QVariant&)> desktopScreen;
    };
    struct Entry {
        int id = 0;
        QString name;
        QVariant arguments;
        QPointer<QWidget> screen;
        // The layout and the look its screen was built for.
        bool mobilePage = true;
        int look = 0;
    };

    void addRoutes(const QList<RouteDef>& routes, const QString& prefix);
    bool push(const QString& name, const QVariant& arguments);
    void removeEntry(const Entry& entry);
    void showTop();
    bool mobileLayout() const { return !isMobile_ || isMobile_(); }
    QWidget* buildScreen(const Page& page, Entry& entry);
    // Builds the entry's screen again when it was built for the other layout
    // or in another look.
    void followLayout(Entry& entry);
    int currentLook() const { return look_ ? look_() : 0; }

    std::map<QString, Page> routes_;
    QList<Entry> stack_;
    QPointer<QStackedWidget> host_;
    std::function<bool()> backInterceptor_;
    std::function<bool()> isMobile_;
    std::function<int()> look_;
    int nextId_ = 1;
};

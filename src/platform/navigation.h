#pragma once

#include <QString>
#include <QVariant>

// Named-route navigation as controllers see it. The widget navigator and the
// recording double used by tests both implement it.
class Navigation {
public:
    virtual ~Navigation() = default;

    // Opens a route on top of the current one.
    virtual bool to(const QString& name, const QVariant& arguments = {}) = 0;
    // Replaces the current route.
    virtual bool off(const QString& name, const QVariant& arguments = {}) = 0;
    // Replaces the whole stack with one route.
    virtual bool offAll(const QString& name, const QVariant& arguments = {}) = 0;
    // Closes the top dialog when one is open, else leaves the current route.
    virtual void back() = 0;
    virtual QString currentRoute() const = 0;
    virtual QVariant currentArguments() const = 0;

    // The navigation the controllers use; null until the application sets one.
    static Navigation* instance();
    static void setInstance(Navigation* navigation);
};

inline Navigation* nav() { return Navigation::instance(); }

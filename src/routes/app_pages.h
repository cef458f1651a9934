#pragma once

#include "platform/navigator.h"

// The application's table of named pages: for each route its screen, the
// binding that registers the route's controllers and its child routes.
class CommonController;

class AppPages {
public:
    static QList<RouteDef> routes();
    // The page of a top-level route built for a window of its own (the
    // second display's); nullptr for an unknown route.
    static QWidget* secondDisplayPage(const QString& route);
    // The form factor follows the window's size, and the navigator shows
    // each route in the page of the layout in force.
    static void followFormFactor(Navigator* navigator, CommonController* common, QObject* window);
    // The navigator builds the page on show again when the theme in force
    // changes (the cashier's choice, or the sign-in page's light giving way),
    // so that no page keeps colours taken from the other theme.
    static void followTheme(Navigator* navigator);
};

#pragma once

#include "platform/navigator.h"

// The application's table of named pages: for each route its screen, the
// binding that registers the route's controllers and its child routes.
class AppPages {
public:
    static QList<RouteDef> routes();
};

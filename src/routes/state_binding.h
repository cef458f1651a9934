#pragma once

// What each route binding registers before its route's screen is built.

// The initial, login, switch-user loading and customer-display routes: the
// language, theme, sign-in and customer-display controllers, for the whole run.
struct GeneralBinding {
    void dependencies();
};

// The home, terminal, reservation and live-order routes.
struct HomeBinding {
    void dependencies();
};

// The sales routes and the pending orders.
struct SalesBinding {
    void dependencies();
};

// The mobile payment route.
struct PaymentBinding {
    void dependencies();
};

// Both receive-cash routes.
struct ReceiveCashBinding {
    void dependencies();
};

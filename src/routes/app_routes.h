/*
 * Gives the application's routes one spelling each, so that a route is named by constant and a
 * mistyped one fails to compile. The variables are inline, so every source that includes the
 * header shares the same objects.
 */
#pragma once

#include <QString>

// The route names of the application; a child route is opened by its
// parent's name followed by its own.
namespace Routes {
// This text is also the start of presentationOrderArabic, so a startsWith test on it matches both;
// compare whole names to tell the two apart.
inline const QString presentationOrder = QStringLiteral("/presentation-order");
inline const QString presentationOrderArabic = QStringLiteral("/presentation-order-arabic");
inline const QString login = QStringLiteral("/auth/login");
inline const QString forgetPassword = QStringLiteral("/auth/forget-password");
inline const QString forgetOtp = QStringLiteral("/auth/forget-otp");
inline const QString home = QStringLiteral("/home-module/home");
inline const QString pending = QStringLiteral("/home-module/pending");
// Unlike pending, store and salesReturn around it, this name has no "/home-module" part, so that
// prefix does not pick out all of these pages.
inline const QString sales = QStringLiteral("/sales");
inline const QString store = QStringLiteral("/home-module/store");
inline const QString salesReturn = QStringLiteral("/home-module/return");
inline const QString receiveCash = QStringLiteral("/receive-cash");
inline const QString terminal = QStringLiteral("/terminal");
inline const QString closeTerminal = QStringLiteral("/close-terminal");
inline const QString mobileReservation = QStringLiteral("/mobile-reservation");
inline const QString paymentsList = QStringLiteral("/payments/list");
inline const QString initial = QStringLiteral("/initial");
inline const QString switchLoadingScreen = QStringLiteral("/switch-loading-screen");
inline const QString mobHome = QStringLiteral("/mob-home");
inline const QString syncScreenMobile = QStringLiteral("/sync-screen-mobile");
inline const QString noInternet = QStringLiteral("/no-internet");
inline const QString switchUser = QStringLiteral("/switch-user");
inline const QString liveOrderPending = QStringLiteral("/live-order-pending");
} // namespace Routes

#pragma once

#include "modules/authentication/models/auth_requests.h"

#include <QString>
#include <chrono>
#include <qcorotask.h>

// The switch of cashier on a shared PC: the signed-in cashier is signed out
// in switch mode, the saved cashier signed in, and the home state rebuilt for
// the new cashier (sales with an open day, the counters without one).
namespace user_switch {

// How long after the desktop home page opens its module is set.
inline constexpr std::chrono::milliseconds kModuleDelay{1000};

// True while a switch runs; a second Login is ignored meanwhile.
bool isRunning();

// Switches to the saved user. The password is the typed one; an empty one
// stands for the user's stored password (never shown anywhere). Offline the
// current user stays signed in and the offline toast is shown. A failed
// sign-in ends on the splash, which opens the sign-in screen.
QCoro::Task<> switchUser(LoginRequestModal savedUser, QString typedPassword);

// The sign-in request of a saved user's tile: its name and stored password,
// the language in force, no fingerprint and no "remember me".
LoginRequestModal savedUserRequest(const LoginRequestModal& savedUser);

} // namespace user_switch

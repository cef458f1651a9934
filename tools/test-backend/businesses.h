#pragma once

#include "test_backend.h"

#include <string>

// The demo's businesses on one backend: the restaurant (the default, served
// from the shared state) and the store, fuel station and service business of
// data/businesses.json, each a merchant of its own with its own counters,
// masters, orders, lists and days. A request is answered from the state of
// the business of the user its token was handed to (a sign-in, of the user it
// names); a request without one from the restaurant's.
namespace businesses {
// The business of a demo user ("" for the restaurant's users and unknown ones).
std::string ofUser(TestBackend& backend, const std::string& userName);
// Remembers whose token a sign-in or a renewal handed out.
void tokenIssued(TestBackend& backend, const std::string& token, const std::string& userName);
// The user a token was handed to; "" when none.
std::string userOfToken(TestBackend& backend, const std::string& token);
// Makes the backend tell its businesses apart.
void registerBusinesses(TestBackend& backend);
} // namespace businesses

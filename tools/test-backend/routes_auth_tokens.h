#pragma once

#include "test_backend.h"

// Whether the request carries the access token the backend accepts now
// (state()["session"]["accessToken"]); routes that need a signed-in caller use it.
bool bearerAccepted(TestBackend& backend, const TestBackend::Request& request);
// HTTP 401 with a message.
TestBackend::Reply unauthorizedReply();

#pragma once

#include <QString>
#include <optional>

// A controller's holder of a call's outcome, which screens watch to choose
// between a spinner, the data and an error view.
template <typename T> struct APIResponse {
    std::optional<T> data;
    bool isError = false;
    int status = 1000; // stays 1000 until a call sets it
    QString message = QStringLiteral("");
    bool isLoading = false;
};

// What the REST client returns in place of a response when the request failed
// in transport: 503 for a receive time-out of a token-bearing POST, 500 for
// every other failure. It has no body.
struct APIErrorResponse {
    int statusCode = 500;
    // The request never reached the backend (connection refused, no route
    // to host, host name not found, no connection in time): nothing was
    // sent, so the backend cannot have acted on it.
    bool unreachable = false;
    // The reply passed the client's size bound: it came, but too large to read.
    bool tooLarge = false;
    // The client has already shown the cashier its own toast for this
    // failure; a caller does not show a second one.
    bool cashierTold = false;
};

// KeyValue, the input of storeAllToSharedPreferrence, lives with the settings
// routines in common/services/shared_preferences.h.

/*
 * Keeps each text as the latest before announcing it, and gives a joining listener that text
 * before connecting it.
 */
#include "common/services/socket_message_stream.h"

void SocketMessageStream::add(const QString& text) {
    latest_ = text;
    emit textAdded(text);
}

QMetaObject::Connection SocketMessageStream::listen(QObject* context, std::function<void(const QString&)> fn) {
    if (latest_) fn(*latest_);
    return connect(this, &SocketMessageStream::textAdded, context, [fn](const QString& text) { fn(text); });
}

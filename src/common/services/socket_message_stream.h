#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The longest text, in UTF-8 bytes, that a writer of the stream takes from its
// peer; the dispatcher refuses a longer one unread.
constexpr qsizetype kMaxSocketMessageBytes = 1024 * 1024;

// One stream of incoming socket texts, written by the notification socket and
// by the payment-terminal agent's link. It keeps its latest text: a listener
// that joins later first receives that text.
class SocketMessageStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void add(const QString& text);
    const std::optional<QString>& latest() const { return latest_; }
    // Calls fn for each text from now on (first the latest one, when any);
    // the connection ends with context.
    QMetaObject::Connection listen(QObject* context, std::function<void(const QString&)> fn);

signals:
    void textAdded(const QString& text);

private:
    std::optional<QString> latest_;
};

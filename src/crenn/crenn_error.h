#pragma once

#include <QString>
#include <stdexcept>

// The store's own rule was broken (closed box, unknown adapter, bad name...).
// It carries one message; what() is "CrennError: " followed by the message.
class CrennError : public std::runtime_error {
public:
    explicit CrennError(const QString& message)
        : std::runtime_error(("CrennError: " + message).toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Data shorter than its fields ("Not enough bytes available.") or a number
// outside what its field can hold.
class CrennRangeError : public std::range_error {
public:
    explicit CrennRangeError(const QString& message) : std::range_error(message.toStdString()) {}
};

// Malformed UTF-8 or a malformed number text in stored data.
class CrennFormatError : public std::runtime_error {
public:
    explicit CrennFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A stored value read as a class it does not have.
class CrennTypeError : public std::runtime_error {
public:
    explicit CrennTypeError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A file operation failed; the message is the file system's own. The
// system's error number (errno) is kept where it is known, 0 where it is not,
// so that callers can tell a full disk or a size limit from other failures.
class CrennFileError : public std::runtime_error {
public:
    explicit CrennFileError(const QString& message, int systemError = 0)
        : std::runtime_error(message.toStdString()), systemError_(systemError) {}
    int systemError() const { return systemError_; }

private:
    int systemError_;
};

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>

// The console lines written while it lives (passed on to the handler before
// it): how a test sees a warning the code under test only logs, or waits for
// the end of work nobody awaits.
class ConsoleLines {
public:
    ConsoleLines() {
        current_ = this;
        previous_ = qInstallMessageHandler(&ConsoleLines::handle);
    }
    ~ConsoleLines() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;
    // How many lines hold part.
    qsizetype count(const QString& part) const {
        return std::count_if(lines_.begin(), lines_.end(), [&](const QString& l) { return l.contains(part); });
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!current_) return;
        current_->lines_ << message;
        if (current_->previous_) current_->previous_(type, context, message);
    }
    static inline ConsoleLines* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

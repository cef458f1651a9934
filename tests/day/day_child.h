#pragma once

// A till in a process of its own, for days that kill a till and start it
// again, or that run two tills at once. The test program starts itself again
// in its child mode with the name of a script of steps, the home folder the
// till keeps its settings and store in, and where the services listen (they
// run in the starting process, which outlives the child). The child runs the
// script in-process and reports each finished step on its standard output;
// the parent awaits the steps it needs and tells the child to go on by lines
// on the child's standard input.
//
// The lines, one a line, in UTF-8, values percent-encoded:
//   child to parent  "@day-step <step> [<key>=<value> ...]"
//                    "@day-fail <file>:<line> <message>"
//   parent to child  "go <name>"
// Any other line of the child's output is its own log, passed on.

#include "day_till.h"

#include <QHash>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <optional>

namespace day {

// What a step reported besides its name.
using StepValues = QMap<QString, QString>;

// A child's step is a chain of its own waits, each bounded by the suite's
// bound, and a failing one is reported to the parent at once: the parent
// waits for a whole step, so for several of those bounds.
inline constexpr int kChildStepBoundMs = 10 * kWaitBoundMs;

class ChildRun;
using ChildScript = std::function<void(ChildRun&)>;

// Makes a script known to the child mode under its name; a file keeps one
// of these at namespace scope for each script it offers.
struct ChildScriptRegistration {
    ChildScriptRegistration(const char* name, ChildScript script);
};

// The child's side: the script's arguments, its till and the pipe.
class ChildRun {
public:
    explicit ChildRun(QHash<QString, QString> args) : args_(std::move(args)) {}

    // A "--day-<key>=<value>" argument of the child, or def.
    QString arg(const QString& key, const QString& def = QString()) const { return args_.value(key, def); }
    // Starts the till on the home folder against the parent's services.
    bool startTill(const QSize& windowSize = QSize(1366, 768));
    // Tells the parent a step is done.
    static void report(const QString& step, const StepValues& values = {});
    // Waits until the parent says "go <name>"; false when the parent closed
    // the pipe or the time passed first.
    bool awaitGo(const QString& name, int timeoutMs = kChildStepBoundMs);
    // The picture of the window, into the gallery under that name.
    void shot(const QString& name) const { till.shot(name); }

    DayTill till;

private:
    QHash<QString, QString> args_;
};

// The parent's side: one child process.
class DayChild {
public:
    // label names the child in the parent's log and failures ("till A").
    explicit DayChild(QString label) : label_(std::move(label)) {}
    ~DayChild();

    // Starts the test program as a child running the script on the home
    // folder; extra holds further "key" -> "value" arguments.
    bool start(const QString& script, const QString& home, const DayServices& services,
               const QHash<QString, QString>& extra = {});
    // Waits for the child to report the step; its values, or nullopt when the
    // child ended, failed or the time passed first (a failure says which).
    std::optional<StepValues> awaitStep(const QString& step, int timeoutMs = kChildStepBoundMs);
    // Lets the child go on past its awaitGo(name).
    void go(const QString& name);
    // Kills the child by its process id (SIGKILL where there are signals)
    // and waits for it to be gone.
    bool kill();
    // Tells the child to end ("go end", then end of input) and waits: true
    // when it ended by itself with success.
    bool finish(int timeoutMs = kChildStepBoundMs);

    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // The steps reported so far, in order.
    QStringList steps() const { return steps_; }

private:
    void readOutput();
    void takeLine(const QByteArray& line);

    QString label_;
    QProcess process_;
    QByteArray pending_;
    QStringList steps_;
    QHash<QString, StepValues> values_;
    int failures_ = 0;
};

} // namespace day

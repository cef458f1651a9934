// The child mode of the day's test program and its pipe to the parent.
#include "day_child.h"

#include <QUrl>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace day {

namespace {

// Built on first use, so a ChildScriptRegistration that runs during static initialization finds
// the table ready, whichever source file is initialized first.
QHash<QString, ChildScript>& childScripts() {
    static QHash<QString, ChildScript> scripts;
    return scripts;
}

// Both line prefixes end in the space that parts them from the first field; takeLine cuts them off
// by length.
constexpr const char* kStepPrefix = "@day-step ";
constexpr const char* kFailPrefix = "@day-fail ";
constexpr const char* kArgPrefix = "--day-";

// Percent-encoding leaves no space, '=' or line break in a field, so a line can be split on those:
// "a b=c" travels as "a%20b%3Dc".
QByteArray encoded(const QString& text) { return QUrl::toPercentEncoding(text); }
QString decoded(const QByteArray& text) { return QUrl::fromPercentEncoding(text); }

// One line to the parent, whole, at once.
void writeToParent(const QByteArray& line) {
    // The leading newline closes any half-written line already on stdout, so the prefix stands at
    // the start of its line. The empty line this can make is dropped by takeLine.
    const QByteArray whole = "\n" + line + "\n";
    std::fwrite(whole.constData(), 1, size_t(whole.size()), stdout);
    // Output to a pipe is held in a buffer; without the flush the parent could wait for a step
    // already reported.
    std::fflush(stdout);
}

// What the parent has said on the child's input, read by a thread of its
// own (standard input cannot be watched portably by the event loop).
struct ParentInput {
    // Guards the three fields below, which the reader thread and the test's thread share.
    std::mutex mutex;
    QStringList lines;
    bool ended = false;
    bool started = false;

    void startReading() {
        std::lock_guard lock(mutex);
        if (started) return;
        started = true;
        // Detached: it may sit in a read until the process ends.
        std::thread([this] {
            std::string line;
            // The read itself runs without the lock, so take() is not held up while the thread
            // waits for input.
            while (std::getline(std::cin, line)) {
                std::lock_guard inner(mutex);
                lines << QString::fromStdString(line).trimmed();
            }
            std::lock_guard inner(mutex);
            ended = true;
        }).detach();
    }
    // Takes that line when it came; whether it did, or the input ended.
    bool take(const QString& line, bool* endedFirst) {
        std::lock_guard lock(mutex);
        // Looked for before the end of input is considered, so a line sent just before the pipe
        // closed still counts. One copy is removed per call, and other lines stay queued for a
        // later wait.
        if (lines.removeOne(line)) return true;
        *endedFirst = ended;
        return false;
    }
};

ParentInput& parentInput() {
    static ParentInput* input = new ParentInput; // the reader thread may outlive statics
    return *input;
}

// Each failed check of the child goes to the parent as it happens.
class FailuresToParent : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed()) return;
        // The place and the message go as two encoded fields, which keeps a message of several
        // lines on one line of the pipe.
        const QString where = QStringLiteral("%1:%2").arg(QString::fromUtf8(result.file_name() ? result.file_name() : "?"))
                                  .arg(result.line_number());
        writeToParent(QByteArray(kFailPrefix) + encoded(where) + ' ' + encoded(QString::fromUtf8(result.message())));
    }
};

// The "--day-<key>=<value>" arguments of this process.
QHash<QString, QString> dayArguments() {
    QHash<QString, QString> out;
    for (const QString& a : QCoreApplication::arguments()) {
        if (!a.startsWith(QLatin1String(kArgPrefix))) continue;
        const QString rest = a.mid(int(qstrlen(kArgPrefix)));
        // Only the first '=' splits, so a value may hold more of them: "--day-child=a=b" gives the
        // key "child" and the value "a=b". An argument without one gets an empty value.
        const qsizetype eq = rest.indexOf(QLatin1Char('='));
        if (eq < 0) out.insert(rest, QString());
        else out.insert(rest.left(eq), rest.mid(eq + 1));
    }
    return out;
}

} // namespace

ChildScriptRegistration::ChildScriptRegistration(const char* name, ChildScript script) {
    childScripts().insert(QString::fromLatin1(name), std::move(script));
}

bool ChildRun::startTill(const QSize& windowSize) {
    // The keys read here must match those DayChild::start writes. A port that is missing or not a
    // number becomes 0.
    DayServices s;
    s.baseUrl = arg(QStringLiteral("backend"));
    s.socketUrl = arg(QStringLiteral("socket"));
    s.receiptHost = arg(QStringLiteral("receipt-host"));
    s.receiptPort = quint16(arg(QStringLiteral("receipt-port")).toUInt());
    s.kitchenHost = arg(QStringLiteral("kitchen-host"));
    s.kitchenPort = quint16(arg(QStringLiteral("kitchen-port")).toUInt());
    s.agentPort = quint16(arg(QStringLiteral("agent-port")).toUInt());
    s.agentCertSha256 = arg(QStringLiteral("agent-cert"));
    return till.startTill(arg(QStringLiteral("home")), s, windowSize);
}

void ChildRun::report(const QString& step, const StepValues& values) {
    // A step "paid" with total 52.25 goes out as "@day-step paid total=52.25".
    QByteArray line = QByteArray(kStepPrefix) + encoded(step);
    for (auto it = values.begin(); it != values.end(); ++it) line += ' ' + encoded(it.key()) + '=' + encoded(it.value());
    writeToParent(line);
}

bool ChildRun::awaitGo(const QString& name, int timeoutMs) {
    const QString wanted = QStringLiteral("go ") + name;
    bool ended = false;
    bool came = false;
    // Ends on the wanted line, on the end of the input or on the timeout; only the first gives
    // true, so a child whose parent has gone does not sit out the whole time.
    waitUntil([&] { return (came = parentInput().take(wanted, &ended)) || ended; }, timeoutMs);
    return came;
}

// The child mode's entry: the test program started with "--day-child=<script>"
// runs that script and nothing else. Run as a plain test, it has nothing to do.
TEST(DayChildMode, RunsTheScriptItIsStartedWith) {
    const QHash<QString, QString> args = dayArguments();
    if (!args.contains(QStringLiteral("child"))) GTEST_SKIP() << "runs only in a child of a day";
    const auto script = childScripts().constFind(args.value(QStringLiteral("child")));
    ASSERT_NE(script, childScripts().constEnd()) << "no script " << args.value(QStringLiteral("child")).toStdString();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresToParent);
    // Started before the script, so a "go" sent early is queued until awaitGo asks for it.
    parentInput().startReading();
    ChildRun run(args);
    (*script)(run);
    // The parent decides when a child that did its part ends: a second till
    // may still need this one's services.
    if (!::testing::Test::HasFatalFailure()) run.awaitGo(QStringLiteral("end"), 600000);
    // Also reached after a fatal failure in the script, since an ASSERT returns only from its own
    // function; the wait for "end" is then skipped.
    run.till.stop();
}

DayChild::~DayChild() {
    if (running()) kill();
}

bool DayChild::start(const QString& script, const QString& home, const DayServices& services,
                     const QHash<QString, QString>& extra) {
    // The extras go in first, so the fixed keys below win over an extra of the same name.
    QHash<QString, QString> args = extra;
    args.insert(QStringLiteral("child"), script);
    args.insert(QStringLiteral("home"), home);
    args.insert(QStringLiteral("backend"), services.baseUrl);
    args.insert(QStringLiteral("socket"), services.socketUrl);
    args.insert(QStringLiteral("receipt-host"), services.receiptHost);
    args.insert(QStringLiteral("receipt-port"), QString::number(services.receiptPort));
    args.insert(QStringLiteral("kitchen-host"), services.kitchenHost);
    args.insert(QStringLiteral("kitchen-port"), QString::number(services.kitchenPort));
    args.insert(QStringLiteral("agent-port"), QString::number(services.agentPort));
    args.insert(QStringLiteral("agent-cert"), services.agentCertSha256);
    QStringList argv{QStringLiteral("--gtest_filter=DayChildMode.*")};
    for (auto it = args.begin(); it != args.end(); ++it)
        argv << QLatin1String(kArgPrefix) + it.key() + QLatin1Char('=') + it.value();
    // Nothing of an earlier run may answer for this one: an old step would satisfy awaitStep at
    // once, and old failures would make finish() false.
    steps_.clear();
    values_.clear();
    pending_.clear();
    failures_ = 0;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Without this, a second start would leave two connections, each calling readOutput.
    QObject::disconnect(&process_, nullptr, nullptr, nullptr);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
    process_.start(QCoreApplication::applicationFilePath(), argv);
    return process_.waitForStarted(kWaitBoundMs);
}

std::optional<StepValues> DayChild::awaitStep(const QString& step, int timeoutMs) {
    // Only a failure that arrives during this wait ends it; earlier ones have been reported
    // already.
    const int failuresBefore = failures_;
    const bool reported = waitUntil(
        [&] {
            readOutput();
            return values_.contains(step) || !running() || failures_ > failuresBefore;
        },
        timeoutMs);
    // The child may write its last lines and end between the read and the running() check above,
    // so the output is read once more before judging.
    readOutput();
    if (values_.contains(step)) return values_.value(step);
    // When a failed check of the child ended the wait, neither branch adds anything, because
    // takeLine has already reported it.
    if (!reported) ADD_FAILURE() << label_.toStdString() << ": no step " << step.toStdString() << " in time";
    else if (!running())
        ADD_FAILURE() << label_.toStdString() << " ended before the step " << step.toStdString() << " (steps done: "
                      << steps_.join(QStringLiteral(", ")).toStdString() << ")";
    return std::nullopt;
}

void DayChild::go(const QString& name) {
    process_.write(("go " + name + "\n").toUtf8());
    process_.waitForBytesWritten(kWaitBoundMs);
}

bool DayChild::kill() {
    if (!running()) return false;
    process_.kill();
    const bool gone = process_.waitForFinished(kWaitBoundMs);
    // Collects what the child wrote before it died, so its last steps and failures still count.
    readOutput();
    return gone;
}

bool DayChild::finish(int timeoutMs) {
    if (running()) {
        go(QStringLiteral("end"));
        // Closing the input also releases a child waiting for some other "go", as awaitGo gives up
        // when the input ends.
        process_.closeWriteChannel();
    }
    const bool ended = waitUntil([&] { return !running(); }, timeoutMs);
    readOutput();
    if (!ended) {
        kill();
        return false;
    }
    // A failure line read from the child is enough for false, even with exit code 0. A child ended
    // by kill() does not count as a normal exit.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 && failures_ == 0;
}

void DayChild::readOutput() {
    pending_ += process_.readAllStandardOutput();
    qsizetype end;
    // Output arrives in pieces of any size: "@day-step pa" stays in pending_ until "id" and its
    // newline follow.
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        takeLine(line.trimmed());
    }
}

void DayChild::takeLine(const QByteArray& line) {
    if (line.isEmpty()) return;
    if (line.startsWith(kStepPrefix)) {
        const QList<QByteArray> parts = line.mid(qstrlen(kStepPrefix)).split(' ');
        const QString step = decoded(parts.value(0));
        StepValues values;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const qsizetype eq = parts[i].indexOf('=');
            // A piece without a key before its '=' is passed over.
            if (eq > 0) values.insert(decoded(parts[i].left(eq)), decoded(parts[i].mid(eq + 1)));
        }
        steps_ << step;
        // A step reported twice keeps its latest values here, while steps_ lists both reports.
        values_.insert(step, values);
        return;
    }
    if (line.startsWith(kFailPrefix)) {
        ++failures_;
        const QList<QByteArray> parts = line.mid(qstrlen(kFailPrefix)).split(' ');
        // Makes the child's failure one of the parent's test too, without stopping it; the count
        // above is what ends a running awaitStep.
        ADD_FAILURE() << label_.toStdString() << " at " << decoded(parts.value(0)).toStdString() << "\n"
                      << decoded(parts.value(1)).toStdString();
        return;
    }
    // Whatever else the child prints is passed on under its label, so the output of several
    // children can be told apart.
    std::printf("[%s] %s\n", label_.toUtf8().constData(), line.constData());
    std::fflush(stdout);
}

} // namespace day

#pragma once

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// A print daemon of this test's own, run as the user running the tests, with
// two raw queues; the daemon keeps each job's document as sent in
// spool/d<job>-001, and listening on a local socket
// in a temporary folder only.
class PrintDaemon {
public:
    bool start(const QString& program) {
        if (!dir_.isValid()) return false;
        const QString base = dir_.path();
        for (const char* sub : {"spool/tmp", "log", "cache", "state"}) QDir(base).mkpath(QString::fromLatin1(sub));
        socket_ = base + "/cups.sock";
        write("cupsd.conf", "Listen " + socket_ +
                                "\nLogLevel info\nPreserveJobFiles Yes\nDirtyCleanInterval 0\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        write("cups-files.conf", "ServerRoot " + base + "\nStateDir " + base + "/state\nCacheDir " + base +
                                     "/cache\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n"
                                     "DocumentRoot /usr/share/cups/doc-root\nRequestRoot " + base +
                                     "/spool\nTempDir " + base + "/spool/tmp\nAccessLog " + base +
                                     "/log/access_log\nErrorLog " + base + "/log/error_log\nPageLog " + base +
                                     "/log/page_log\nPrintcap " + base + "/printcap\nFileDevice Yes\n");
        QString queues;
        for (const char* name : {"Kitchen_PDF", "Office_PDF"})
            queues += QStringLiteral("<Printer %1>\nInfo %1\nDeviceURI file://%2/%1.pdf\nState Idle\nAccepting Yes\n</Printer>\n")
                          .arg(QString::fromLatin1(name), base);
        write("printers.conf", queues);
        process_.start(program, {"-f", "-c", base + "/cupsd.conf", "-s", base + "/cups-files.conf"});
        return process_.waitForStarted() && waitUntil([&] { return QFile::exists(socket_); });
    }
    ~PrintDaemon() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    QString socket() const { return socket_; }
    QString folder() const { return dir_.path(); }
    // The document of the job as the daemon received it.
    QString jobDocument(int job) const {
        return dir_.path() + QStringLiteral("/spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
    }
    // The job's control file: its attributes as the daemon keeps them.
    QByteArray jobControl(int job) const {
        QFile f(dir_.path() + QStringLiteral("/spool/c%1").arg(job, 5, 10, QLatin1Char('0')));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString log() const { return read("log/error_log") + read("log/access_log"); }
    // The requests the daemon took, one a line.
    QString accessLog() const { return read("log/access_log"); }

private:
    QString read(const char* name) const {
        QFile f(dir_.path() + "/" + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void write(const char* name, const QString& text) {
        QFile f(dir_.path() + "/" + QString::fromLatin1(name));
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }
    QTemporaryDir dir_;
    QProcess process_;
    QString socket_;
};

// The daemon's program, or empty when none is installed.
inline QString printDaemonProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/local/sbin"});
}

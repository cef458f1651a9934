/*
 * Writes bytes to a file on a pool thread and hands the resulting path to a coroutine.
 * writeFileOnWorker queues writeFileInIsolate, which puts the answer of writeToFileIfNotEmpty into
 * the promise that the coroutine's future reads. An empty text and a failed write both arrive as
 * nullopt.
 */
#include "common/services/isolate_functions.h"

#include "utils/background_pool.h"

#include <QDebug>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

std::optional<QString> writeToFileIfNotEmpty(const QByteArray& text, const QString& fileName,
                                             const QString& folderPath) {
    if (text.isEmpty()) return std::nullopt;
    const QString path = folderPath + QLatin1Char('/') + fileName;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Error writing to file:" << file.errorString();
        return std::nullopt;
    }
    // Catches an error (-1) as well as a short write.
    if (file.write(text) != text.size()) {
        qWarning().noquote() << "Error writing to file:" << file.errorString();
        file.cancelWriting();
        return std::nullopt;
    }
    // Buffered bytes may reach the disk only here, so a full disk can first show up now; the path
    // is returned only after this succeeds.
    if (!file.commit()) {
        qWarning().noquote() << "Error writing to file:" << file.errorString();
        return std::nullopt;
    }
    return path;
}

void writeFileInIsolate(QPromise<std::optional<QString>>& replyPort, QByteArray text, QString fileName,
                        QString folderPath) {
    std::optional<QString> path;
    try {
        path = writeToFileIfNotEmpty(text, fileName, folderPath);
    } catch (const std::exception& e) {
        // Out of memory and the like: still exactly one reply.
        qWarning().noquote() << "Error writing to file:" << e.what();
        path = std::nullopt;
    }
    // Placed after the try block so that success and a caught exception both reply here.
    replyPort.addResult(path);
}

QCoro::Task<std::optional<QString>> writeFileOnWorker(QByteArray text, QString fileName, QString folderPath) {
    QFuture<std::optional<QString>> reply =
        QtConcurrent::run(backgroundPool(), &writeFileInIsolate, std::move(text), std::move(fileName),
                          std::move(folderPath));
    co_await reply;
    // A run canceled before it started finishes with no result, and result() needs one.
    if (reply.resultCount() == 0) co_return std::nullopt;
    co_return reply.result();
}

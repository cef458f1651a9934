#pragma once

#include <QByteArray>
#include <QPromise>
#include <QString>
#include <optional>
#include <qcorotask.h>

// The batch-file worker of the offline upload: one text written to one file
// on a thread of its own, so that a large batch never holds up the screens.
// The worker gets only the text, the file name and the folder, and touches
// nothing else.

// Writes the text (UTF-8) to folderPath + "/" + fileName, replacing the
// file, and returns the full path once the file is complete and closed. An
// empty text writes nothing and gives none; so does an error, after the
// console line "Error writing to file: " and the error. The file is never
// left half-written: the text goes to a temporary file that takes the name
// only when all of it is on disk.
std::optional<QString> writeToFileIfNotEmpty(const QByteArray& text, const QString& fileName,
                                             const QString& folderPath);

// The worker's entry routine: sends exactly one reply on the port, the
// result of writeToFileIfNotEmpty.
void writeFileInIsolate(QPromise<std::optional<QString>>& replyPort, QByteArray text, QString fileName,
                        QString folderPath);

// Starts one worker for the text and completes with its reply.
QCoro::Task<std::optional<QString>> writeFileOnWorker(QByteArray text, QString fileName, QString folderPath);

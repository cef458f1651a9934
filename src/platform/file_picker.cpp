/*
 * Keeps one replaceable picker for the process and implements it twice: a dialog awaited as a
 * coroutine, and a double that replays queued answers. Both give no value when nothing was chosen.
 */
#include "platform/file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>
#include <qcorosignal.h>

namespace {

// The function-local static is built on first use, so it does not depend on the initialization
// order of other statics.
std::unique_ptr<FilePicker>& currentPicker() {
    static std::unique_ptr<FilePicker> picker;
    return picker;
}

} // namespace

FilePicker& FilePicker::instance() {
    auto& picker = currentPicker();
    if (!picker) picker = std::make_unique<DialogFilePicker>();
    return *picker;
}

// The former picker is destroyed here, so references obtained from instance() before this call
// must not be used afterwards.
void FilePicker::setInstance(std::unique_ptr<FilePicker> picker) { currentPicker() = std::move(picker); }

QStringList FilePicker::imagePatterns() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    // Formats that differ only in case become the same pattern once lowered.
    patterns.removeDuplicates();
    return patterns;
}

QCoro::Task<std::optional<QList<PickedFile>>> DialogFilePicker::pickImages(QString title) {
    // Not modal to the event loop: the till keeps drawing while the user chooses.
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("Images (%1)").arg(imagePatterns().join(QLatin1Char(' '))));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The dialog is a child of the active window and can be deleted along with it.
    if (!dialog) co_return std::nullopt;
    // Cancelling yields an empty list, which leaves through the same exit as an empty choice.
    const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    dialog->deleteLater();
    if (paths.isEmpty()) co_return std::nullopt;
    QList<PickedFile> files;
    for (const QString& path : paths) files.append({path, QFileInfo(path).fileName()});
    co_return files;
}

QCoro::Task<std::optional<QList<PickedFile>>> RecordingFilePicker::pickImages(QString title) {
    titles_ << title;
    // takeFirst needs a non-empty list; the title is recorded even when no answer is left.
    if (answers_.isEmpty()) co_return std::nullopt;
    co_return answers_.takeFirst();
}

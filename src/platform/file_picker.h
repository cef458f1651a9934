#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcorotask.h>

// One file the user chose: its full path and its file name.
struct PickedFile {
    QString path;
    QString name;
};

// The file picker in which the user chooses one or more picture files. The
// application uses the system's file dialog; tests put a recording double in
// its place.
class FilePicker {
public:
    virtual ~FilePicker() = default;

    // Lets the user choose several picture files; title is shown as the
    // picker's title, already translated. Answers the files in the order the
    // user chose them, or none when the user cancelled or chose nothing.
    virtual QCoro::Task<std::optional<QList<PickedFile>>> pickImages(QString title) = 0;

    // The picker of the run: the system's file dialog unless a test set one.
    static FilePicker& instance();
    // Replaces the picker of the run (tests); nullptr chooses again on next use.
    static void setInstance(std::unique_ptr<FilePicker> picker);

    // The name patterns of the picture files the picker offers, from the
    // formats this build can read ("*.png", "*.jpg", ...).
    static QStringList imagePatterns();
};

// The system's file dialog, shown over the active window without blocking
// the event loop.
class DialogFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<QList<PickedFile>>> pickImages(QString title) override;
};

// Answers each pick with the next prepared answer (none when no answer is
// left) and writes down the title of every pick.
class RecordingFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<QList<PickedFile>>> pickImages(QString title) override;

    // The answer of the next pick; none stands for a cancelled picker.
    void answerNext(std::optional<QList<PickedFile>> files) { answers_.append(std::move(files)); }
    const QStringList& titles() const { return titles_; }
    int picks() const { return int(titles_.size()); }

private:
    QList<std::optional<QList<PickedFile>>> answers_;
    QStringList titles_;
};

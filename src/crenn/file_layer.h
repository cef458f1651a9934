#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// Why a file call failed: the file system's own words and, where known, its
// error number (0 where it is not).
struct FileFailure {
    QString reason;
    int systemError = 0;
};

// One open file. Reads and writes name their offset, so one handle serves
// both and no call depends on a file position. flushData() may run on
// another thread than the other calls, at the same time as they do.
class FileHandle {
public:
    virtual ~FileHandle() = default;
    virtual QString path() const = 0;
    // -1 when the size cannot be told.
    virtual qint64 size() = 0;
    // Up to n bytes from offset: how many were read (0 at the end), -1 on failure.
    virtual qint64 read(qint64 offset, char* into, qint64 n, FileFailure* failure) = 0;
    // All n bytes at offset, or a failure. A write that stops part way is
    // carried on, so the reason given is the one for the bytes that failed.
    virtual bool write(qint64 offset, const char* bytes, qint64 n, FileFailure* failure) = 0;
    virtual bool truncate(qint64 size, FileFailure* failure) = 0;
    // Returns once the bytes written so far are on the device.
    virtual bool flushData(FileFailure* failure) = 0;
};

// Every file the box store touches is reached through one of these: the real
// file system in the product, a file system in memory with power cuts in tests.
class FileLayer {
public:
    enum class OpenMode {
        Read,       // an existing file
        ReadWrite,  // made when missing, kept as it is
        Truncate,   // made when missing, emptied
    };
    virtual ~FileLayer() = default;
    virtual std::shared_ptr<FileHandle> open(const QString& path, OpenMode mode, FileFailure* failure) = 0;
    virtual bool exists(const QString& path) = 0;
    // Replaces a file at to, in one step.
    virtual bool rename(const QString& from, const QString& to, FileFailure* failure) = 0;
    virtual bool remove(const QString& path, FileFailure* failure) = 0;
    // Returns once the folder's entries (files made, renamed, removed) are on the device.
    virtual bool flushFolder(const QString& folder, FileFailure* failure) = 0;

    // The real file system, shared by every store.
    static std::shared_ptr<FileLayer> real();
};

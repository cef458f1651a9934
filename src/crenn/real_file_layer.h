#pragma once

#include "crenn/file_layer.h"

// The file system of the machine: QFile for opening, the descriptor's own
// calls for positioned reads and writes and for flushes to the device.
class RealFileLayer : public FileLayer {
public:
    std::shared_ptr<FileHandle> open(const QString& path, OpenMode mode, FileFailure* failure) override;
    bool exists(const QString& path) override;
    bool rename(const QString& from, const QString& to, FileFailure* failure) override;
    bool remove(const QString& path, FileFailure* failure) override;
    bool flushFolder(const QString& folder, FileFailure* failure) override;
};

#pragma once

// Write faults of a box for the take-back roads of its callers: a write that
// really fails (nothing reaches the file), and a write whose frames reach the
// file while the automatic compaction after it fails (the store may report
// that as the write's failure).

#include "crenn/box.h"
#include "crenn/crenn_error.h"
#include "crenn/storage_backend.h"
#include "support/test_support.h"

#include <QString>
#include <qcorotask.h>
#include <exception>
#include <utility>
#include <vector>

constexpr const char* kCompactionPad = "compaction-pad";

// Every write turn of the box fails before it touches the file.
inline void failWrites(BoxBaseImpl& box) {
    box.backend().sync().gate = [](bool readWrite) -> QCoro::Task<> {
        if (!readWrite) throw CrennFileError(QStringLiteral("No space left on device"));
        co_return;
    };
}

// Writes reach the file, and the compaction each later write starts fails:
// enough superseded frames are left that every write asks for one.
inline void failCompactionAfterWrites(BoxBaseImpl& box) {
    box.backend().sync().gate = [](bool readWrite) -> QCoro::Task<> {
        if (readWrite) throw CrennFileError(QStringLiteral("No space left on device"));
        co_return;
    };
    const QString pad = QString::fromLatin1(kCompactionPad);
    for (int i = 0; i < 62; ++i) {
        try {
            std::vector<std::pair<CrennKey, CrennValue>> one;
            one.emplace_back(CrennKey(pad), CrennValue(nullptr));
            runTask(box.putAllValues(std::move(one)));
        } catch (const std::exception&) {
            // The compaction that failed; the frame is written.
        }
    }
}

// Writes work again; the padding frames are gone.
inline void healWrites(BoxBaseImpl& box) {
    box.backend().sync().gate = {};
    runTask(box.deleteKey(CrennKey(QString::fromLatin1(kCompactionPad))));
}

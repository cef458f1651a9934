#pragma once

#include <QString>
#include <QtGlobal>
#include <algorithm>

// Makes the short texts of one bulk read (a box read into memory) side by
// side in shared blocks instead of one allocation each: a catalogue's
// hundred thousand items hold about a million distinct codes, names and
// barcodes of a few letters, and an allocation of its own cost each of them
// about three times its letters in fresh memory, which a new process pays
// for page by page. Each text holds a count on its block (the block lives
// while any of its texts does) and is an ordinary QString: a change to one
// copies it first while the block is shared, and the last text of a block
// owns it whole.
//
// One pool serves one thread at a time. The first blocks are small, so a
// read of a few texts keeps little alive with them.
class TextPool {
public:
    static constexpr qsizetype kMaxUnits = 256;        // longer texts get an allocation of their own
    static constexpr qsizetype kFirstBlockUnits = 512;
    static constexpr qsizetype kLastBlockUnits = 8192; // 16 KB, below the allocator's own threshold for a mapping

    TextPool() = default;
    ~TextPool() { release(); }
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // A text of at most units UTF-16 units, written by fill(char16_t* out),
    // which returns how many it wrote. What fill throws leaves the pool as
    // it was.
    template <typename Fill> QString make(qsizetype units, Fill&& fill) {
        if (units <= 0 || units > kMaxUnits) {
            QString own(std::max<qsizetype>(units, 0), Qt::Uninitialized);
            own.truncate(fill(reinterpret_cast<char16_t*>(own.data())));
            return own;
        }
        if (free_ < units + 1) grow(units + 1);
        char16_t* at = next_;
        const qsizetype written = fill(at);
        at[written] = u'\0'; // a QString's letters end with a zero
        next_ += written + 1;
        free_ -= written + 1;
        block_->ref();
        return QString(QString::DataPointer(block_, at, written));
    }

private:
    using Block = QTypedArrayData<char16_t>;
    void grow(qsizetype atLeast) {
        release();
        const qsizetype units = std::max(nextBlockUnits_, atLeast);
        nextBlockUnits_ = std::min(nextBlockUnits_ * 2, kLastBlockUnits);
        auto [block, data] = Block::allocate(units);
        Q_CHECK_PTR(block);
        block_ = block;
        next_ = data;
        free_ = units;
    }
    void release() {
        if (block_ && !block_->deref()) Block::deallocate(block_);
        block_ = nullptr;
        next_ = nullptr;
        free_ = 0;
    }

    Block* block_ = nullptr; // holds one count of its own while current
    char16_t* next_ = nullptr;
    qsizetype free_ = 0;
    qsizetype nextBlockUnits_ = kFirstBlockUnits;
};

#pragma once

#include "crenn/crenn_value.h"

#include <memory>

// One frame of a box file in memory: a key with its new value, or the deletion
// of the key. length and offset are known once the frame was written or read.
struct Frame {
    CrennKey key;
    CrennValue value;
    bool deleted = false;
    qint64 length = -1;
    qint64 offset = -1;

    static std::shared_ptr<Frame> put(CrennKey key, CrennValue value) {
        auto f = std::make_shared<Frame>();
        f->key = std::move(key);
        f->value = std::move(value);
        return f;
    }
    static std::shared_ptr<Frame> deletion(CrennKey key) {
        auto f = std::make_shared<Frame>();
        f->key = std::move(key);
        f->deleted = true;
        return f;
    }
    bool operator==(const Frame& o) const {
        return key == o.key && value == o.value && length == o.length && deleted == o.deleted;
    }
};
using FramePtr = std::shared_ptr<Frame>;

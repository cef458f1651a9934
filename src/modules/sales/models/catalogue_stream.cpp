#include "modules/sales/models/catalogue_stream.h"

#include "common/services/dio_services.h"
#include "modules/sales/models/model_codec_view.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Items followed byte by byte are read in batches of about this many bytes:
// large enough that the records of a batch share their repeated texts and
// definitions, small enough that a batch's bytes and tree stay a small part
// of what is held. What waits to be read of a list may pass the bound on
// what is held by as much.
constexpr qsizetype kStreamBatchBytes = 2 * 1024 * 1024;
// The items at the end of a piece, in its last bytes (as many as the
// longest item read so far, and this many more), are read with the next
// piece's first bytes (as many again, and this many more), copied beside
// them; the rest of each piece is read where it lies.
constexpr qsizetype kStreamCarryStep = 1024;
// The margin before any item has been read, and the most it grows to: an
// item longer than the margin is read again once its bytes have doubled.
constexpr qsizetype kStreamFirstMargin = 8 * 1024;
constexpr qsizetype kStreamMostMargin = 1024 * 1024;
// A key longer than this is none the reader looks for.
constexpr qsizetype kStreamMaxKey = 64;

bool streamSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A byte that may stand inside a number, true, false or null (or a malformed
// word, which the reading of the text then refuses).
bool streamScalarByte(char c) {
    return !streamSpace(c) && c != ',' && c != ']' && c != '}' && c != ':' && c != '"' && c != '[' && c != '{';
}

// The records under "data" of a reply decoded whole: absent or null is none;
// WireError when "data" is not a list or one of its records does not read.
template <typename R> QList<R> streamDataList(const Json& body) {
    QList<R> out;
    const Json* data = body.is_object() ? wire::list(body, "data") : nullptr;
    if (!data) return out;
    out.reserve(qsizetype(data->size()));
    for (const Json& element : *data) {
        if (!element.is_object()) throw WireError("catalogue: a record is not an object");
        out.append(R::fromJson(element));
    }
    return out;
}

// A JSON array text of records: read through a view of its bytes, or by the
// Json readers when the view does not take it plainly; nullopt when a record
// does not read.
template <typename R> std::optional<QList<R>> streamReadList(const QByteArray& text) {
    if (std::optional<QList<R>> read = mj::listFromBytesView<R>(text)) return read;
    try {
        return mj::listFromText<R>(text, "catalogue");
    } catch (const std::exception& e) {
        qWarning("The catalogue could not be read: %s", e.what());
        return std::nullopt;
    }
}

} // namespace

template <> StoreItemsModel readView<StoreItemsModel>(const wire::JView& json);
template <> ProductResponseModel readView<ProductResponseModel>(const wire::JView& json);

CatalogueReplyStream::CatalogueReplyStream(Shape shape, qint64 heldBytes, Reading reading)
    : shape_(shape), heldBytes_(heldBytes), runsOff_(reading == Reading::ByteByByte), margin_(kStreamFirstMargin) {
    batch_ = "[";
}

bool CatalogueReplyStream::take(QByteArrayView piece) {
    if (refused_) return false;
    if (malformed_) return true; // read to its end, for nothing
    takeBytes(piece.data(), piece.size());
    consumed_ += piece.size();
    if (refused_) return false;
    if (!heldWithin())
        return refuse(QStringLiteral("the catalogue holds more than %1 bytes besides its items").arg(heldBytes_), true);
    return true;
}

void CatalogueReplyStream::takeBytes(const char* s, qsizetype n) {
    while (n > 0 && !refused_ && !malformed_) {
        const qsizetype used = inRun_ ? runBytes(s, n) : scanBytes(s, n);
        s += used;
        n -= used;
    }
}

qsizetype CatalogueReplyStream::scanBytes(const char* s, qsizetype n) {
    piece_ = s;
    runStart_ = 0;
    const qsizetype stopped = scan(s, n);
    if (QByteArray* into = destBuffer(dest_); into && stopped > runStart_)
        into->append(piece_ + runStart_, stopped - runStart_);
    runStart_ = 0;
    piece_ = nullptr;
    return stopped;
}

qsizetype CatalogueReplyStream::runBytes(const char* s, qsizetype n) {
    if (run_.isEmpty()) {
        // The items are read where they lie, up to the last few (margin_
        // bytes), which are copied to be read with the next piece's head:
        // the piece is never copied whole, and no item is begun that it
        // cuts short.
        const wire::ViewTree::ListRun run = readItems(QByteArrayView(s, n), margin_);
        if (run.ended || run.refused) {
            leaveRun(run.ended);
            return run.used;
        }
        run_.append(s + run.used, n - run.used);
        runReadAt_ = run_.size() + margin_ + kStreamCarryStep;
        return n;
    }
    // What was kept, with enough of this piece to pass the margin; the
    // rest of the piece is then read where it lies.
    const qsizetype carried = run_.size();
    const qsizetype more = std::min(n, runReadAt_ - carried);
    run_.append(s, more);
    if (run_.size() < runReadAt_) return more;
    const wire::ViewTree::ListRun run = readItems(run_, margin_);
    if (run.ended || run.refused) {
        // What follows in the copy is taken as the piece's bytes would be.
        QByteArray held;
        held.swap(run_);
        leaveRun(run.ended);
        takeBytes(held.constData() + run.used, held.size() - run.used);
        return more;
    }
    if (run.used >= carried) {
        run_.resize(0);
        return run.used - carried;
    }
    run_.remove(0, run.used);
    // An element longer than the margin: read again once its bytes have
    // doubled, not at each piece.
    runReadAt_ = (run.used > 0 ? run_.size() : 2 * run_.size()) + margin_ + kStreamCarryStep;
    return more;
}

bool CatalogueReplyStream::heldWithin() {
    // A batch passes its size by the item that ends it, at most.
    return qint64(outside_.size()) + qint64(group_.size()) <= heldBytes_ &&
           qint64(batch_.size()) <= heldBytes_ + kStreamBatchBytes &&
           qint64(run_.size()) <= heldBytes_ + kStreamBatchBytes;
}

bool CatalogueReplyStream::refuse(QString why, bool tooLarge) {
    refused_ = true;
    tooLarge_ = tooLarge;
    refusal_ = std::move(why);
    // Nothing read so far is of use any more.
    outside_ = QByteArray();
    group_ = QByteArray();
    batch_ = QByteArray();
    run_ = QByteArray();
    inRun_ = false;
    readGroups_ = {};
    readItems_.clear();
    flatItems_ = {};
    return false;
}

void CatalogueReplyStream::malformed() {
    malformed_ = true;
    dest_ = Dest::None;
    outside_ = QByteArray();
    group_ = QByteArray();
    batch_ = QByteArray();
    run_ = QByteArray();
    inRun_ = false;
    readGroups_ = {};
    readItems_.clear();
    flatItems_ = {};
}

QByteArray* CatalogueReplyStream::destBuffer(Dest d) {
    switch (d) {
    case Dest::Outside: return &outside_;
    case Dest::Group: return &group_;
    case Dest::Batch: return &batch_;
    case Dest::None: break;
    }
    return nullptr;
}

void CatalogueReplyStream::setDest(Dest d, qsizetype at) {
    if (d == dest_) return;
    if (QByteArray* into = destBuffer(dest_); into && at > runStart_) into->append(piece_ + runStart_, at - runStart_);
    dest_ = d;
    runStart_ = at;
}

qsizetype CatalogueReplyStream::scan(const char* s, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        const char c = s[i];
        if (inString_) {
            if (escape_) {
                escape_ = false;
            } else if (c == '\\') {
                escape_ = true;
            } else if (c == '"') {
                inString_ = false;
                if (capturingKey_) {
                    capturingKey_ = false;
                    stack_.back().at = At::ExpectColon;
                } else {
                    valueEnded(i + 1);
                }
                continue;
            }
            if (capturingKey_ && key_.size() <= kStreamMaxKey) key_ += c;
            continue;
        }
        if (!started_ && bomBytes_ < 3 && consumed_ + i == bomBytes_ && c == "\xEF\xBB\xBF"[bomBytes_]) {
            // A byte order mark before the reply, which the decoding of a
            // whole reply passes over too.
            ++bomBytes_;
            continue;
        }
        if (inScalar_) {
            if (streamScalarByte(c)) continue;
            inScalar_ = false;
            valueEnded(i);
        }
        structural(c, i);
        if (refused_ || malformed_) return n;
        if (inRun_) return i + 1;
    }
    return n;
}

void CatalogueReplyStream::structural(char c, qsizetype i) {
    if (stack_.empty()) {
        if (bomBytes_ > 0 && bomBytes_ < 3) return malformed(); // a mark cut short
        if (streamSpace(c)) return;
        if (started_) return malformed(); // something after the reply's value
        started_ = true;
        if (c == '{') {
            stack_.push_back({'{', Role::Top, At::ExpectKey});
            setDest(Dest::Outside, i);
            return;
        }
        // Not an object: no catalogue reply; held whole and decoded as any
        // reply is (a text that is not JSON, a list).
        whole_ = true;
        setDest(Dest::Outside, i);
        if (c == '"') inString_ = true;
        else if (c == '[') stack_.push_back({'[', Role::Other, At::InValue});
        else if (c == '}' || c == ']') return malformed();
        else inScalar_ = true;
        return;
    }
    Level& top = stack_.back();
    switch (top.role) {
    case Role::Item:
    case Role::Other:
        // Inside a value that is read as text later: only its brackets and
        // texts matter here (its nesting, and where it ends).
        if (c == '"') {
            inString_ = true;
        } else if (c == '{' || c == '[') {
            if (stack_.size() >= size_t(wire::kMaxNesting)) {
                refuse(QStringLiteral("the reply is nested deeper than %1 levels").arg(wire::kMaxNesting), false);
                return;
            }
            stack_.push_back({c, Role::Other, At::InValue});
        } else if (c == '}' || c == ']') {
            const Level closed = top;
            if ((c == '}') != (closed.open == '{')) return malformed();
            stack_.pop_back();
            if (closed.role == Role::Item) {
                itemEnded(i + 1);
            } else if (stack_.empty()) {
                done_ = true;
            } else if (Level& parent = stack_.back(); parent.role == Role::Top || parent.role == Role::Group) {
                parent.at = At::AfterValue;
            }
        }
        return;
    case Role::Top:
    case Role::Group:
        if (streamSpace(c)) return;
        switch (top.at) {
        case At::ExpectKey:
            if (c == '"') {
                inString_ = true;
                capturingKey_ = true;
                key_.clear();
                top.at = At::InKey;
                return;
            }
            if (c == '}') break;
            return malformed();
        case At::ExpectColon:
            if (c != ':') return malformed();
            top.at = At::ExpectValue;
            return;
        case At::ExpectValue:
            return startValue(c, i);
        case At::AfterValue:
            if (c == ',') {
                top.at = At::ExpectKey;
                return;
            }
            if (c == '}') break;
            return malformed();
        default:
            return malformed();
        }
        // The object closes.
        if (top.role == Role::Top) {
            stack_.pop_back();
            done_ = true;
            setDest(Dest::None, i + 1);
        } else {
            stack_.pop_back();
            setDest(Dest::None, i + 1);
            finishGroup();
        }
        return;
    case Role::Data:
    case Role::ItemList:
        if (streamSpace(c)) return;
        if (c == ',') {
            if (top.at != At::AfterValue) return malformed();
            top.at = At::ExpectValue;
            return;
        }
        if (c == ']') {
            if (top.at == At::ExpectValue) return malformed(); // a comma before the bracket
            const Role role = top.role;
            setDest(role == Role::ItemList ? Dest::Group : Dest::Outside, i + 1);
            listClosed(role);
            return;
        }
        if (top.at == At::AfterValue || c == '}' || c == ':') return malformed();
        top.at = At::AfterValue;
        return startItem(c, i);
    }
}

void CatalogueReplyStream::listClosed(Role role) {
    stack_.pop_back();
    if (role == Role::ItemList || shape_ == Shape::Flat) readBatch();
    if (role == Role::Data && shape_ == Shape::Flat) flatItems_ = readItems_.joined();
    stack_.back().at = At::AfterValue;
}

void CatalogueReplyStream::startRun() {
    if (runsOff_ || recordsUnreadable_) return;
    inRun_ = true;
    runFirst_ = true;
    runReadAt_ = 0;
    run_.resize(0);
    // One tree for every list of the reply: what it learns of the items'
    // repeated values serves the lists and pieces after.
    if (!runTree_) runTree_ = wire::ViewTree::forParts();
}

wire::ViewTree::ListRun CatalogueReplyStream::readItems(QByteArrayView bytes, qsizetype keepBack) {
    wire::ViewTree::ListRun run;
    {
        // A whole catalogue's records: the heap grows in large steps while
        // the lists are read, not again and again at each piece.
        if (!bulk_) bulk_ = std::make_unique<BulkHeapGrowth>();
        BulkHeapGrowth& heap = *bulk_;
        run = runTree_->readRun(bytes, int(stack_.size()), runFirst_, [&](const wire::JView& element) {
            mj::requireObject(element, "");
            try {
                readItems_.add([&] { return readView<StoreItemsModel>(element); });
            } catch (const std::exception&) {
                // A value the item's reader refuses (a number's text that
                // is none): read the slow way, which gives its error.
                throw wire::ViewFallback{};
            }
            heap.noticeGrowth();
        }, keepBack);
    }
    if (run.used > 0) runFirst_ = false;
    margin_ = std::clamp(run.longest + kStreamCarryStep, margin_, std::max(margin_, kStreamMostMargin));
    return run;
}

void CatalogueReplyStream::leaveRun(bool ended) {
    inRun_ = false;
    if (ended) {
        // Past the list: what follows is read as before, and may start
        // the next group's list.
        const Role role = stack_.back().role;
        dest_ = role == Role::ItemList ? Dest::Group : Dest::Outside;
        listClosed(role);
    } else {
        // Followed byte by byte from the element that did not read (or
        // the body's cut), as a list was before runs.
        runsOff_ = true;
        stack_.back().at = runFirst_ ? At::Fresh : At::ExpectValue;
    }
}

void CatalogueReplyStream::finishRun() {
    // The body has ended: what the run holds is read, and what follows the
    // list (or the element that does not read, or the cut) taken as before.
    const wire::ViewTree::ListRun run = readItems(run_);
    QByteArray held;
    held.swap(run_);
    leaveRun(run.ended);
    takeBytes(held.constData() + run.used, held.size() - run.used);
}

namespace {
// Items given room at a time in a list being read: a few hundred kilobytes.
constexpr qsizetype kStreamBlockItems = 1024;
} // namespace

template <typename Read> void CatalogueReplyStream::GatheredItems::add(Read&& read) {
    static_assert(QTypeInfo<StoreItemsModel>::isRelocatable, "the list grows by moving its items' bytes");
    if (items_.needsDetach() || items_.freeSpaceAtEnd() < 1) {
        if (items_.constAllocatedCapacity() == 0)
            items_ = QArrayDataPointer<StoreItemsModel>(QTypedArrayData<StoreItemsModel>::allocate(kStreamBlockItems));
        else
            items_.detachAndGrow(QArrayData::GrowsAtEnd, 1, nullptr, nullptr);
    }
    // The item read is made in its place; if the reading throws, nothing
    // was added.
    new (items_.data() + items_.size) StoreItemsModel(read());
    ++items_.size;
}

void CatalogueReplyStream::GatheredItems::add(QList<StoreItemsModel>&& items) {
    for (StoreItemsModel& item : items) add([&] { return std::move(item); });
}

QList<StoreItemsModel> CatalogueReplyStream::GatheredItems::joined() {
    QArrayDataPointer<StoreItemsModel> all;
    all.swap(items_);
    if (all.size == 0) return {};
    // The spare room handed back where it lies (the bytes are not moved).
    if (all.size < all.constAllocatedCapacity()) all->reallocate(all.size, QArrayData::KeepSize);
    return QList<StoreItemsModel>(std::move(all));
}

QByteArray CatalogueReplyStream::decodedKey() const {
    if (!key_.contains('\\')) return key_;
    try {
        const Json key = wire::parse(QByteArray('"' + key_ + '"'));
        if (key.is_string()) return QByteArray::fromStdString(key.get<std::string>());
    } catch (const WireError&) {
        // The text's reading refuses it later.
    }
    return key_;
}

void CatalogueReplyStream::startValue(char c, qsizetype i) {
    if (stack_.size() >= size_t(wire::kMaxNesting) && (c == '{' || c == '[')) {
        refuse(QStringLiteral("the reply is nested deeper than %1 levels").arg(wire::kMaxNesting), false);
        return;
    }
    Level& top = stack_.back();
    top.at = At::InValue;
    const QByteArray key = decodedKey();
    if (top.role == Role::Top && key == "data") {
        // The last "data" counts, as when the reply is decoded whole.
        readGroups_ = {};
        readItems_.clear();
        flatItems_ = {};
        recordsUnreadable_ = false;
        dataStreamed_ = c == '[';
        if (dataStreamed_) {
            setDest(Dest::None, i);
            outside_ += "null";
            stack_.push_back({'[', Role::Data, At::Fresh});
            if (shape_ == Shape::Flat) startRun();
            return;
        }
    } else if (top.role == Role::Group && key == "itemList") {
        readItems_.clear();
        itemListStreamed_ = c == '[';
        if (itemListStreamed_) {
            setDest(Dest::None, i);
            group_ += "null";
            stack_.push_back({'[', Role::ItemList, At::Fresh});
            startRun();
            return;
        }
    }
    if (c == '"') inString_ = true;
    else if (c == '{' || c == '[') stack_.push_back({c, Role::Other, At::InValue});
    else if (c == '}' || c == ']' || c == ',' || c == ':') malformed();
    else inScalar_ = true;
}

void CatalogueReplyStream::startItem(char c, qsizetype i) {
    if (stack_.size() >= size_t(wire::kMaxNesting) && (c == '{' || c == '[')) {
        refuse(QStringLiteral("the reply is nested deeper than %1 levels").arg(wire::kMaxNesting), false);
        return;
    }
    if (stack_.back().role == Role::Data && shape_ == Shape::Grouped) {
        if (c == '{') {
            group_.clear();
            readItems_.clear();
            itemListStreamed_ = false;
            setDest(Dest::Group, i);
            stack_.push_back({'{', Role::Group, At::ExpectKey});
            return;
        }
        // A group that is not an object: the list does not read. The value
        // is still followed to its end.
        recordsUnreadable_ = true;
        if (c == '"') inString_ = true;
        else if (c == '[') stack_.push_back({'[', Role::Other, At::InValue});
        else inScalar_ = true;
        return;
    }
    if (!recordsUnreadable_) {
        if (batchItems_ > 0) batch_ += ',';
        setDest(Dest::Batch, i);
    }
    if (c == '"') inString_ = true;
    else if (c == '{' || c == '[') stack_.push_back({c, Role::Item, At::InValue});
    else inScalar_ = true;
}

void CatalogueReplyStream::valueEnded(qsizetype next) {
    if (stack_.empty()) {
        done_ = true;
        return;
    }
    Level& top = stack_.back();
    if (top.role == Role::Top || top.role == Role::Group) {
        if (top.at == At::InValue) top.at = At::AfterValue;
    } else if (top.role == Role::ItemList || (top.role == Role::Data && shape_ == Shape::Flat)) {
        itemEnded(next);
    }
}

void CatalogueReplyStream::itemEnded(qsizetype next) {
    setDest(Dest::None, next);
    if (recordsUnreadable_) return;
    ++batchItems_;
    if (batch_.size() >= kStreamBatchBytes) readBatch();
}

void CatalogueReplyStream::readBatch() {
    if (batchItems_ > 0 && !recordsUnreadable_) {
        batch_ += ']';
        if (std::optional<QList<StoreItemsModel>> read = streamReadList<StoreItemsModel>(batch_))
            readItems_.add(std::move(*read));
        else
            recordsUnreadable_ = true;
    }
    batch_.resize(0);
    batch_ += '[';
    batchItems_ = 0;
}

std::optional<ProductResponseModel> CatalogueReplyStream::readGroup() {
    // The group's own members, read by the tree of the items (no tree of
    // its own to set up for each group), or else the slow way with its
    // errors.
    if (!runTree_) runTree_ = wire::ViewTree::forParts();
    std::optional<ProductResponseModel> group;
    group_ += ']';
    const wire::ViewTree::ListRun run = runTree_->readRun(group_, 1, true, [&](const wire::JView& element) {
        mj::requireObject(element, "");
        try {
            group = readView<ProductResponseModel>(element);
        } catch (const std::exception&) {
            throw wire::ViewFallback{};
        }
    });
    if (run.ended && group) return group;
    std::optional<QList<ProductResponseModel>> read = streamReadList<ProductResponseModel>('[' + group_);
    if (read && read->size() == 1) return std::move(read->first());
    return std::nullopt;
}

void CatalogueReplyStream::finishGroup() {
    if (!recordsUnreadable_) {
        if (std::optional<ProductResponseModel> read = readGroup()) {
            ProductResponseModel group = std::move(*read);
            if (itemListStreamed_) group.itemList = readItems_.joined();
            if (onGroup) onGroup(group);
            readGroups_.append(std::move(group));
        } else {
            recordsUnreadable_ = true;
        }
    }
    group_.clear();
    readItems_.clear();
    itemListStreamed_ = false;
}

void CatalogueReplyStream::end(bool whole) {
    if (!whole || refused_) {
        bulk_.reset();
        return; // the call ends with an error; nothing here is read
    }
    while (inRun_ && !refused_ && !malformed_) finishRun();
    bulk_.reset();
    if (refused_) return;
    if (inScalar_ && stack_.empty()) {
        inScalar_ = false;
        done_ = true;
    }
    if (!started_ || malformed_ || !done_ || inString_ || inScalar_) {
        unreadable_ = true;
        envelope = Json();
        return;
    }
    auto takeRecords = [this](QList<ProductResponseModel>* g, QList<StoreItemsModel>* f) {
        if (shape_ == Shape::Grouped) groups = std::move(*g);
        else items = std::move(*f);
    };
    Json decoded;
    if (whole_) {
        std::optional<Json> reply = DioServices::decodeReply(outside_);
        decoded = reply ? std::move(*reply) : Json();
        outside_ = QByteArray();
        if (!decoded.is_object()) {
            unreadable_ = true;
            envelope = std::move(decoded);
            return;
        }
        dataStreamed_ = false;
    } else {
        try {
            decoded = wire::parse(outside_);
        } catch (const WireError& e) {
            qWarning("The catalogue reply could not be read: %s", e.what());
            unreadable_ = true;
            envelope = Json();
            return;
        }
        outside_ = QByteArray();
    }
    if (dataStreamed_) {
        decoded.erase("data");
        if (recordsUnreadable_) unreadable_ = true;
        else takeRecords(&readGroups_, &flatItems_);
    } else {
        try {
            if (shape_ == Shape::Grouped) {
                groups = streamDataList<ProductResponseModel>(decoded);
                if (onGroup)
                    for (ProductResponseModel& group : *groups) onGroup(group);
            } else {
                items = streamDataList<StoreItemsModel>(decoded);
            }
        } catch (const std::exception& e) {
            qWarning("The catalogue could not be read: %s", e.what());
            unreadable_ = true;
        }
    }
    envelope = std::move(decoded);
}

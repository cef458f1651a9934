#pragma once

#include "common/services/body_stream.h"
#include "modules/sales/models/product_list.h"
#include "modules/sales/models/store_items_model.h"
#include "platform/process_memory.h"
#include "utils/wire_view.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A catalogue reply ({"responseCode":..,"data":[..],"message":..}) read as it
// arrives: the records under "data" are built a few hundred items at a time
// from the pieces of the body, and what is not yet read is all that is held
// of it. Neither the reply's bytes nor a tree of it are ever whole in memory.
//
// The results are those of the reply decoded whole and its records read from
// that: the reply's other members (its code and message), and the records,
// or none when one does not read. The reply's lists and objects may nest at
// most wire::kMaxNesting deep, and what it holds besides its items (the
// envelope and the groups' own members) at most heldBytes: past either the
// rest is refused. A body that is not JSON, or not whole, is unreadable.
//
// The shape: Grouped, the groups of the grouped catalogue, each with its
// items under "itemList"; Flat, the items of the store list.
class CatalogueReplyStream : public BodySink {
public:
    enum class Shape { Grouped, Flat };
    // How the lists of items are read: in runs straight from their text, or
    // followed byte by byte (as the rest of a list goes on after a run that
    // does not read plainly; selectable so that way is checked and measured
    // on its own too).
    enum class Reading { Runs, ByteByByte };
    CatalogueReplyStream(Shape shape, qint64 heldBytes, Reading reading = Reading::Runs);

    bool take(QByteArrayView piece) override;
    QString refusal() const override { return refusal_; }
    bool refusedForSize() const override { return tooLarge_; }
    void end(bool whole) override;
    bool refusedAtEnd() const override { return refused_; }

    // After end, on the thread that waited for it.
    // The reply decoded but for its list: its other members (a reply that is
    // not a JSON object: as a decoded reply reads; null when unreadable).
    Json envelope;
    // The records (Grouped: groups; Flat: items); nullopt when the body is
    // unreadable or one of its records does not read. An absent or null
    // list is no records.
    std::optional<QList<ProductResponseModel>> groups;
    std::optional<QList<StoreItemsModel>> items;
    // The body is not a readable reply: not JSON, not whole, or a record of
    // its list does not read.
    bool unreadable() const { return unreadable_; }

    // Grouped: called on the reading thread with each group as soon as it is
    // read, its items included, before it joins the groups; set before the
    // first piece. Every group of the result passes through it once (a group
    // read before a later "data" member replaced the list passes too). It
    // may change the group's values, and copy it: a reply that does not end
    // well still leaves no groups.
    std::function<void(ProductResponseModel&)> onGroup;

private:
    // Where the bytes being scanned go: the envelope's text, the text of the
    // group being read, the batch of items being gathered, or nowhere (the
    // list's own brackets and commas).
    enum class Dest : quint8 { None, Outside, Group, Batch };
    // The role of an open list or object.
    enum class Role : quint8 { Top, Data, Group, ItemList, Item, Other };
    // Top and Group objects: where in a member; Data and ItemList lists:
    // where between elements.
    enum class At : quint8 { ExpectKey, InKey, ExpectColon, ExpectValue, InValue, AfterValue, Fresh };
    struct Level {
        char open;
        Role role;
        At at;
    };

    void takeBytes(const char* s, qsizetype n);
    qsizetype scanBytes(const char* s, qsizetype n);
    qsizetype runBytes(const char* s, qsizetype n);
    qsizetype scan(const char* s, qsizetype n);
    void structural(char c, qsizetype i);
    void setDest(Dest d, qsizetype at);
    QByteArray* destBuffer(Dest d);
    void startValue(char c, qsizetype i);
    void valueEnded(qsizetype next);
    void startItem(char c, qsizetype i);
    void itemEnded(qsizetype next);
    void listClosed(Role role);
    void startRun();
    void finishRun();
    wire::ViewTree::ListRun readItems(QByteArrayView bytes, qsizetype keepBack = 0);
    void leaveRun(bool ended);
    void readBatch();
    std::optional<ProductResponseModel> readGroup();
    void finishGroup();
    void malformed();
    bool refuse(QString why, bool tooLarge);
    bool heldWithin();
    QByteArray decodedKey() const;

    Shape shape_;
    qint64 heldBytes_;
    const char* piece_ = nullptr;
    std::vector<Level> stack_;
    qint64 consumed_ = 0; // bytes scanned before this piece
    int bomBytes_ = 0;    // of a byte order mark at the start
    bool started_ = false;
    bool whole_ = false; // not an object: held whole and decoded as a reply is
    bool done_ = false;  // the top-level value has ended
    bool inString_ = false;
    bool escape_ = false;
    bool inScalar_ = false;
    bool capturingKey_ = false;
    QByteArray key_;
    bool malformed_ = false;
    bool recordsUnreadable_ = false;
    bool unreadable_ = false;
    bool tooLarge_ = false;
    bool refused_ = false;
    QString refusal_;

    Dest dest_ = Dest::None;
    qsizetype runStart_ = 0;
    QByteArray outside_;
    QByteArray group_;
    QByteArray batch_;
    qsizetype batchItems_ = 0;
    // The last "data" member was a list, read as it came (else it is in
    // the envelope's text); the same for the group's last "itemList".
    bool dataStreamed_ = false;
    bool itemListStreamed_ = false;
    // Between the brackets of a list of items, its items are read straight
    // from each piece where it lies, without the walk byte by byte that
    // finds where each item ends (that walk cost as much again as the
    // reading), and without copying the piece: only the item a piece cuts
    // short is copied into run_, with the head of the next piece that ends
    // it. A part of the list that does not read plainly (or a body cut
    // within it) is followed byte by byte from there, and the rest of the
    // reply too. One tree reads all the lists (runTree_), so a piece costs
    // no set-up of its own.
    bool inRun_ = false;
    bool runFirst_ = true; // no element of the list read yet
    bool runsOff_ = false;
    QByteArray run_; // the element a piece cut short, with the next piece's head
    qsizetype runReadAt_ = 0; // run_ is read once it holds this much
    // No item is begun this close to the end of the bytes at hand: the
    // longest read so far and a little more (at least kStreamFirstMargin).
    qsizetype margin_;
    std::unique_ptr<wire::ViewTree> runTree_;
    std::unique_ptr<BulkHeapGrowth> bulk_; // from the first list to the end
    // The items of the list being read, each built straight in its place
    // in the list (never moved: the reading of a whole reply moves each
    // item once into its list), in room taken a thousand items at a time
    // and grown, the items' bytes moved as they are, which an item allows;
    // the spare room is handed back when the list has ended.
    class GatheredItems {
    public:
        template <typename Read> void add(Read&& read);
        void add(QList<StoreItemsModel>&& items);
        QList<StoreItemsModel> joined();
        void clear() { items_ = {}; }

    private:
        QArrayDataPointer<StoreItemsModel> items_;
    };
    QList<ProductResponseModel> readGroups_;
    GatheredItems readItems_; // Flat: the items; Grouped: the group's
    QList<StoreItemsModel> flatItems_; // Flat: the items once the list has ended
};

// A catalogue reply read piece by piece as it arrives gives what the reply
// decoded whole gives (its records and its other members), wherever the
// pieces are cut: in a key, in an escape, between two items, in a batch. A
// reply that is not whole, not JSON or nested too deep gives no records.
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "crenn/crenn.h"
#include "large_catalogue.h"
#include "modules/sales/models/catalogue_stream.h"
#include "support/test_support.h"
#include "test_backend.h"
#include "utils/wire_view.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QByteArray streamEncoded(const CrennValue& v) {
    BinaryWriter w(&Crenn());
    w.write(v);
    return w.toBytes().toByteArray();
}

// Every member of the groups, their stored form included.
std::string streamDescribe(const QList<ProductResponseModel>& groups) {
    Json all = Json::array();
    for (const ProductResponseModel& g : groups) {
        Json j = {{"groupName", mj::t(g.groupName)}, {"itemgroupId", mj::t(g.itemgroupId)}};
        if (g.globalInventoryItemGroups) j["global"] = mj::t(g.globalInventoryItemGroups->groupName);
        if (g.itemList) j["items"] = mj::listJson(*g.itemList);
        j["stored"] = streamEncoded(CrennValue::of(g)).toHex().toStdString();
        all.push_back(j);
    }
    return all.dump();
}

// What a reader of the reply gives: refused, unreadable, or the envelope
// (but its list) and the records.
struct StreamOutcome {
    bool refused = false;
    bool unreadable = false;
    std::string envelope;
    std::string records;
    bool operator==(const StreamOutcome&) const = default;
};
void PrintTo(const StreamOutcome& o, std::ostream* os) {
    *os << (o.refused ? "refused " : "") << (o.unreadable ? "unreadable " : "") << o.envelope << " "
        << o.records.substr(0, 400);
}

std::string withoutList(Json reply) {
    if (reply.is_object()) reply.erase("data");
    return reply.dump();
}

// The reply decoded whole, as the REST client decodes every other reply,
// and its records read by the Json readers.
template <typename R> StreamOutcome decodedWhole(const QByteArray& body) {
    StreamOutcome o;
    const std::optional<Json> tree = DioServices::decodeReply(body);
    if (!tree) {
        o.refused = true;
        return o;
    }
    if (!tree->is_object()) {
        o.unreadable = true;
        return o;
    }
    o.envelope = withoutList(*tree);
    try {
        QList<R> records;
        if (const Json* data = wire::list(*tree, "data"))
            for (const Json& r : *data) {
                if (!r.is_object()) throw WireError("not an object");
                records.append(R::fromJson(r));
            }
        if constexpr (std::is_same_v<R, ProductResponseModel>) o.records = streamDescribe(records);
        else o.records = mj::listJson(records).dump();
    } catch (const WireError&) {
        // Unreadable is all a reader of the reply is told.
        o.unreadable = true;
        o.envelope.clear();
    }
    return o;
}

// The same body read in pieces of `piece` bytes (0: whole).
StreamOutcome streamed(const QByteArray& body, CatalogueReplyStream::Shape shape, qsizetype piece,
                       bool whole = true, CatalogueReplyStream::Reading reading = CatalogueReplyStream::Reading::Runs) {
    CatalogueReplyStream stream(shape, DioServices::maxReplyBytes(), reading);
    StreamOutcome o;
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(1, body.size());
    for (qsizetype at = 0; at < body.size() && !o.refused; at += step)
        o.refused = !stream.take(QByteArrayView(body).sliced(at, std::min(step, body.size() - at)));
    stream.end(whole && !o.refused);
    // A sink that reads the list in batches may refuse at the end.
    o.refused = o.refused || stream.refusedAtEnd();
    if (o.refused) return o;
    o.unreadable = stream.unreadable();
    if (o.unreadable) return o;
    if (!whole) {
        o.records = stream.groups || stream.items ? "some" : "none";
        return o;
    }
    o.envelope = withoutList(stream.envelope);
    if (shape == CatalogueReplyStream::Shape::Grouped) o.records = stream.groups ? streamDescribe(*stream.groups) : "none";
    else o.records = stream.items ? mj::listJson(*stream.items).dump() : "none";
    return o;
}

// Both ways of reading the lists of items: the runs, and byte by byte (how
// a list goes on after a run that does not read plainly).
constexpr CatalogueReplyStream::Reading kReadings[] = {CatalogueReplyStream::Reading::Runs,
                                                       CatalogueReplyStream::Reading::ByteByByte};

class CatalogueStream : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir dir;
        Crenn().init(dir.path());
        runTask(registerAllCrennAdapters());
    }
};

QByteArray streamGroup(const QByteArray& items, const QByteArray& before = {}, const QByteArray& after = {}) {
    return "{" + before + R"("groupName":"Drinks","globalInventoryItemGroups":{"groupName":"مشروبات"},"itemgroupId":"G1","itemList":[)" +
           items + "]" + after + "}";
}

const QByteArray kTea = R"({"itemId":"1","itemName":"شاي \"tea\" [x] {y}","taxCategories":{"taxId":1,"taxName":"VAT"},)"
                        R"("selectedUnits":[{"id":1,"barcode":"62\\u0031","salesPrice":4}]})";
const QByteArray kCake = R"({"itemId":"2","itemName":"Cake \\\\","itemCode":"C\u00e9","selectedUnits":[]})";

TEST_F(CatalogueStream, AReplyReadInPiecesReadsAsTheReplyDecodedWhole) {
    const QByteArray two = kTea + "," + kCake;
    const QList<QByteArray> bodies = {
        R"({"responseCode":1,"data":[)" + streamGroup(two) + "," + streamGroup(kCake) + R"(],"message":"Success"})",
        // Members in any order, spaces anywhere, an escaped key.
        R"( { "message" : "a \"quoted\" é" , "data" : [ )" + streamGroup(" " + kTea + " , " + kCake + " ") +
            R"( ] , "responseCode" : 1 , "extra" : { "a" : [ 1 , 2.0 , null ] } } )",
        R"({"respons\u0065Code":1,"dat\u0061":[)" + streamGroup(kTea) + R"(],"m\u0065ssage":"Loaded"})",
        // The list under other keys, and the group's own members after it.
        R"({"responseCode":1,"data":[)" + streamGroup(kTea, R"("itemListX":[1],)", R"(,"note":"itemList")") + "]}",
        // No list, a null one, an empty one; a group without items or with null.
        R"({"responseCode":1,"message":"none"})",
        R"({"responseCode":1,"data":null})",
        R"({"responseCode":1,"data":[]})",
        R"({"responseCode":1,"data":[{"groupName":"a"},{"groupName":"b","itemList":null},{"itemList":[]}]})",
        R"({})",
        // The last of a member given twice counts.
        R"({"responseCode":1,"data":[)" + streamGroup(kTea) + R"(],"data":[]})",
        R"({"responseCode":1,"data":[],"data":[)" + streamGroup(kTea) + "]}",
        R"({"responseCode":1,"data":[)" + streamGroup(kTea) + R"(],"data":null})",
        R"({"responseCode":1,"data":[{"itemList":[)" + kTea + R"(],"itemList":[)" + kCake + "]}]}",
        R"({"responseCode":1,"data":[{"itemList":[)" + kTea + R"(],"itemList":null}]})",
        R"({"responseCode":1,"responseCode":0,"data":[]})",
        // Records that do not read, lists that are not lists.
        R"({"responseCode":1,"data":{}})",
        R"({"responseCode":1,"data":5})",
        R"({"responseCode":1,"data":["not a group"]})",
        R"({"responseCode":1,"data":[{"itemList":[{"itemName":5}]}]})",
        R"({"responseCode":1,"data":[{"itemList":[5]}]})",
        // A number's text that is none, in an item and in a unit.
        R"({"responseCode":1,"data":[{"itemList":[)" + kTea + R"(,{"taxCategories":{"taxId":"x"}}]}]})",
        R"({"responseCode":1,"data":[{"itemList":[{"selectedUnits":[{"id":"1a"}]},)" + kCake + "]}]}",
        R"({"responseCode":1,"data":[{"itemList":"x"}]})",
        R"({"responseCode":1,"data":[{"groupName":7,"itemList":[]}]})",
        // Not a reply, not JSON, not well formed.
        R"([{"responseCode":1}])",
        "\xEF\xBB\xBF{\"responseCode\":1,\"data\":[]}",
        "not json at all",
        "\"a text\"",
        "12",
        "",
        R"({"responseCode":1,"data":[]} trailing)",
        R"({"responseCode":1,"data":[{"itemList":[]}{"itemList":[]}]})",
        R"({"responseCode":1,"data":[{"itemList":[]},]})",
        R"({"responseCode":1,"data":[,{"itemList":[]}]})",
        R"({"responseCode":1,"data":[{"itemList":[)" + kTea + " " + kCake + "]}]}",
        R"({"responseCode":1,"data":[{"itemList":[)" + kTea + ",]}]}",
        R"({"responseCode":1,"data":[{"itemList":[)" + kTea + "}]}]}",
        R"({"responseCode":1 "data":[]})",
        R"({"responseCode":1,"data":[],})",
        R"({"responseCode":1,"data":[],"message":")" + QByteArray("\xC3\x28") + "\"}",
        R"({"responseCode":1,"data":[{"itemList":[{"itemId":")" + QByteArray("\xC3\x28") + "\"}]}]}",
        // Nested past the bound: in the envelope, a group, an item.
        R"({"responseCode":1,"message":)" + QByteArray(70, '[') + QByteArray(70, ']') + R"(,"data":[]})",
        R"({"responseCode":1,"data":[{"groupName":)" + QByteArray(70, '[') + QByteArray(70, ']') + "}]}",
        R"({"responseCode":1,"data":[{"itemList":[{"x":)" + QByteArray(70, '[') + QByteArray(70, ']') + "}]}]}",
        // Nested exactly to the bound.
        R"({"responseCode":1,"data":[{"itemList":[{"x":)" + QByteArray(59, '[') + QByteArray(59, ']') + "}]}]}",
    };
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.left(300).toStdString());
        const StreamOutcome want = decodedWhole<ProductResponseModel>(body);
        for (qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), qsizetype(64)}) {
            SCOPED_TRACE(piece);
            for (const auto reading : kReadings)
                EXPECT_EQ(streamed(body, CatalogueReplyStream::Shape::Grouped, piece, true, reading), want);
        }
    }
}

TEST_F(CatalogueStream, TheStoreListReadsItsItemsFromTheListItself) {
    const QList<QByteArray> bodies = {
        R"({"responseCode":1,"data":[)" + kTea + "," + kCake + R"(],"message":"ok"})",
        R"({"responseCode":1,"data":[]})",
        R"({"responseCode":1,"data":[)" + kTea + R"(,"x"]})",
        R"({"responseCode":1,"data":[)" + kTea + R"(,]})",
        R"({"responseCode":1,"data":[)" + kTea + R"(],"data":[)" + kCake + "]}",
    };
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        const StreamOutcome want = decodedWhole<StoreItemsModel>(body);
        for (qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(5)})
            for (const auto reading : kReadings)
                EXPECT_EQ(streamed(body, CatalogueReplyStream::Shape::Flat, piece, true, reading), want);
    }
}

// A reply cut short gives no records, wherever it was cut.
TEST_F(CatalogueStream, AReplyThatIsNotWholeIsUnreadable) {
    const QByteArray body = R"({"responseCode":1,"data":[)" + streamGroup(kTea + "," + kCake) + R"(],"message":"ok"})";
    for (qsizetype cut = 0; cut < body.size(); ++cut) {
        SCOPED_TRACE(cut);
        const StreamOutcome o = streamed(body.left(cut), CatalogueReplyStream::Shape::Grouped, 3);
        EXPECT_TRUE(o.unreadable);
        EXPECT_FALSE(o.refused);
    }
    // A transfer that failed midway: the sink hears so and gives nothing.
    const StreamOutcome cutOff = streamed(body, CatalogueReplyStream::Shape::Grouped, 3, /*whole=*/false);
    EXPECT_FALSE(cutOff.unreadable);
    EXPECT_EQ(cutOff.records, "none");
}

// What the reply holds besides its items is bounded: a message (or any
// member) past the general reply bound is refused as too large, while the
// items themselves may pass it.
TEST_F(CatalogueStream, WhatIsHeldBesidesTheItemsIsBounded) {
    const qint64 bound = 4096;
    auto read = [&](const QByteArray& body) {
        CatalogueReplyStream stream(CatalogueReplyStream::Shape::Grouped, bound);
        bool took = true;
        for (qsizetype at = 0; at < body.size() && took; at += 1000) took = stream.take(QByteArrayView(body).sliced(at, std::min<qsizetype>(1000, body.size() - at)));
        stream.end(took);
        return std::make_tuple(took, stream.refusedForSize(), stream.groups ? stream.groups->size() : -1);
    };
    QByteArray items;
    for (int k = 0; k < 200; ++k) items += (k ? "," : "") + kTea;
    EXPECT_EQ(read(R"({"responseCode":1,"data":[)" + streamGroup(items) + "]}"), std::make_tuple(true, false, 1));
    EXPECT_EQ(read(R"({"responseCode":1,"message":")" + QByteArray(3 * bound, 'x') + R"(","data":[]})"),
              std::make_tuple(false, true, -1));
    EXPECT_EQ(read(R"({"responseCode":1,"data":[{"groupName":")" + QByteArray(3 * bound, 'x') + R"("}]})"),
              std::make_tuple(false, true, -1));
    EXPECT_EQ(read("[\"" + QByteArray(3 * bound, 'x') + "\"]"), std::make_tuple(false, true, -1));
}

// A list's text read in two parts, cut anywhere (in a text, an escape, a
// number, a word, between an element and its comma), reads the elements of
// the list read whole: none twice, none cut short, a number never taken
// before its last digit. Text that is not a plain list is refused (for the
// slow reading) once its fault is in the part, never read as elements.
TEST_F(CatalogueStream, AListReadInPartsReadsAsTheListWhole) {
    const auto readParts = [](const QByteArray& text, qsizetype cut) {
        Json read = Json::array();
        const auto take = [&](const wire::JView& e) { read.push_back(e.toJson()); };
        // The list's opening bracket is the reader's own.
        const QByteArray inside = text.mid(text.indexOf('[') + 1);
        const QByteArrayView part = QByteArrayView(inside).first(std::min(cut, inside.size()));
        const auto first = wire::ViewTree::readListRun(part, 1, true, take);
        if (first.ended || first.refused) return std::make_tuple(read, first.ended, first.refused);
        const auto second =
            wire::ViewTree::readListRun(QByteArrayView(inside).sliced(first.used), 1, first.used == 0, take);
        return std::make_tuple(read, second.ended, second.refused);
    };
    const QList<QByteArray> lists = {
        R"([])",
        R"([ ] )",
        R"([{"a":"x\"y\\z\u00e9\ud83d\ude00","b":[1,-2.5e3,true,false,null]}, "tail" ,12345, 0.75 ,{"c":{}}])",
        R"([12,345,6789])",
        "[\"\xD8\xB4\xD8\xA7\xD9\x8A\",{\"n\":\"\xE2\x82\xAC\"},null]",
        R"([{"u":{"id":1},"v":{"id":1}},{"u":{"id":1},"v":{"id":1}}])",
    };
    for (const QByteArray& text : lists) {
        const Json whole = wire::parse(text);
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            SCOPED_TRACE(text.toStdString() + " cut at " + std::to_string(cut));
            const auto [read, ended, refused] = readParts(text, cut);
            EXPECT_FALSE(refused);
            EXPECT_TRUE(ended);
            EXPECT_EQ(read, whole);
        }
    }
    // Not plain lists: refused once the fault has come, the elements before
    // it read; never ended.
    const QList<QPair<QByteArray, int>> faults = {
        {R"([1,,2])", 1}, {R"([1,2,])", 2}, {R"([{"a":1}{"b":2}])", 0}, {R"([tru])", 0}, {R"([1 2])", 0},
        {"[\"a\xC3\x28\"]", 0}, {R"([{"a\u0041":1}])", 0},
    };
    for (const auto& [text, before] : faults) {
        SCOPED_TRACE(text.toStdString());
        Json read = Json::array();
        const QByteArray inside = text.mid(1) + QByteArray(16, ' ');
        const auto run =
            wire::ViewTree::readListRun(inside, 1, true, [&](const wire::JView& e) { read.push_back(e.toJson()); });
        EXPECT_TRUE(run.refused);
        EXPECT_FALSE(run.ended);
        EXPECT_EQ(int(read.size()), before);
    }
}

// A list read where its bytes lie (large pieces, the rest of a batch after
// the list before it ended) gives the same groups as the reply decoded
// whole, and the same refusals, whether the element that does not read
// plainly stands in those bytes or in a batch, whether a piece cuts it or
// not (the next piece then finishes it).
TEST_F(CatalogueStream, AListReadWhereItsBytesLieReadsAsWhole) {
    // The first list ends past a megabyte, so the batch that holds its end
    // (two megabytes) holds the next list's first few hundred kilobytes.
    auto items = [](int count) {
        QByteArray out;
        for (int k = 0; k < count; ++k) out += (k ? "," : "") + kTea;
        return out;
    };
    const QByteArray first = items(8000);
    const QByteArray plain = items(600);
    const QList<QByteArray> odd = {
        R"({"itemId":"9","itemN\u0061me":"escaped key"})", // read the slow way from there, as whole
        R"({"itemId":"9","itemName":5})",                   // a record that does not read
        kTea + " " + kCake,                                  // no comma: not JSON
    };
    // Each body with the offset of its odd element: a piece cut a few bytes
    // into it leaves the element to be finished by the next piece.
    QList<QPair<QByteArray, qsizetype>> bodies;
    const QByteArray head = R"({"responseCode":1,"data":[)" + streamGroup(first) + ",";
    bodies.append({head + streamGroup(plain + "," + plain) + "]}", 0});
    for (const QByteArray& o : odd) {
        // Within the bytes read where they lie, and in a batch after them.
        for (const QByteArray& before : {plain + ",", plain + "," + plain + "," + items(6000) + ","}) {
            const QByteArray group = streamGroup(before + o + "," + plain + "," + plain);
            bodies.append({head + group + "]}", head.size() + group.indexOf(o)});
        }
    }
    for (const auto& [body, oddAt] : bodies) {
        const StreamOutcome want = decodedWhole<ProductResponseModel>(body);
        for (const qsizetype piece : {qsizetype(256 * 1024), qsizetype(65521), oddAt + 5}) {
            if (piece < 1000) continue;
            SCOPED_TRACE(std::to_string(body.size()) + " bytes in pieces of " + std::to_string(piece));
            EXPECT_EQ(streamed(body, CatalogueReplyStream::Shape::Grouped, piece), want);
        }
    }
}

// Each piece handed over in a buffer of its own that is spoilt and freed as
// soon as the reader has taken it, as a network buffer may be: the items a
// piece ends with (read with the next piece), an item longer than any
// before it (cut by piece after piece), repeated records of more kinds than
// the reader remembers by their bytes, and an item that does not read
// plainly all read as the reply decoded whole, whatever the pieces' size.
TEST_F(CatalogueStream, PiecesThatDoNotOutliveTheirTakingReadAsWhole) {
    auto item = [](int k, const QByteArray& name) {
        return "{\"itemId\":\"" + QByteArray::number(k) + "\",\"itemName\":\"" + name +
               "\",\"taxCategories\":{\"taxId\":" + QByteArray::number(k % 13) + ",\"taxName\":\"VAT " +
               QByteArray::number(k % 13) + "\"},\"selectedUnits\":[{\"id\":1,\"barcode\":\"62" +
               QByteArray::number(k) + "\",\"salesPrice\":" + QByteArray::number(k % 7) + ".5}]}";
    };
    auto items = [&](int from, int count) {
        QByteArray out;
        for (int k = from; k < from + count; ++k) out += (k > from ? "," : "") + item(k, "شاي " + QByteArray::number(k));
        return out;
    };
    const QByteArray longItem = item(9999, QByteArray(60000, 'L'));
    const QList<QByteArray> bodies = {
        R"({"responseCode":1,"data":[)" + streamGroup(items(0, 400)) + "," + streamGroup(items(400, 300)) + "]}",
        R"({"responseCode":1,"data":[)" + streamGroup(items(0, 300) + "," + longItem + "," + items(300, 200)) + "]}",
        R"({"responseCode":1,"data":[)" + streamGroup(items(0, 300) + R"(,{"itemId":"x","itemName":"e"},)" +
                                                      items(300, 200)) + "]}",
        R"({"responseCode":1,"data":[)" + streamGroup(items(0, 300) + R"(,{"itemId":"x","itemName":5},)" +
                                                      items(300, 200)) + "]}",
    };
    for (const QByteArray& body : bodies) {
        const StreamOutcome want = decodedWhole<ProductResponseModel>(body);
        for (const qsizetype piece : {qsizetype(997), qsizetype(4096), qsizetype(9001), qsizetype(65521)}) {
            SCOPED_TRACE(std::to_string(body.size()) + " bytes in pieces of " + std::to_string(piece));
            CatalogueReplyStream stream(CatalogueReplyStream::Shape::Grouped, DioServices::maxReplyBytes());
            bool took = true;
            for (qsizetype at = 0; at < body.size() && took; at += piece) {
                QByteArray own = body.mid(at, piece);
                took = stream.take(own);
                own.fill('x');
            }
            stream.end(took);
            ASSERT_TRUE(took);
            StreamOutcome got;
            got.unreadable = stream.unreadable();
            if (!got.unreadable) {
                got.envelope = withoutList(stream.envelope);
                got.records = stream.groups ? streamDescribe(*stream.groups) : "none";
            }
            EXPECT_EQ(got, want);
        }
    }
}

// A catalogue of thousands of items read in the network's pieces: a piece's
// end anywhere in an item; the same groups as read from the reply's bytes
// whole, their repeated texts and records shared throughout.
TEST_F(CatalogueStream, ALargeCatalogueReadsInPiecesAsWhole) {
    TestBackend backend;
    ASSERT_TRUE(backend.loadDemoData());
    const QByteArray body = large_catalogue::replyBytes(backend.state()["sales_masters"], 6000, 3);
    ASSERT_GT(body.size(), 10'000'000);
    Json envelope;
    const std::optional<QList<ProductResponseModel>> whole = productsFromReplyBytes(body, envelope);
    ASSERT_TRUE(whole);
    for (const auto& [piece, reading] : {std::pair(qsizetype(256 * 1024), CatalogueReplyStream::Reading::Runs),
                                        std::pair(qsizetype(65521), CatalogueReplyStream::Reading::Runs),
                                        std::pair(qsizetype(65521), CatalogueReplyStream::Reading::ByteByByte)}) {
        CatalogueReplyStream stream(CatalogueReplyStream::Shape::Grouped, DioServices::maxReplyBytes(), reading);
        for (qsizetype at = 0; at < body.size(); at += piece)
            ASSERT_TRUE(stream.take(QByteArrayView(body).sliced(at, std::min(piece, body.size() - at))));
        stream.end(true);
        ASSERT_FALSE(stream.unreadable());
        ASSERT_TRUE(stream.groups);
        ASSERT_EQ(stream.groups->size(), 3);
        EXPECT_EQ(stream.envelope.dump(), envelope.dump());
        EXPECT_EQ(streamDescribe(*stream.groups), streamDescribe(*whole));
        const QList<StoreItemsModel>& items = *stream.groups->first().itemList;
        ASSERT_EQ(items.size(), 2000);
        EXPECT_EQ(items[0].taxCategories->taxName->constData(), items[1].taxCategories->taxName->constData());
        // Read in runs, shared across the whole reply, as when it is read
        // whole: the last group's items, megabytes and many pieces later,
        // hold the same.
        if (reading != CatalogueReplyStream::Reading::Runs) continue;
        const QList<StoreItemsModel>& last = *stream.groups->last().itemList;
        const auto alike = std::find_if(last.begin(), last.end(), [&](const StoreItemsModel& i) {
            return i.taxCategories && i.taxCategories->taxName == items[0].taxCategories->taxName;
        });
        ASSERT_NE(alike, last.end());
        EXPECT_EQ(alike->taxCategories->taxName->constData(), items[0].taxCategories->taxName->constData());
    }
}

} // namespace

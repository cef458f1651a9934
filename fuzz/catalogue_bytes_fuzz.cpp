// Reads arbitrary bytes as a grouped catalogue two ways: straight from the
// UTF-8 bytes (as a JSON array, and as a reply with the list under "data")
// and through the Json readers. Both must give the same groups, or the same
// error; a reply read straight must have the members of the decoded reply.
// The same bytes read as a reply arriving in pieces (a byte at a time, a
// few at a time, whole) give what the reply decoded whole gives.
// The direct and piecewise readings are compiled into this program rather
// than taken from the library, so that the fuzzer's coverage
// instrumentation reaches them.
#include "../src/modules/sales/models/catalogue_stream.cpp"
#include "../src/utils/wire_view.cpp"

#include "common/services/dio_services.h"
#include "modules/sales/models/catalogue_stream.h"
#include "modules/sales/models/product_list.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string describe(const QList<ProductResponseModel>& groups) {
    Json all = Json::array();
    for (const ProductResponseModel& g : groups) {
        Json j = {{"groupName", mj::t(g.groupName)}, {"itemgroupId", mj::t(g.itemgroupId)}};
        if (g.globalInventoryItemGroups) j["global"] = mj::t(g.globalInventoryItemGroups->groupName);
        if (g.itemList) {
            Json items = Json::array();
            for (const StoreItemsModel& item : *g.itemList) {
                Json i = item.toJson();
                // Members the JSON form leaves out.
                if (item.selectedUnits)
                    for (const SelectedUnits& u : *item.selectedUnits)
                        i["unitCodes"].push_back({mj::t(u.settingsOrNone().unitCode), mj::r(u.retailPrice),
                                                  u.selectedUnitDetails ? mj::t(u.selectedUnitDetails->unitCode) : Json()});
                items.push_back(std::move(i));
            }
            j["items"] = std::move(items);
        }
        all.push_back(std::move(j));
    }
    return all.dump();
}

template <typename Read> std::string outcome(Read&& read) {
    try {
        return describe(read());
    } catch (const WireError& e) {
        return std::string("error: ") + e.what();
    }
}

// The groups of a reply decoded whole into a tree, read one by one; throws
// at the first that does not read.
QList<ProductResponseModel> groupsOfReplyTree(const Json& reply) {
    QList<ProductResponseModel> groups;
    if (const Json* data = wire::list(reply, "data"))
        for (const Json& g : *data) {
            if (!g.is_object()) throw WireError("not an object");
            groups.append(ProductResponseModel::fromJson(g));
        }
    return groups;
}

// What a reader of the reply is told: refused, unreadable, or the reply's
// other members and its groups.
std::string replyDecodedWhole(const QByteArray& bytes) {
    const std::optional<Json> reply = DioServices::decodeReply(bytes);
    if (!reply) return "refused";
    if (!reply->is_object()) return "unreadable";
    const std::string records = outcome([&] { return groupsOfReplyTree(*reply); });
    if (records.rfind("error: ", 0) == 0) return "unreadable";
    Json rest = *reply;
    rest.erase("data");
    return rest.dump() + " " + records;
}

std::string replyInPieces(const QByteArray& bytes, qsizetype piece, CatalogueReplyStream::Reading reading) {
    CatalogueReplyStream stream(CatalogueReplyStream::Shape::Grouped, DioServices::maxReplyBytes(), reading);
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(1, bytes.size());
    bool took = true;
    for (qsizetype at = 0; at < bytes.size() && took; at += step)
        took = stream.take(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
    stream.end(took);
    if (!took || stream.refusedAtEnd()) return "refused";
    if (stream.unreadable() || !stream.groups) return "unreadable";
    Json rest = stream.envelope;
    if (rest.is_object()) rest.erase("data");
    return rest.dump() + " " + describe(*stream.groups);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(input), qsizetype(size));

    // A reply read as it arrives.
    const std::string decoded = replyDecodedWhole(bytes);
    for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7)})
        for (const auto reading : {CatalogueReplyStream::Reading::Runs, CatalogueReplyStream::Reading::ByteByByte})
            if (replyInPieces(bytes, piece, reading) != decoded) __builtin_trap();

    // A JSON array of groups.
    if (outcome([&] { return productsFromUtf8(bytes); }) !=
        outcome([&] { return mj::listFromText<ProductResponseModel>(bytes, "products"); }))
        __builtin_trap();

    // A whole reply: what is read straight from it is what the decoded
    // reply holds; what is not is left to the decoded reply.
    Json envelope;
    std::optional<QList<ProductResponseModel>> direct;
    try {
        direct = productsFromReplyBytes(bytes, envelope);
    } catch (...) {
        __builtin_trap(); // the direct reading never throws
    }
    if (!direct) return 0;
    const std::optional<Json> whole = DioServices::decodeReply(bytes);
    if (!whole || !whole->is_object()) __builtin_trap();
    Json rest = *whole;
    rest.erase("data");
    if (rest.dump() != envelope.dump()) __builtin_trap();
    const std::string viaTree = outcome([&] { return groupsOfReplyTree(*whole); });
    if (describe(*direct) != viaTree) __builtin_trap();
    return 0;
}

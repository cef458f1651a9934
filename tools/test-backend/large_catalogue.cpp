/*
 * Builds a catalogue of a chosen size by copying a few sample items over and over and giving each
 * copy a number of its own. forEachGroup makes one group at a time and passes it to a callback,
 * which either collects it whole (groups) or turns it into reply text and lets it go (replyBytes).
 * serve keeps two finished replies for each business, both written during one walk over the
 * groups, and its routes answer from them.
 */
#include "large_catalogue.h"

#include "route_helpers.h"

#include <QFile>
#include <map>
#include <memory>
#include <vector>

namespace large_catalogue {

Json demoMasters() {
    QFile f(QStringLiteral(TEST_BACKEND_DATA_DIR "/sales_masters.json"));
    if (!f.open(QIODevice::ReadOnly)) return Json::object();
    // With exceptions switched off, malformed text gives a discarded value, while a file that
    // cannot be opened gives an empty object.
    return Json::parse(f.readAll().toStdString(), nullptr, false);
}

void forEachGroup(const Json& masters, int itemCount, int groupCount, const std::function<void(Json&&)>& take,
                  const std::string& pictureBase) {
    const Json& demoGroups = masters["groups"];
    // These pointers lead into masters, which must stay unchanged until the last group is made.
    std::vector<const Json*> samples;
    for (const Json& g : demoGroups)
        for (const Json& item : g["itemList"]) samples.push_back(&item);
    // Both counts are divisors below, so with no samples or no groups take is never called.
    if (samples.empty() || groupCount <= 0) return;
    int n = 0;
    for (int g = 0; g < groupCount; ++g) {
        Json group = demoGroups[size_t(g) % demoGroups.size()];
        group["itemgroupId"] = "G" + std::to_string(g);
        Json items = Json::array();
        // The remainder goes to the first groups, one item each: 10 items in 4 groups are split 3,
        // 3, 2, 2.
        const int inGroup = itemCount / groupCount + (g < itemCount % groupCount ? 1 : 0);
        for (int i = 0; i < inGroup; ++i, ++n) {
            // n runs on across groups, so the samples repeat in order through the whole catalogue:
            // with 5 samples, items 0, 5 and 10 copy the first.
            Json item = *samples[size_t(n) % samples.size()];
            // Starting at 100000 keeps the number six digits long for the first 900,000 items.
            // Item 42 becomes 100042, with code IT100042 and barcode 628100042.
            const std::string own = std::to_string(100000 + n);
            item["itemId"] = own;
            item["itemCode"] = "IT" + own;
            item["itemName"] = item["itemName"].get<std::string>() + " " + own;
            item["barcode"] = "628" + own;
            item["globalInventoryItemMaster"]["itemName"] =
                item["globalInventoryItemMaster"]["itemName"].get<std::string>() + " " + own;
            item["stockDetails"]["bid"] = "st-" + own;
            for (Json& image : item["itemImages"]) {
                if (!pictureBase.empty()) image["imgUrl"] = pictureBase + own + ".png";
                image["bid"] = "im-" + own;
            }
            int unit = 0;
            for (Json& u : item["selectedUnits"]) {
                // The unit's index keeps the units of one item apart: the second unit of item
                // 100042 gets barcode 6291000421 and bid su-100042-1.
                u["barcode"] = "629" + own + std::to_string(unit);
                u["bid"] = "su-" + own + "-" + std::to_string(unit++);
            }
            items.push_back(std::move(item));
        }
        group["itemList"] = std::move(items);
        take(std::move(group));
    }
}

Json groups(const Json& masters, int itemCount, int groupCount) {
    Json all = Json::array();
    forEachGroup(masters, itemCount, groupCount, [&all](Json&& g) { all.push_back(std::move(g)); });
    return all;
}

namespace {
// A reply whose data is written piece by piece between its head and its tail.
class ReplyWriter {
public:
    ReplyWriter() { bytes_ = R"({"responseCode":1,"data":[)"; }
    void add(const Json& value) {
        // The comma goes before each value but the first, so a reply without values still closes
        // as a valid empty list.
        if (!first_) bytes_ += ',';
        first_ = false;
        bytes_ += QByteArray::fromStdString(value.dump());
    }
    QByteArray finish() {
        bytes_ += R"(],"message":"Success"})";
        // The bytes are moved out, so a writer is finished once and takes no values afterwards.
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    bool first_ = true;
};
} // namespace

QByteArray replyBytes(const Json& masters, int itemCount, int groupCount, const std::string& pictureBase,
                      const std::function<void(Json&)>& edit) {
    ReplyWriter reply;
    forEachGroup(
        masters, itemCount, groupCount,
        [&](Json&& g) {
            // edit runs before the group is written, so its changes reach the reply.
            if (edit) edit(g);
            reply.add(g);
        },
        pictureBase);
    return reply.finish();
}

void serve(TestBackend& backend, int itemCount) {
    using backend_json::masters;
    using backend_json::sameBranch;
    using backend_json::withHostedPictures;
    // A business's two replies (grouped and flat), made from its own items.
    struct Replies {
        std::shared_ptr<const QByteArray> grouped;
        std::shared_ptr<const QByteArray> flat;
    };
    // Each business's catalogue is of its own kind: made from its own items,
    // the first time one of its tills asks (the restaurant's, the default
    // business's, now), and kept for the next calls.
    auto made = std::make_shared<std::map<std::string, Replies>>();
    // The returned reference stays good while other businesses are added, since a std::map does
    // not move its entries. Copies of this lambda share the one map through made.
    auto repliesOf = [&backend, itemCount, made]() -> const Replies& {
        const std::string business = backend.currentScope();
        if (auto it = made->find(business); it != made->end()) return it->second;
        const Json& own = masters(backend);
        auto host = [&backend](Json& g) { g = withHostedPictures(backend, std::move(g)); };
        // The flat list is the groups' items, in order, without the groups.
        ReplyWriter flat;
        Replies replies;
        // The flat list is filled from inside the grouped walk, after host, so both replies show
        // the same pictures. The empty base leaves each copied picture address in place for host
        // to work on.
        replies.grouped = std::make_shared<const QByteArray>(replyBytes(own, itemCount, 40, std::string(), [&](Json& g) {
            host(g);
            for (const Json& item : g["itemList"]) flat.add(item);
        }));
        // The flat reply can be closed only here, once replyBytes has walked every group.
        replies.flat = std::make_shared<const QByteArray>(flat.finish());
        return made->emplace(business, std::move(replies)).first->second;
    };
    repliesOf();
    auto answer = [&backend, repliesOf](bool grouped) {
        return [&backend, repliesOf, grouped](const Json& body) {
            // A body that sameBranch turns down gets an empty list, and no catalogue is made for
            // it.
            if (!sameBranch(backend, body)) return TestBackend::Reply::ok(Json::array());
            const Replies& replies = repliesOf();
            TestBackend::Reply r;
            r.body = grouped ? *replies.grouped : *replies.flat;
            return r;
        };
    };
    backend_json::postSignedIn(backend, "api/auth/erp/inventory/sale/item-list-by-grp/lite", answer(true));
    backend_json::postSignedIn(backend, "api/auth/erp/inventory/sale/item-list-lite", answer(false));
}

} // namespace large_catalogue

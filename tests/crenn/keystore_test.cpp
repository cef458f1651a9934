/*
 * Drives Keystore directly in memory, with no box or file behind it. Frames go in one by one
 * through insert, or as a batch through beginTransaction, which stays pending until it is
 * cancelled here. With several batches pending, cancelTransaction undoes the oldest first, and the
 * tests check which frame each key then falls back to.
 */
#include "crenn_test_support.h"

namespace {

std::vector<CrennKey> keysOf(const Keystore& ks) { return ks.getKeys(); }
QStringList keyTexts(const Keystore& ks) {
    QStringList out;
    for (const CrennKey& k : ks.getKeys()) out << k.toString();
    return out;
}

TEST(CrennKeystore, OrderAutoIncrementAndDeadWeight) {
    Keystore ks;
    EXPECT_EQ(ks.autoIncrement(), 0);
    EXPECT_EQ(ks.autoIncrement(), 1);
    // An integer key above the counter lifts it: after 41 the next number is 42, not 2.
    ks.insert(Frame::put(CrennKey(41), CrennValue()), false);
    EXPECT_EQ(ks.autoIncrement(), 42);

    Keystore order;
    // Integer keys come before string keys and sort by number, so 2 precedes 10; strings sort by
    // text.
    for (CrennKey k : {CrennKey(10), CrennKey("b"), CrennKey(2), CrennKey("ab"), CrennKey(1), CrennKey("a")})
        order.insert(Frame::put(k, CrennValue(1)));
    EXPECT_EQ(keyTexts(order), QStringList({"1", "2", "10", "a", "ab", "b"}));

    // The second put, the third put and the deletion each make one earlier frame dead, which gives
    // 3. A put with an empty value still counts as an entry.
    Keystore dead;
    dead.insert(Frame::put(CrennKey(7), CrennValue(1)));
    dead.insert(Frame::put(CrennKey(7), CrennValue(2)));
    dead.insert(Frame::put(CrennKey(7), CrennValue()));
    dead.insert(Frame::deletion(CrennKey(7)));
    EXPECT_EQ(dead.deletedEntries(), 3);
    EXPECT_FALSE(dead.containsKey(CrennKey(7)));
    // Deleting an absent key is refused and adds no dead weight.
    EXPECT_FALSE(dead.insert(Frame::deletion(CrennKey(8))));
    EXPECT_EQ(dead.deletedEntries(), 3);
    // A batch with nothing but such deletions opens no transaction, so there is none to cancel.
    EXPECT_FALSE(dead.beginTransaction({Frame::deletion(CrennKey(9))}));
    EXPECT_EQ(dead.pendingTransactions(), 0);

    dead.insert(Frame::put(CrennKey(3), CrennValue(1)));
    // Only key 3 is live, hence 1. Clearing also restarts the numbering, which key 7 had raised to
    // 8.
    EXPECT_EQ(dead.clear(), 1);
    EXPECT_EQ(dead.deletedEntries(), 0);
    EXPECT_EQ(dead.autoIncrement(), 0);
}

TEST(CrennKeystore, HeightGrowsWithTheLogarithmOfTheLength) {
    Keystore ks;
    for (int i = 0; i < 100000; ++i) ks.insert(Frame::put(CrennKey(i), CrennValue()), false);
    // About log2(100,000) = 17 levels: a search skips far at the top.
    EXPECT_GE(ks.height(), 14);
    EXPECT_LE(ks.height(), 24);
    EXPECT_EQ(ks.length(), 100000);
    // The even keys go, so half remain: 99999 stays and 99998 does not.
    for (int i = 0; i < 100000; i += 2) ks.insert(Frame::deletion(CrennKey(i)), false);
    EXPECT_EQ(ks.length(), 50000);
    EXPECT_TRUE(ks.containsKey(CrennKey(99999)));
    EXPECT_FALSE(ks.containsKey(CrennKey(99998)));
}

TEST(CrennKeystore, CancelHandsReplacedFramesToLaterBatches) {
    Keystore ks;
    std::vector<BoxEvent> events;
    ChangeNotifier notifier;
    Keystore watched(&notifier);
    // Set before the first frame goes in, so the listener is in place for every change to watched.
    notifier.listener = [&](const BoxEvent& e) { events.push_back(e); };

    FramePtr f0 = Frame::put(CrennKey(1), CrennValue("f0"));
    watched.insert(f0, false);
    ASSERT_TRUE(watched.beginTransaction({Frame::put(CrennKey(1), CrennValue("a"))}));
    ASSERT_TRUE(watched.beginTransaction({Frame::put(CrennKey(1), CrennValue("b"))}));
    watched.cancelTransaction(); // A fails: B keeps key 1 and takes F0 over
    EXPECT_EQ(watched.get(CrennKey(1))->value.as<QString>(), "b");
    watched.cancelTransaction(); // B fails too: F0 is back
    EXPECT_EQ(watched.get(CrennKey(1)), f0);
    // A cancel is reported as a change too, with the restored value.
    EXPECT_EQ(events.back(), (BoxEvent{CrennKey(1), CrennValue("f0")}));

    // A adds key 5 and fails while B (pending) deleted it: key 5 stays absent.
    ASSERT_TRUE(ks.beginTransaction({Frame::put(CrennKey(5), CrennValue(1))}));
    ASSERT_TRUE(ks.beginTransaction({Frame::deletion(CrennKey(5))}));
    ks.cancelTransaction();
    EXPECT_FALSE(ks.containsKey(CrennKey(5)));
    // The put this deletion replaced is already cancelled, so undoing the deletion must not bring
    // key 5 back.
    ks.cancelTransaction();
    EXPECT_FALSE(ks.containsKey(CrennKey(5)));

    EXPECT_TRUE(keysOf(ks).empty());
}

} // namespace

namespace {
TEST(CrennKeystore, CancelOfABatchThatTouchesAKeyTwice) {
    Keystore ks;
    ks.insert(Frame::put(CrennKey(2), CrennValue("old")), false);
    // Undoing must reach past the batch's own frames: key 2 returns to "old" rather than "new",
    // and key 3 vanishes instead of falling back to its first value, 1.
    ASSERT_TRUE(ks.beginTransaction({Frame::put(CrennKey(2), CrennValue("new")), Frame::put(CrennKey(3), CrennValue(1)),
                                     Frame::put(CrennKey(3), CrennValue(2)), Frame::deletion(CrennKey(2))}));
    ks.cancelTransaction();
    EXPECT_EQ(ks.get(CrennKey(2))->value.as<QString>(), "old");
    EXPECT_FALSE(ks.containsKey(CrennKey(3)));
}
} // namespace

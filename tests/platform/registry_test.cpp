#include "platform/navigator.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

namespace {

struct Counters {
    int made = 0;
    int inits = 0;
    int closes = 0;
};

template <int N> class Probe : public Controller {
public:
    explicit Probe(Counters* c, int tag = 0) : c_(c), tag(tag) { ++c_->made; }
    void onInit() override { ++c_->inits; }
    void onClose() override { ++c_->closes; }
    Counters* c_;
    int tag;
};
using A = Probe<1>;
using B = Probe<2>;
using C = Probe<3>;

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override { Registry::instance().reset(); }
    Registry& reg = Registry::instance();
    // The controllers report into these until TearDown deletes them.
    Counters c, ca, cb, cc;
};

TEST_F(RegistryTest, SecondPutKeepsTheFirstAndDropsTheNewOneUnstarted) {
    A* first = reg.put(new A(&c, 1));
    A* again = reg.put(new A(&c, 2));
    EXPECT_EQ(first, again);
    EXPECT_EQ(reg.find<A>()->tag, 1);
    EXPECT_EQ(c.made, 2);
    EXPECT_EQ(c.inits, 1); // the dropped instance never started
}

TEST_F(RegistryTest, LazyControllerIsMadeOnceOnFirstFind) {
    reg.lazyPut<A>([&] { return new A(&c); });
    EXPECT_TRUE(reg.isRegistered<A>());
    EXPECT_FALSE(reg.isCreated<A>());
    EXPECT_EQ(c.made, 0);
    A* a = reg.find<A>();
    EXPECT_EQ(reg.find<A>(), a);
    EXPECT_EQ(c.made, 1);
    EXPECT_EQ(c.inits, 1);
    // A lazy registration of a registered type leaves it in place.
    reg.lazyPut<A>([&] { return new A(&c, 9); });
    EXPECT_EQ(reg.find<A>(), a);
}

TEST_F(RegistryTest, RemoveDeletesButPermanentStaysAndRecreatableComesBack) {
    reg.putPermanent(new A(&c));
    EXPECT_FALSE(reg.remove<A>());
    EXPECT_NE(reg.find<A>(), nullptr);

    reg.lazyPut<B>([&] { return new B(&cb); }, /*recreatable=*/true);
    B* b1 = reg.find<B>();
    ASSERT_TRUE(reg.remove<B>());
    EXPECT_EQ(cb.closes, 1);
    B* b2 = reg.find<B>();
    EXPECT_NE(b2, nullptr);
    EXPECT_EQ(cb.made, 2);
    (void)b1;

    reg.lazyPut<C>([&] { return new C(&cc); });
    reg.find<C>();
    reg.remove<C>();
    EXPECT_FALSE(reg.isRegistered<C>());
    EXPECT_EQ(reg.find<C>(), nullptr);
}

TEST_F(RegistryTest, RouteOwnedControllerDiesWithItsRoutePermanentDoesNot) {
    Navigator navigator;
    navigator.setRoutes({
        {"/home", nullptr, [&] { reg.put(new A(&ca)); }, {}},
        {"/sales", nullptr, [&] {
             reg.put(new B(&cb));
             reg.putPermanent(new C(&cc));
         }, {}},
    });
    navigator.to("/home");
    navigator.to("/sales");
    EXPECT_TRUE(reg.isRegistered<B>());
    navigator.back();
    EXPECT_EQ(navigator.currentRoute(), "/home");
    EXPECT_FALSE(reg.isRegistered<B>());
    EXPECT_EQ(cb.closes, 1);
    EXPECT_TRUE(reg.isRegistered<C>());
    EXPECT_EQ(cc.closes, 0);
    EXPECT_TRUE(reg.isRegistered<A>());

    // A lazy controller belongs to the route current at its first find.
    reg.lazyPut<B>([&] { return new B(&cb); });
    navigator.to("/sales");
    reg.find<B>();
    navigator.offAll("/home");
    EXPECT_FALSE(reg.isRegistered<B>());
    // offAll removed the old "/home" too, so A went with it; the binding of
    // the new "/home" ran first and its put was dropped, as A was still there.
    EXPECT_FALSE(reg.isRegistered<A>());
}

} // namespace

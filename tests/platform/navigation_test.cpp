/*
 * Exercises update tags, route navigation and modal dialogs. Callbacks write into counters or a
 * string list captured by reference, and the tests compare those with what should have run. The
 * dialog test joins navigator and dialog host through the back interceptor.
 */
#include "platform/controller.h"
#include "platform/dialog_host.h"
#include "platform/navigator.h"
#include "platform/registry.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TagController : public Controller {};

TEST(UpdateTags, ReachOnlyTheRegionsListeningToThem) {
    TagController c;
    QObject region;
    int cart = 0, pending = 0, general = 0;
    onUpdate(&c, {"cart-update"}, &region, [&] { ++cart; });
    onUpdate(&c, {"pending-view", "offline-switch"}, &region, [&] { ++pending; });
    onUpdate(&c, {}, &region, [&] { ++general; });
    // Each call raises one counter: the second reaches pending through "offline-switch" alone, and
    // the untagged one reaches only the listener registered without tags.
    c.update({"cart-update"});
    c.update({"offline-switch", "login"});
    c.update();
    EXPECT_EQ(cart, 1);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(general, 1);
}

TEST(NavigatorTest, BindingRunsBeforeTheScreenAndChildRoutesRunOnlyTheirOwn) {
    QStringList order;
    QStackedWidget host;
    Navigator navigator;
    navigator.attach(&host);
    navigator.setRoutes({
        {"/terminal",
         [&](const QVariant&) {
             order << "terminal screen";
             return new QLabel("terminal");
         },
         [&] { order << "terminal binding"; },
         {{"/close-terminal",
           [&](const QVariant& args) {
               order << "close screen " + args.toString();
               return new QLabel("close");
           },
           [&] { order << "close binding"; },
           {}}}},
    });
    EXPECT_TRUE(navigator.to("/terminal"));
    // A child is reached by its parent's path joined to its own, and the parent's binding does not
    // run again.
    EXPECT_TRUE(navigator.to("/terminal/close-terminal", QStringLiteral("x")));
    EXPECT_EQ(order, (QStringList{"terminal binding", "terminal screen", "close binding", "close screen x"}));
    EXPECT_EQ(navigator.currentRoute(), "/terminal/close-terminal");
    EXPECT_EQ(host.currentWidget(), navigator.currentScreen());
    EXPECT_FALSE(navigator.to("/nowhere"));
    EXPECT_EQ(navigator.stack(), (QStringList{"/terminal", "/terminal/close-terminal"}));
    // off() replaces the top entry, so the close route gives way to a second "/terminal".
    navigator.off("/terminal");
    EXPECT_EQ(navigator.stack(), (QStringList{"/terminal", "/terminal"}));
    Registry::instance().reset();
}

TEST(DialogHostTest, BarrierTapClosesOnlyWhenTapOutsideClosesAndBackAlwaysCloses) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    DialogHost host(&window);
    Navigator navigator;
    // This navigator is given no routes; back() closes the dialog purely through this interceptor.
    navigator.setBackInterceptor([&] { return host.closeTop(); });

    auto* content = new QLabel("keep");
    content->resize(200, 100);
    host.open(content, {Qt::AlignCenter, QColor(0, 0, 0, 100), /*tapOutsideCloses=*/false, 0});
    QWidget* barrier = content->parentWidget();
    // Centred in 800 by 600, the 200 by 100 content starts at (300, 250), so (5, 5) hits the
    // barrier.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(host.isOpen());
    navigator.back();
    EXPECT_FALSE(host.isOpen());

    auto* closing = new QLabel("close");
    closing->resize(200, 100);
    host.open(closing, {Qt::AlignCenter, QColor(0, 0, 0, 100), /*tapOutsideCloses=*/true, 0});
    QTest::mouseClick(closing->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(host.isOpen());
}

} // namespace

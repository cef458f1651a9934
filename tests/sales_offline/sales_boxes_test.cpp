// The boxes of offline sales are opened durable wherever they are opened;
// every other box keeps its behaviour.

#include "support/test_support.h"

#include "common/crenn/sales_boxes.h"
#include "crenn/crenn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SalesBoxNames, TheSalesBoxesOpenDurableAndNoOtherBoxDoes) {
    QTemporaryDir salesBoxesHome;
    ASSERT_TRUE(salesBoxesHome.isValid());
    runTask(Crenn().closeAll());
    Crenn().init(salesBoxesHome.path());
    const struct {
        QString name;
        bool durable;
    } cases[] = {
        {SalesBoxes::orders(QStringLiteral("501")), true},
        {SalesBoxes::orderRequests(QStringLiteral("501")), true},
        {SalesBoxes::paymentResults(), true},
        {SalesBoxes::paymentRequests(QStringLiteral("501")), true},
        {SalesBoxes::returns(QStringLiteral("501")), true},
        {SalesBoxes::saleSteps(), true},
        // Names are one whatever their case.
        {QStringLiteral("ORDERINIT502"), true},
        // Other boxes of the till.
        {QStringLiteral("return501"), false},
        {QStringLiteral("sundry_box501"), false},
        {QStringLiteral("product_list"), false},
        {QStringLiteral("terminal-list"), false},
        {QStringLiteral("table_box501"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(SalesBoxes::holdsSales(c.name), c.durable);
        auto box = runTask(SalesBoxes::open(c.name));
        EXPECT_EQ(box->backend().isDurable(), c.durable);
    }
    // A sales box that some code opened without the flag turns durable at the
    // next opening through the names, and stays so.
    auto plain = runTask(Crenn().openBox(SalesBoxes::returns(QStringLiteral("503"))));
    EXPECT_FALSE(plain->backend().isDurable());
    runTask(SalesBoxes::open(SalesBoxes::returns(QStringLiteral("503"))));
    EXPECT_TRUE(runTask(Crenn().openBox(SalesBoxes::returns(QStringLiteral("503"))))->backend().isDurable());
    runTask(Crenn().closeAll());
}

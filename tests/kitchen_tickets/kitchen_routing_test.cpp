// Routing an order's lines to the kitchen printers: one ticket per printer
// (address and port) in order of its first line, the first record's port, type and
// width, lines in order, lines without a listed group on no ticket.
#include "kitchen_tickets/kitchen_fixture.h"

using namespace kitchen_fixture;

namespace {

// Saves a set of printer records, opens an order, runs the routing to its end and compares the
// tickets in the controller's list with the expected ones, position by position. Expected tickets
// are plain texts, so an unset address or type counts as empty. A second test routes twice on one
// controller to show that nothing carries over. Printers and order are shared state and are put in
// place before the routing runs.
struct Ticket {
    QString address, port, type, width;
    QStringList lines;
};

// A line as the cart holds it: its catalogue group, no item details yet.
OrderItems cartHeld(const QString& name, const QString& group) {
    OrderItems l = line(name);
    // An empty group leaves groupId as line() made it, so Water is not given a group with an empty
    // name.
    if (!group.isEmpty()) l.groupId = group;
    return l;
}

TEST_F(KitchenTill, RoutingMakesOneTicketPerPrinterInOrderOfTheFirstLine) {
    struct Case {
        const char* name;
        Json printers;
        QList<OrderItems> lines;
        QList<Ticket> tickets;
    };
    const QList<OrderItems> meal{line("Soup", "G2"), line("Burger", "G1"), line("Water"), line("Fries", "G1"),
                                 line("Salad", "G3")};
    // In the second case only the WMP record lists Soup's G2, so that record opens the ticket and
    // its type and width 240 hold, although the NP record stands earlier in the array. Burger's G1
    // is in both records, yet Burger is expected once.
    const Case cases[] = {
        {"a shared group puts its line on both tickets; a line without a group on none",
         Json::array({printer("10.0.0.1", "NP", "9100", "370", {"G1", "G3"}),
                      printer("10.0.0.2", "SP", "", "240", {"G2", "G3"})}),
         meal,
         {{"10.0.0.2", "", "SP", "240", {"Soup", "Salad"}},
          {"10.0.0.1", "9100", "NP", "370", {"Burger", "Fries", "Salad"}}}},
        {"two records of one printer share a ticket and keep the first record's settings; a line goes on it "
         "once",
         Json::array({printer("10.0.0.5", "NP", "9100", "340", {"G1"}),
                      printer("10.0.0.5", "WMP", "9100", "240", {"G1", "G2"})}),
         meal,
         {{"10.0.0.5", "9100", "WMP", "240", {"Soup", "Burger", "Fries"}}}},
        {"the printers of one print server, on one address and two ports, get a ticket each",
         Json::array({printer("10.0.0.5", "NP", "9100", "370", {"G1"}),
                      printer("10.0.0.5", "NP", "9101", "240", {"G2", "G3"})}),
         meal,
         {{"10.0.0.5", "9101", "NP", "240", {"Soup", "Salad"}}, {"10.0.0.5", "9100", "NP", "370", {"Burger", "Fries"}}}},
        {"a record without categories takes nothing; every type takes part",
         Json::array({printer("Kitchen PDF", "WMP", "", "370", {}, false),
                      printer("10.0.0.7", "BP", "", "370", {"G3"}),
                      printer("10.0.0.8", "IM", "", "240", {"G2"})}),
         meal,
         {{"10.0.0.8", "", "IM", "240", {"Soup"}}, {"10.0.0.7", "", "BP", "370", {"Salad"}}}},
        {"lines added to a saved order, as the cart holds them, go by their own group",
         Json::array({printer("10.0.0.1", "NP", "9100", "370", {"G1"})}),
         {cartHeld("Burger", "G1"), cartHeld("Soup", "G2"), cartHeld("Water", "")},
         {{"10.0.0.1", "9100", "NP", "370", {"Burger"}}}},
        {"no saved printers: no ticket", Json::array(), meal, {}},
        {"no group listed: no ticket",
         Json::array({printer("10.0.0.1", "NP", "9100", "370", {"G9"})}),
         meal,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storePrinters(c.printers);
        useOrder(QStringLiteral("INV-1"), c.lines);
        runTask(sales->categoriseItems(c.lines));
        // A size mismatch ends the test here, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(sales->categoryPrintList.size(), c.tickets.size());
        for (int i = 0; i < c.tickets.size(); ++i) {
            const CategoryPrintModel& got = sales->categoryPrintList[i];
            EXPECT_EQ(got.printerIp.value_or(QString()), c.tickets[i].address);
            EXPECT_EQ(got.printerPort, c.tickets[i].port);
            EXPECT_EQ(got.printerType.value_or(QString()), c.tickets[i].type);
            EXPECT_EQ(got.paperWidth, c.tickets[i].width);
            EXPECT_EQ(names(got.items), c.tickets[i].lines);
            EXPECT_TRUE(got.captureController);
        }
        // The order id is expected even where no ticket was made, as with no saved printers.
        EXPECT_EQ(sales->categoryPrintOrderId, QStringLiteral("INV-1"));
    }
}

// Each routing starts from a fresh list: added lines make tickets of their own.
TEST_F(KitchenTill, EachRoutingReplacesTheList) {
    storePrinters(Json::array({printer("10.0.0.1", "NP", "9100", "370", {"G1"}),
                               printer("10.0.0.2", "NP", "9100", "370", {"G2"})}));
    // The order is opened without lines; what gets routed is the list handed to categoriseItems.
    useOrder(QStringLiteral("INV-1"), {});
    runTask(sales->categoriseItems({line("Burger", "G1"), line("Soup", "G2")}));
    ASSERT_EQ(sales->categoryPrintList.size(), 2);
    runTask(sales->categoriseItems({line("Cola", "G2")}));
    // Cola shares G2 with Soup: a list that was kept would still hold the G1 ticket, and Soup
    // would still be on the other.
    ASSERT_EQ(sales->categoryPrintList.size(), 1);
    EXPECT_EQ(sales->categoryPrintList[0].printerIp, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(names(sales->categoryPrintList[0].items), QStringList{"Cola"});
}

} // namespace

// Pictures of the pending panel, the tables and their dialogs for people to
// look at (build/gallery), for a restaurant and a fuel station, in both languages.

#include "pending_panel/pending_fixture.h"

#include "modules/sales/screens/sub_screens/delivery_typefilter_alert.h"

// Runs the same sequence four times, two merchants by two locales, on the one till the fixture
// sets up, so state left by one round is still there when the next begins. Looks are not asserted:
// the test fails only when a widget is missing, a picture cannot be saved or a wait runs out.
TEST_F(PendingPanelTest, Gallery) {
    for (const char* merchant : {"RESTAURANT", "FUEL"}) {
        for (const char* locale : {"en_EN", "ar_SA"}) {
            useLanguage(locale);
            auth->merchantType = merchant;
            // Gives each round its own file names: "RESTAURANT" with "ar_SA" becomes
            // "_restaurant_ar".
            const QString suffix = QStringLiteral("_%1_%2").arg(QString(merchant).toLower(), QString(locale).left(2));

            useInvoices({invoiceRow("10021", "PFS", 45), invoiceRow("10022", "EFR", 120.75),
                         invoiceRow("10023", "HDL", 33.1), invoiceRow("10024", "DRT", 9.5), invoiceRow("10025", "EFR", 61)});
            // The loaded list and the shown list hold separate copies of the rows, so the tick on
            // 10022 has to be set in both.
            sales->invoices[1].isSelected = true;
            sales->invoicesShown[1].isSelected = true;
            show(new SalesPending());
            saveWindow("pending_invoices" + suffix);
            // The panel has no filter button for FUEL, and tapIn would fail on the missing widget.
            if (QString(merchant) != "FUEL") {
                tapIn("pendingFilter");
                saveWindow("pending_filter" + suffix);
                // Closes dialogs until closeTop reports none left; one still open would cover the
                // next picture.
                while (dialogs->closeTop()) {
                }
            }

            usePending({pendingRow("2001", "PFS"), pendingRow("2002", "EFR", 17.25), pendingRow("2003", "DRT", 4)});
            show(new SalesPending());
            saveWindow("pending_orders" + suffix);

            sales->tableListResponse.data = QList<TableListResponseModel>{};
            for (int i = 1; i <= 6; ++i) {
                TableListResponseModel t;
                t.tableId = i;
                t.tableName = QStringLiteral("T%1").arg(i);
                // Tables 3 and 6 come out occupied and table 2 free with two waiting, so one
                // picture holds the three states.
                t.occupancyFlag = i % 3 == 0 ? "Y" : "N";
                t.queueCount = i == 2 ? 2 : 0;
                sales->tableListResponse.data->append(t);
            }
            show(new TableListComponent());
            saveWindow("pending_tables" + suffix);

            // Table 2 of the demo branch: occupied with its queue.
            TableListResponseModel two;
            two.tableId = 2;
            two.tableName = QStringLiteral("T2");
            two.occupancyFlag = QStringLiteral("Y");
            two.queueCount = 2;
            sales->queueTable.tableId = 2;
            runTask(sales->fetchPendingOrderFromTable(two));
            ASSERT_TRUE(waitUntil([&] { return sales->tableOrders.size() == 2 && !sales->isLoading; }));
            OrderInitResponseModel order;
            order.orderId = QStringLiteral("ORD-1");
            order.displayOrderId = QStringLiteral("3001");
            order.deliveryType = QStringLiteral("EFR");
            order.modDate = QStringLiteral("2024-05-12 13:04:05");
            order.totalPayableAmt = 21.5;
            QList<OrderItems> lines;
            for (const char* n : {"Shawarma", "Falafel", "Tea"}) {
                OrderItems l;
                l.itemName = QString::fromLatin1(n);
                l.itemPrice = QStringLiteral("7.5");
                lines << l;
            }
            order.orderItemList = lines;
            // Put in front of the two queue entries just fetched, so the picture shows an order
            // card together with waiting customers.
            sales->tableOrders.prepend(order);
            show(new SalesPending());
            saveWindow("pending_table_orders" + suffix);
            tapIn("reserveTableLink");
            saveWindow("pending_reserve_dialog" + suffix);
            while (dialogs->closeTop()) {
            }
            tapWidget(in("queueCard_1")->findChild<QWidget*>("queueClearUser"));
            saveWindow("pending_clear_queue" + suffix);
            while (dialogs->closeTop()) {
            }
            // A reply still under way could otherwise land after the next round has changed
            // merchant and language.
            ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        }
    }
}

// The tables grid, a table's orders and waiting queue, the reserve-table
// dialog and the queue-entry confirmation, against the backend double.

#include "common/components/app_icons.h"
#include "pending_panel/pending_fixture.h"

#include "common/components/common_input_field.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "modules/sales/components/clear_queue_confirm.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "modules/sales/screens/sub_screens/save_order_button.h"
#include "vat_on_top_goods.h"

#include <QLineEdit>

namespace {

// These must equal the paths the till requests: a wrong one would leave the checks for absent
// requests passing without proving anything.
const char* kQueueAdd = "api/auth/erp/counter/table/queue/add";
const char* kQueueDelete = "api/auth/erp/counter/table/queue/delete";
const char* kTableOrders = "api/auth/erp/counter/order/pending-table-orders";

TableListResponseModel table(int id, const char* occupancy, int queue) {
    TableListResponseModel t;
    t.tableId = id;
    t.tableName = QStringLiteral("T%1").arg(id);
    t.occupancyFlag = QString::fromLatin1(occupancy);
    t.queueCount = queue;
    return t;
}

// Both names get the same text, so a card reads the same whichever language it picks its name by.
OrderItems line(const QString& name, const QString& price) {
    OrderItems l;
    l.itemName = name;
    l.itemNamewithtAR = name;
    l.itemPrice = price;
    return l;
}

} // namespace

// The colour and the outcome of a tap are checked apart, because they do not follow the same rule.
// For a restaurant both depend on the table being occupied or having a queue, while a fuel machine
// is not red in either case and still opens its orders when somebody is waiting.
TEST_F(PendingPanelTest, TablesAreRedWhenTakenButFuelMachinesNeverAndTapsFollowTheTakenRule) {
    struct Case {
        const char* merchant;
        const char* occupancy;
        int queue;
        bool reservationMode;
        bool red;
        const char* outcome; // "attach", "orders", "refused"
    };
    // Reservation mode changes only what a tap does: the occupied restaurant table stays red but
    // refuses, and the free one is attached as usual. An occupied fuel machine without a queue is
    // attached like a free one.
    const QList<Case> cases = {
        {"RESTAURANT", "N", 0, false, false, "attach"},
        {"RESTAURANT", "Y", 0, false, true, "orders"},
        {"RESTAURANT", "N", 2, false, true, "orders"},
        {"RESTAURANT", "Y", 0, true, true, "refused"},
        {"RESTAURANT", "N", 0, true, false, "attach"},
        {"SERVICE", "Y", 0, false, true, "orders"},
        {"FUEL", "Y", 0, false, false, "attach"},
        {"FUEL", "N", 1, false, false, "orders"},
    };
    for (const Case& c : cases) {
        for (const char* locale : {"en_EN", "ar_SA"}) {
            SCOPED_TRACE(std::string(c.merchant) + " " + c.occupancy + " queue " + std::to_string(c.queue) +
                         (c.reservationMode ? " reservation " : " ") + locale);
            useLanguage(locale);
            auth->merchantType = c.merchant;
            common->isReservationOrder = c.reservationMode;
            sales->tableOrdersMode = false;
            // Starts on, so that the check after the tap shows the tap switching it off, whatever
            // the outcome.
            sales->invoiceListMode = true;
            // A blank request per round; otherwise a table id attached in an earlier round could
            // satisfy the check, or spoil the refused case.
            sales->orderRequest = OrderInitRequestModel();
            sales->tableListResponse.isLoading = false;
            // A free table stands first, so the table under test is the second card. Card names
            // count from 0 by position and not by table id: tableCard_1 is table 2.
            sales->tableListResponse.data = QList<TableListResponseModel>{table(1, "N", 0), table(2, c.occupancy, c.queue)};
            widgets->okToasts.clear();
            backend->clearLog();
            show(new TableListComponent());
            QWidget* card = in("tableCard_1");
            ASSERT_TRUE(card);
            EXPECT_EQ(card->property("red").toBool(), c.red);
            EXPECT_EQ(textsOf("tableName"), QStringList({"T1", "T2"}));
            // A restaurant's table is a picture in its own colours; fuel and
            // service draw their glyphs.
            auto* icon = card->findChild<QLabel*>(QStringLiteral("tableIcon"));
            ASSERT_TRUE(icon);
            EXPECT_FALSE(icon->pixmap().isNull());
            // The cast gives null for a plain QLabel, which is what a restaurant's picture is, and
            // non-null for a drawn glyph.
            EXPECT_EQ(qobject_cast<IconView*>(icon) == nullptr, QString::fromLatin1(c.merchant) == "RESTAURANT");
            EXPECT_EQ(icon->size(), QString::fromLatin1(c.merchant) == "RESTAURANT" ? QSize(50, 50) : QSize(40, 40));
            tapWidget(card);
            EXPECT_FALSE(sales->invoiceListMode);
            const QString outcome = c.outcome;
            if (outcome == "attach") {
                // The order request keeps the table id as text, although the table list holds it
                // as a number.
                EXPECT_EQ(sales->orderRequest.tableId, "2");
                EXPECT_EQ(sales->orderRequest.tableName, "T2");
                ASSERT_TRUE(sales->orderRequest.reservationTables);
                // value(0) yields a blank entry for an empty list, so a missing reservation table
                // fails the comparison instead of crashing.
                EXPECT_EQ(sales->orderRequest.reservationTables->value(0).tableId, "2");
            } else if (outcome == "orders") {
                ASSERT_TRUE(waitUntil([&] { return !backend->requestsTo(kTableOrders).isEmpty(); }));
                EXPECT_TRUE(sales->tableOrdersMode);
                EXPECT_EQ(sales->queueTable.tableId, 2);
                EXPECT_EQ(sales->selectedTable->tableName, "T2");
            } else {
                EXPECT_EQ(widgets->failedToasts(), QStringList({trKey("error_label") + " / " + trKey("table_already_reserved")}));
                // A refusal must leave no trace: no table on the order and no request for its
                // orders.
                EXPECT_FALSE(sales->orderRequest.tableId);
                EXPECT_TRUE(backend->requestsTo(kTableOrders).isEmpty());
            }
            // Replies to this tap must be in before the next round resets the same state.
            ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        }
    }
    common->isReservationOrder = false;
}

// Each case builds one order by hand and shows it as the only card, so firstText reads that card
// without needing an index.
TEST_F(PendingPanelTest, OrderCardsShowTwoLinesTheRestCountedTheTypeTagAndTheTimes) {
    struct Case {
        int lines;
        const char* type;
        QString company;
        QString more;  // "" : none
        QString tag;
    };
    // A delivery company replaces the type name in the tag. Its first letter is raised and the
    // name is cut after 15 letters with two dots: the 16 letters up to "p" lose the last one, and
    // "quick" stays whole.
    const QList<Case> cases = {
        {3, "EFR", {}, "+ 1 More Pending Orders", "Eat In"},
        {2, "PFS", {}, "", "Take Out"},
        {1, "HDL", "abcdefghijklmnop", "", "Abcdefghijklmno.."},
        {1, "HDL", "quick", "", "Quick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + c.type);
        OrderInitResponseModel order;
        order.orderId = QStringLiteral("ORD-1");
        order.displayOrderId = QStringLiteral("77");
        order.deliveryType = QString::fromLatin1(c.type);
        // One stamp feeds two texts: the time as it stands, and the date by the merchant's
        // "dd/MM/yyyy" pattern as 12/05/2024.
        order.modDate = QStringLiteral("2024-05-12 13:04:05");
        order.totalPayableAmt = 21.5;
        QList<OrderItems> lines;
        for (int i = 0; i < c.lines; ++i) lines << line(QStringLiteral("Item %1").arg(i + 1), "2.5");
        order.orderItemList = lines;
        if (!c.company.isEmpty()) {
            DeliveryCompanyDetails company;
            company.displayName = c.company;
            company.displayNameAr = c.company;
            order.deliveryCompanyDetails = company;
        }
        sales->tableOrdersMode = true;
        sales->showPendingList = false;
        sales->invoiceListMode = false;
        sales->tableOrders = {order};
        show(new SalesPending());
        // The number in brackets counts all lines of the order, also those the card does not list.
        EXPECT_EQ(firstText("orderBandNo"), QStringLiteral("77 (%1)").arg(c.lines));
        // At most two lines are listed. With three lines the third appears only as "+ 1 More
        // Pending Orders", and with two nothing is added.
        EXPECT_EQ(host->findChildren<QLabel*>("pendingItemName").size(), std::min(c.lines, 2));
        EXPECT_EQ(firstText("orderMore"), c.more);
        EXPECT_EQ(firstText("orderTag"), c.tag);
        EXPECT_EQ(firstText("orderTime"), "13:04:05");
        EXPECT_EQ(firstText("orderDate"), "12/05/2024");
        EXPECT_EQ(firstText("orderAmount"), "21.50");
    }
}

// Follows one table through its queue: two customers, a third added through the dialog, then the
// first one cleared. The steps build on each other, so the counts 2, 3 and 2 hold only in this
// order.
TEST_F(PendingPanelTest, AnOccupiedTablesQueueTakesACheckedCustomerAndClearsOneWithExactBodies) {
    // Table 2 of the demo branch is occupied with two customers waiting.
    sales->tableListResponse.data = QList<TableListResponseModel>{table(2, "Y", 2)};
    show(new TableListComponent());
    tapIn("tableCard_0");
    // The waiting customers arrive as entries of tableOrders, so its size counts them; the loading
    // flag is awaited as well, so that the panel is built from settled state.
    ASSERT_TRUE(waitUntil([&] { return sales->tableOrders.size() == 2 && !sales->isLoading; }));
    show(new SalesPending());
    EXPECT_EQ(textsOf("queueName"), QStringList({"Fahad", QString::fromUtf8("سارة")}));
    EXPECT_EQ(textsOf("queueSerial"), QStringList({"1", "2"}));
    EXPECT_EQ(textsOf("queueMobile").value(0), "966501234567");

    // The reserve-table dialog: each fault is a toast and nothing is sent.
    tapIn("reserveTableLink");
    ASSERT_TRUE(find("reserveTableDialog"));
    EXPECT_EQ(shownTexts().value(0), "T2");
    auto* name = find<InputText>("queueNameField");
    auto* mobile = find<InputText>("queueMobileField");
    ASSERT_TRUE(name && mobile);
    // Keeps what is typed apart from what the field then holds, since the mobile field drops some
    // characters.
    struct Entry {
        QString name;
        QString mobile;
        QString typed;     // what the field holds after typing
        const char* fault; // "" : accepted
    };
    // Every entry breaks one rule and leaves the other field acceptable, so the toast can name
    // only that fault. A lone space typed as the number is dropped and leaves it missing, while
    // "12ab345" becomes 12345, which is present but not valid.
    const QList<Entry> refused = {
        {"  ", "0501234567", "0501234567", "name_missing_label"},
        {QString::fromUtf8("نورة"), " ", "", "phone_missing_label"},
        {"Ali", "123456", "123456", "mobile_number_valid_label"},
        {"Ali", "12ab345", "12345", "mobile_number_valid_label"},
    };
    backend->clearLog();
    for (const Entry& e : refused) {
        SCOPED_TRACE(e.mobile.toStdString());
        // The dialog stays open between entries, so both fields are emptied first; typing would
        // otherwise add to the previous text.
        name->setText(QString());
        mobile->setText(QString());
        typeInto(name->lineEdit(), e.name);
        typeInto(mobile->lineEdit(), e.mobile);
        EXPECT_EQ(mobile->text(), e.typed);
        // Removes the toast of the previous entry, so the list below must hold exactly one.
        widgets->okToasts.clear();
        tap("queueSave");
        EXPECT_EQ(widgets->failedToasts(), QStringList({trKey("error_label") + " / " + trKey(e.fault)}));
        // After a fault the dialog is still there for the cashier to correct the entry.
        EXPECT_TRUE(find("reserveTableDialog"));
    }
    // The log was cleared before the loop, so this covers all four refused entries at once.
    EXPECT_TRUE(backend->requestsTo(kQueueAdd).isEmpty());
    // The Saudi international form is accepted; an Arabic name too.
    name->setText(QString());
    mobile->setText(QString());
    typeInto(name->lineEdit(), QString::fromUtf8("نورة"));
    // The plus sign is typed too, but the body below carries the number as 966512345678.
    typeInto(mobile->lineEdit(), "+966512345678");
    tap("queueSave");
    EXPECT_FALSE(dialogs->topContent());
    ASSERT_TRUE(waitUntil([&] { return sales->tableOrders.size() == 3 && !sales->isLoading; }));
    ASSERT_EQ(backend->requestsTo(kQueueAdd).size(), 1);
    // A new customer goes out with a null queueNo. The whole body is compared, so an extra or
    // missing field fails too.
    EXPECT_EQ(backend->requestsTo(kQueueAdd).first().json(),
              BJson::parse(R"({"companyCode":"C101","branchCode":"B01","mobileNo":"966512345678",)"
                           R"("custName":"نورة","tableId":2,"queueNo":null})"));
    EXPECT_EQ(textsOf("queueName").value(2), QString::fromUtf8("نورة"));

    // Clearing the first customer of an occupied table: only "Clear User" is offered.
    QWidget* card = in("queueCard_0");
    ASSERT_TRUE(card);
    tapWidget(card->findChild<QWidget*>("queueClearUser"));
    ASSERT_TRUE(find("clearUserButton"));
    // With the table still occupied there is no seat to give, so the choice that also starts an
    // order must be absent.
    EXPECT_FALSE(find("clearUserAndOrderButton"));
    backend->clearLog();
    tap("clearUserButton");
    ASSERT_TRUE(waitUntil([&] { return sales->tableOrders.size() == 2 && !sales->isLoading; }));
    ASSERT_EQ(backend->requestsTo(kQueueDelete).size(), 1);
    // The customer to clear is named by table and queue number alone; name and mobile go out as
    // null.
    EXPECT_EQ(backend->requestsTo(kQueueDelete).first().json(),
              BJson::parse(R"({"companyCode":"C101","branchCode":"B01","mobileNo":null,"custName":null,"tableId":2,"queueNo":1})"));
    // The customer who was second now heads the list.
    EXPECT_EQ(textsOf("queueName").value(0), QString::fromUtf8("سارة"));
}

// The counterpart of the occupied table: with the table free, the first in the queue may be
// cleared and given an order in one step, and the header offers no reservation. Success is read
// from the order state in sales, which must end as an eat-in order on table 2 with the order panel
// open.
TEST_F(PendingPanelTest, TheFirstCustomerOfAFreeTableCanBeSeatedAndTheHeaderHasNoReserveLink) {
    // Copied before the first round and put back at the start of each, so that both languages
    // begin with the same customers waiting.
    const BJson queue = backend->state()["sales_masters"]["tableQueue"];
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        backend->state()["sales_masters"]["tableQueue"] = queue;
        // A free table with a queue: the queue is the demo one of table 2, shown as free here.
        sales->tableListResponse.data = QList<TableListResponseModel>{table(2, "N", 2)};
        show(new TableListComponent());
        tapIn("tableCard_0");
        ASSERT_TRUE(waitUntil([&] { return sales->tableOrders.size() >= 1 && !sales->isLoading; }));
        show(new SalesPending());
        EXPECT_FALSE(in("reserveTableLink"));
        tapWidget(in("queueCard_0")->findChild<QWidget*>("queueClearUser"));
        ASSERT_TRUE(find("clearUserAndOrderButton"));
        tapWidget(in("queueCard_0"));
        // The tap just before aimed at the queue card while the dialog was open, and the dialog
        // must survive it.
        EXPECT_TRUE(dialogs->topContent());
        tap("clearUserAndOrderButton");
        ASSERT_TRUE(waitUntil([&] { return sales->selectedOrderType == QStringLiteral("eat_in_label"); }));
        EXPECT_EQ(sales->orderRequest.tableId, "2");
        EXPECT_TRUE(sales->showOrderPanel);
        // The seating may still have requests under way when the order type has changed, and the
        // next round rewrites the backend's queue.
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    }
}

// The fields are filled with values the dialog accepts, so the request really goes out and the
// fault comes from the backend.
TEST_F(PendingPanelTest, ARefusedQueueAdditionSaysWhyAndAddsNoCard) {
    // Replaces the double's own answer for this path with a failure whose text must reach the
    // cashier unchanged, after the usual error title.
    backend->route("POST", kQueueAdd, [](const TestBackend::Request&) {
        return TestBackend::Reply::fail(QStringLiteral("The queue of this table is full"));
    });
    sales->tableListResponse.data = QList<TableListResponseModel>{table(2, "Y", 2)};
    show(new TableListComponent());
    tapIn("tableCard_0");
    ASSERT_TRUE(waitUntil([&] { return sales->tableOrders.size() == 2 && !sales->isLoading; }));
    show(new SalesPending());
    tapIn("reserveTableLink");
    typeInto(find<InputText>("queueNameField")->lineEdit(), "Ali");
    typeInto(find<InputText>("queueMobileField")->lineEdit(), "0551234567");
    // Leaves only toasts raised by the save, so the wait below cannot end on an older one.
    widgets->okToasts.clear();
    tap("queueSave");
    ASSERT_TRUE(waitUntil([&] { return !widgets->failedToasts().isEmpty(); }));
    EXPECT_EQ(widgets->failedToasts(), QStringList({trKey("error_label") + " / The queue of this table is full"}));
    // Neither the list in sales nor the cards on the panel may have gained the refused customer.
    EXPECT_EQ(sales->tableOrders.size(), 2);
    EXPECT_EQ(textsOf("queueName").size(), 2);
}

// The tick of the order the cashier opened sits in the band's corner: the
// order number starts clear of it, in either reading direction.
TEST_F(PendingPanelTest, TheTickOfTheOpenedTableOrderLeavesItsNumberReadable) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        // A single ticked order with one line, so the band must read "1004 (1)" and only one tick
        // can be found.
        OrderInitResponseModel order;
        order.orderId = QStringLiteral("ORD-1");
        order.displayOrderId = QStringLiteral("1004");
        order.deliveryType = QStringLiteral("EFR");
        order.orderItemList = QList<OrderItems>{line(QStringLiteral("Item 1"), "2.5")};
        order.isSelected = true;
        sales->tableOrdersMode = true;
        sales->showPendingList = false;
        sales->invoiceListMode = false;
        sales->tableOrders = {order};
        show(new SalesPending());
        auto* number = host->findChild<TextView*>(QStringLiteral("orderBandNo"));
        auto* tick = host->findChild<QWidget*>(QStringLiteral("cardTick"));
        ASSERT_TRUE(number && tick);
        ASSERT_EQ(number->text(), QStringLiteral("1004 (1)"));
        QWidget* band = tick->parentWidget();
        // Both rectangles have to be in the band's coordinates to be compared; the tick's geometry
        // already is, as the band is its parent.
        const QRect box(number->mapTo(band, QPoint(0, 0)), number->size());
        // The label can be wider than its text. Only the drawn part counts, as the tick may well
        // lie over the empty rest of the label.
        const int width = number->fontMetrics().horizontalAdvance(number->text());
        // Right-to-left text ends at the right edge of the box. QRect's right() is left + width -
        // 1, hence the + 1: a box from 0 to 99 with text 40 wide is drawn from 60 to 99.
        const QRect drawn = number->layoutDirection() == Qt::RightToLeft
                                ? QRect(box.right() - width + 1, box.top(), width, box.height())
                                : QRect(box.left(), box.top(), width, box.height());
        EXPECT_FALSE(tick->geometry().intersects(drawn))
            << "tick " << tick->geometry().x() << "+" << tick->geometry().width() << ", number " << drawn.x() << "+"
            << drawn.width();
    }
}

// A table's order card previews its lines with what each comes to, the figure
// the cart and the printed receipt give the line: two plates with an add-on
// (prices holding their VAT) and two boxes priced before their VAT, saved at
// the table and read back as the tables view loads the table's orders.
TEST_F(PendingPanelTest, ATableOrderCardShowsEachLinesAmountAsTheReceiptPrintsIt) {
    // Has to come before the products are fetched, so that the catalogue already contains the
    // goods this test adds.
    ASSERT_TRUE(vat_on_top_goods::serve(*backend, QStringLiteral(TEST_BACKEND_DATA_DIR)));
    bindNotesToCartDialog(sales);
    // The order is saved through the real button, which works under this permission.
    auth->permissionCodes = {SaveOrderButton::kSavePermission};
    runTask(sales->fetchBillSundryList());
    ProductRequestModal request = catalogueRequest();
    request.selType = QStringLiteral("NRM");
    runTask(sales->fetchProducts(request));
    // Finds a catalogue entry by item and unit together, skipping entries without a selected unit.
    // If none matches it records a failure and returns a blank entry, because a fatal assertion
    // cannot be used in a function that returns a value.
    auto entry = [&](const char* itemId, const char* unitId) {
        for (const StoreItemsModel& e : sales->restaurantItems)
            if (e.itemId == QString::fromLatin1(itemId) && e.selectedUnit &&
                e.selectedUnit->selectedUnitDetails->unitId == QString::fromLatin1(unitId))
                return e;
        ADD_FAILURE() << "no entry " << itemId << "/" << unitId;
        return StoreItemsModel();
    };

    // Eat-in at table 1: the plate of 28.00 with its add-on picked in the
    // dialog, made two on the number pad; the box of 10.00 + 15 % tapped twice.
    sales->clearItemsFromCart(QString(), QStringLiteral("1"), QStringLiteral("T1"), QStringLiteral("T1"));
    sales->selectedOrderType = QStringLiteral("eat_in_label");
    // Adding the plate opens the add-on dialog, and the line enters the cart only after its button
    // is tapped.
    runTask(sales->addItemsTocart(entry("1001", "U1")));
    ASSERT_TRUE(topDialog<NotesAlertToCart>());
    ASSERT_TRUE(find("addonRow_0"));
    tapWidget(find("addonRow_0"));
    tap("addToCartButton");
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1 && !dialogs->isOpen(); }));
    sales->numberPadQuantity = QStringLiteral("2");
    // Applies the quantity typed on the number pad to the cart line at index 0, the plate.
    ASSERT_TRUE(sales->calcualteFromNumberPad(0));
    StoreItemsModel box = entry("3010", "U32");
    box.notes.reset();
    runTask(sales->addItemsTocart(box));
    runTask(sales->addItemsTocart(box));
    // Two taps on the same box must join into one line with a count of 2, giving two lines in the
    // cart and not three.
    ASSERT_EQ(sales->cartItems.size(), 2);
    ASSERT_EQ(sales->cartItems[1].purchaseCount, "2");
    auto* save = show(new SaveOrderButton(sales));
    tapWidget(save->findChild<QWidget*>("saveOrderButton"));
    // All three are needed: the status marks the order as saved, and the other two make sure that
    // no reply is still to change it.
    ASSERT_TRUE(waitUntil([&] {
        return sales->orderRequest.orderStatus == QStringLiteral("SAVEORDER") && !sales->isLoading &&
               DioServices::transfersInFlight() == 0;
    })) << widgets->failedToasts().join("; ").toStdString();

    // The table, now taken, opens its orders; the cashier opens the order.
    sales->tableListResponse.isLoading = false;
    sales->tableListResponse.data = QList<TableListResponseModel>{table(1, "Y", 0)};
    show(new TableListComponent());
    tapIn("tableCard_0");
    ASSERT_TRUE(waitUntil([&] { return !sales->tableOrders.isEmpty() && !sales->isLoading; }));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    const OrderInitResponseModel saved = sales->tableOrders.first();
    // The order is opened to obtain its full lines as the till reads them back, which the receipt
    // code is then given.
    runTask(sales->pendingItemClick(saved.orderId.value_or(QString()), false, QStringLiteral("EFR")));
    ASSERT_TRUE(sales->orderResponse.data);
    const QList<OrderItems> opened = sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>());
    ASSERT_EQ(opened.size(), 2);
    // What the printed receipt gives each line (its amount, the last cell).
    QStringList printed;
    for (const OrderItems& line : opened) {
        // The receipt rows are built for one line at a time, so the first row belongs to that line
        // and its last cell is the amount.
        const ReceiptStrip rows = itemsDetailSectionRows(QStringLiteral("BT"), 370, {line});
        ASSERT_FALSE(rows.rows.isEmpty());
        printed << rows.rows.first().cells.last().lines.value(0).text;
    }
    // Two plates at 28.00, VAT included, make 56.00. A box at 10.00 plus 15 % is 11.50, and two
    // make 23.00; leaving out the VAT would give 20.00.
    EXPECT_EQ(printed, QStringList({"56.00", "23.00"}));

    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        show(new SalesPending());
        EXPECT_EQ(textsOf("orderBandNo").value(0), saved.displayOrderId.value_or(QString()) + " (2)");
        QStringList shown;
        for (QLabel* amount : host->findChildren<QLabel*>(QStringLiteral("pendingItemPrice"))) shown << amount->text();
        // Compared with the receipt's own strings, so a difference in value, rounding, decimals or
        // line order fails in either language.
        EXPECT_EQ(shown, printed);
    }
}

// The live orders board and its order card as the cashier sees them, against
// the backend double's demo day: the cells of each tab, a tap that opens an
// order on the card, the next-status and print buttons, the search, the
// refresh and the reservation day, in Arabic and English; and the gallery
// pictures of the board with its card (build/gallery).

#include "support/fault_proxy.h"
#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/components/app_fonts.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/month_calendar_view.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/screens/empty_screen.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "modules/live_order/screens/live_order.h"
#include "modules/live_order/screens/live_order_home.h"
#include "modules/live_order/screens/live_order_right_card_view.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "modules/printer/dispatch/print_job.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "utils/detached_task.h"
#include "utils/languages/app_locale.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <qcorotimer.h>

namespace {

// The sales engine whose receipt capture ends at once with small pictures,
// so the card's print button becomes usable without laying strips out.
class BoardScreenSales : public SalesController {
public:
    // Counts the captures asked for a live order, so a test can tell that one tap led to one
    // capture.
    int liveCaptures = 0;
    QCoro::Task<> getpaperWidth() override { co_return; }
    QCoro::Task<> generateTitleSectionImage() override {
        finalTitleImage = boardPicture(Qt::red);
        draftTitleImage = boardPicture(Qt::green);
        co_return;
    }
    // The pictures are set first, then the pending flag is cleared, then the card is told. In
    // another order the card could offer its print button with no strips to print, or stay without
    // the button because it was redrawn while the flag was still set.
    QCoro::Task<> gernerateImageFromReceipt(bool isLiveOrder) override {
        if (isLiveOrder) ++liveCaptures;
        orderDetailsImage = boardPicture(Qt::blue);
        amountImage = boardPicture(Qt::gray);
        paymentImage = boardPicture(Qt::yellow);
        receiptCapturePending = false;
        update({QStringLiteral("cart-update")});
        co_return;
    }
    QCoro::Task<> generatecategory() override { co_return; }
    static QImage boardPicture(Qt::GlobalColor color) {
        // A new QImage of a given size holds undefined pixels until it is filled.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
};

// The print dispatch held until the test lets the print end.
class HeldPrintCommon : public CommonController {
public:
    // One entry for each print asked for, added before the wait, so a test can count taps that got
    // through while the first print is still held.
    QList<PrintImageJob> jobs;
    bool released = false;
    // The job is taken by value, so it stays valid across the waits. The coroutine looks at the
    // released flag every 5 ms and ends once it is set.
    QCoro::Task<> printImage(PrintImageJob job) override {
        jobs << job;
        while (!released) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // The flag is cleared before the update, so that a card redrawn by it finds the print
        // ended and shows its button again.
        isPrinting = false;
        update({QStringLiteral("print-load")});
    }
};

// The backend's demo data, the board's idea of today and the date dialog all work from this one
// day.
const QString kBoardDay = QStringLiteral("2026-03-04");

class LiveBoardScreenTest : public SalesTillTest<BoardScreenSales> {
protected:
    // Keeps the derived pointer, through which tests reach the recorded jobs and the released
    // flag; the fixture works with the same object as its CommonController.
    CommonController* makeCommonController() override {
        printer = new HeldPrintCommon();
        return printer;
    }
    void SetUp() override {
        SalesTillTest::SetUp();
        // A fatal failure in the base leaves that function only, so it is checked here before the
        // code below uses objects that may not have been made.
        if (HasFatalFailure()) return;
        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        setScreen(QSize(1366, 768));
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        widgets = std::make_unique<WidgetFeedback>(&window, toasts, dialogs);
        Feedback::setInstance(widgets.get());
        common->isMobile = false;
        // The backend's day and the board's today are set to the same date. If they differed, the
        // board would ask for a day the demo orders are not on.
        backend->state()["live_orders"]["day"] = kBoardDay.toStdString();
        backend->state()["live_orders"]["stepClock"] = "12:34:56";
        board = new LiveOrderController();
        // The board takes its day from this replaceable function, so the results do not depend on
        // the date the tests run.
        board->today = [] { return QDate::fromString(kBoardDay, Qt::ISODate); };
        // put() returns the object that is registered. The comparison makes sure the widgets will
        // find this board and not another one.
        ASSERT_EQ(Registry::instance().put<LiveOrderController>(board), board);
        // On the card, 734 goes with the accept and 735 with the step after it. Tests replace this
        // list to take a button away.
        auth->permissionCodes = {734, 735, 736};
        useLanguage("en_EN");
    }
    void TearDown() override {
        // A print still held would go on polling, so it is let go before anything it uses is torn
        // down.
        printer->released = true;
        while (dialogs && dialogs->closeTop()) {
        }
        // The widgets go before the base tears down the controllers they show. The pointer is
        // cleared because cells() and openBoard() look at it.
        delete host;
        host = nullptr;
        // Runs what the deletion left in the event queue while the board and the other controllers
        // still exist.
        flush();
        ViewMetrics::setWindowSizeOverride(QSize());
        // Locale, translator and layout direction belong to the whole process, so they would carry
        // over into the next test.
        useLanguage("ar_SA");
        SalesTillTest::TearDown();
    }

    // The window and the metrics get the same size, so the sizes computed from the screen agree
    // with the room the widgets really have.
    void setScreen(QSize size) {
        window.resize(size);
        window.show();
        ViewMetrics::setWindowSizeOverride(size);
    }
    // Three places hold the language: the app locale, the translator and Qt's layout direction.
    // Changing them does not redraw an open board by itself; tests open the board again or send it
    // an update afterwards.
    static void useLanguage(const QString& locale) {
        setAppLocale(locale);
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    }
    // Objects given to deleteLater() can outlive a plain processEvents(), so their delete events
    // are sent by hand. The second pass handles what those deletions posted. Without this,
    // findChildren could still return widgets that were already replaced.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The board beside its card, as the desktop board page places them,
    // after the board's start has loaded the day.
    // Without waitForStart the board is shown while its start still runs.
    void openBoard(const QString& tab = QStringLiteral("all_label"), bool waitForStart = true) {
        // Set before the start runs, so that the first listing is made for this tab.
        board->selectedStatusTab = tab;
        if (waitForStart) runTask(board->initLiveOrder());
        else runDetached(board->initLiveOrder(), QStringLiteral("the board's start"));
        // Deleting the host takes the old screen and card with it. A test can therefore call
        // openBoard again after changing the language or the size and get widgets built for it;
        // pointers to earlier cells are dead by then.
        delete host;
        host = new QWidget(&window);
        auto* row = new QHBoxLayout(host);
        row->setContentsMargins(0, 0, 0, 0);
        screen = new LiveOrderScreen(host);
        // The board keeps its own width at the top, and the card, with stretch 1, takes what is
        // left of the row.
        row->addWidget(screen, 0, Qt::AlignTop);
        card = new LiveOrderRightView(host);
        row->addWidget(card, 1);
        host->resize(window.size());
        // The window is already visible, and a child added to a visible parent stays hidden until
        // it is shown.
        host->show();
        flush();
    }
    // Lists a status tab as the board's tabs do.
    void listTab(const QString& tab) {
        // The card is emptied and the tab set before the listing, which reads the selected tab.
        board->clearItemsFromCart();
        board->selectedStatusTab = tab;
        board->showPendingOrderItems();
        flush();
    }

    // Shown cells in grid order. The pointers hold until the board is next rebuilt, which is why
    // tests fetch a cell again after a step or a scroll.
    QList<BoxView*> cells() {
        flush();
        QList<BoxView*> out;
        if (!host) return out;
        // Cells can exist without being shown, so hidden ones are left out. Visibility is asked
        // relative to the host and does not depend on the window being on a screen.
        for (BoxView* cell : host->findChildren<BoxView*>(QStringLiteral("liveOrderCell")))
            if (cell->isVisibleTo(host)) out << cell;
        // findChildren follows the object tree, not the grid, so the cells are sorted by the index
        // each one carries.
        std::sort(out.begin(), out.end(),
                  [](BoxView* a, BoxView* b) { return a->property("index").toInt() < b->property("index").toInt(); });
        return out;
    }
    static QString textOf(QWidget* in, const char* name) {
        TextView* text = in ? in->findChild<TextView*>(QLatin1String(name)) : nullptr;
        return text ? text->text() : QStringLiteral("<none>");
    }
    // The order numbers of the shown cells, in grid order.
    QStringList cellNumbers() {
        QStringList out;
        for (BoxView* cell : cells()) out << textOf(cell, "liveCellNumber");
        return out;
    }
    BoxView* cellOf(const QString& number) {
        for (BoxView* cell : cells())
            if (textOf(cell, "liveCellNumber") == number) return cell;
        return nullptr;
    }
    // A missing cell or header gives an invalid colour, which matches none of the expected ones,
    // so the comparison fails instead of crashing.
    QColor headerOf(const QString& number) {
        BoxView* cell = cellOf(number);
        BoxView* header = cell ? cell->findChild<BoxView*>(QStringLiteral("liveCellHeader")) : nullptr;
        return header ? header->fill() : QColor();
    }
    // A tap on the order's cell; waits until its details have loaded.
    void tapCell(const QString& number) {
        // The ASSERTs leave this helper alone: the calling test goes on after a failure here.
        BoxView* cell = cellOf(number);
        ASSERT_TRUE(cell) << "no cell " << number.toStdString();
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        // Loading also ends when the details do not come, so the wait serves the failing orders
        // too. A test that holds the details back must click for itself, as this would wait for
        // the answer.
        ASSERT_TRUE(waitUntil([&] { return !board->orderInitResponse.isLoading; }));
        flush();
    }
    // Returns null when the card has no part of that name or when the part is of another type than
    // W.
    template <typename W = QWidget> W* cardPart(const QString& name) {
        flush();
        return card ? card->findChild<W*>(name) : nullptr;
    }
    // A part that was not built and a part that is hidden both count as not shown.
    bool cardShows(const QString& name) {
        QWidget* w = cardPart(name);
        return w && w->isVisibleTo(card);
    }
    QString cardText(const char* name) {
        flush();
        return textOf(card, name);
    }
    // The card's lines, top down: name, then each note row.
    QStringList cardLines() {
        flush();
        QStringList out;
        QWidget* list = cardPart(QStringLiteral("liveCardLines"));
        if (!list) return out;
        // Direct children only, so each line is taken once from the list itself. A line of the
        // result reads like "Fresh Lemon Mint x 2 | 12.00", with its notes added after further
        // bars.
        for (QWidget* line : list->findChildren<QWidget*>(QStringLiteral("liveCardLine"), Qt::FindDirectChildrenOnly)) {
            QStringList parts{textOf(line, "liveCardLineName"), textOf(line, "liveCardLinePrice")};
            for (TextView* note : line->findChildren<TextView*>(QStringLiteral("liveCardNote"))) parts << note->text();
            out << parts.join(QStringLiteral(" | "));
        }
        return out;
    }
    QLineEdit* searchEdit() {
        flush();
        auto* field = host->findChild<InputText*>(QStringLiteral("liveSearchField"));
        return field ? field->lineEdit() : nullptr;
    }
    void typeSearch(const QString& text) {
        QLineEdit* edit = searchEdit();
        ASSERT_TRUE(edit);
        edit->setFocus();
        // With the old text selected, the first key typed replaces it. For an empty text one
        // backspace deletes the selection, since typing an empty string would send no key at all.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
        flush();
    }
    void tapNamed(const QString& name) {
        flush();
        QWidget* w = host->findChild<QWidget*>(name);
        // Dialogs are hosted by the window and not by the board's host, so a name not found on the
        // board is looked for in the topmost dialog.
        if (!w && dialogs->topContent()) w = dialogs->topContent()->findChild<QWidget*>(name);
        ASSERT_TRUE(w) << "no " << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }
    bool emptyShown() {
        flush();
        auto* empty = host->findChild<EmptyScreen*>(QStringLiteral("liveBoardEmpty"));
        return empty && empty->isVisibleTo(host);
    }
    // A line with a note, an add-on with Arabic names and one without, for
    // the demo order 2002.
    void addNotesToOrder2002() {
        for (auto& row : backend->state()["live_orders"]["counterOrders"])
            if (row["displayOrderId"] == "2002") {
                // Changes the backend's copy, so it has to run before the order is loaded. The
                // third note has no Arabic names, which makes it the case for the fallback.
                auto& line = row["orderItemList"][0];
                line["itemNotes"] = TestBackend::Json::array(
                    {{{"noteType", "NOTE"}, {"noteEn", "No onion"}, {"noteAr", "بدون بصل"}},
                     {{"noteType", "ADDON"}, {"addOnItemName", "Cheese"}, {"addOnItemNameAr", "جبن"},
                      {"addOnUnitName", "Slice"}, {"addOnUnitNameAr", "شريحة"}, {"quantity", 2}},
                     {{"noteType", "ADDON"}, {"addOnItemName", "Olives"}, {"addOnUnitName", "Cup"}, {"quantity", 1}}});
            }
    }
    void saveWindow(const QString& name) {
        flush();
        // grab() paints the widget itself, so windows lying over it do not matter. save() returns
        // false when the file cannot be written.
        EXPECT_TRUE(window.grab().save(galleryDir() + "/" + name + ".png"));
    }

    // Declared before the feedback object, so it is destroyed after it: the feedback was given a
    // pointer to this window.
    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<WidgetFeedback> widgets;
    HeldPrintCommon* printer = nullptr;
    LiveOrderController* board = nullptr;
    QWidget* host = nullptr;
    // The screen and the card are children of the host and die with it; openBoard sets both
    // pointers anew.
    LiveOrderScreen* screen = nullptr;
    LiveOrderRightView* card = nullptr;
};

TEST_F(LiveBoardScreenTest, CellsShowEachOrderOfTheTabInListOrder) {
    openBoard();
    // The last of the reply first.
    EXPECT_EQ(cellNumbers(), QStringList({"2007", "2006", "2005", "2004", "2003", "2002", "2001"}));
    BoxView* cell = cellOf("2001");
    ASSERT_TRUE(cell);
    EXPECT_EQ(textOf(cell, "liveCellCount"), "(2)");
    QStringList previews;
    for (TextView* t : cell->findChildren<TextView*>(QStringLiteral("liveCellLineName"))) previews << t->text();
    EXPECT_EQ(previews, QStringList({"Chicken Kebab", "Fresh Lemon Mint"}));
    EXPECT_EQ(textOf(cell, "liveCellTotal"), "52.00");
    // The leading space is added by the cell: cellLook gives the time and the date without it.
    EXPECT_EQ(textOf(cell, "liveCellTime"), " 09:05:00");
    EXPECT_EQ(textOf(cell, "liveCellDate"), " 04-03-2026");
    EXPECT_EQ(textOf(cell, "liveCellBadgeLabel"), "TAKE OUT");
    // Both lines fit into the preview, so the label for further lines is not made at all; an empty
    // one would read "".
    EXPECT_EQ(textOf(cell, "liveCellMore"), "<none>");
    // Each header in its status colour; the cancelled order black, badge too.
    EXPECT_EQ(headerOf("2001"), QColor::fromRgba(0xFFD84040));
    EXPECT_EQ(headerOf("2002"), QColor::fromRgba(0xFF0F7BCF));
    EXPECT_EQ(headerOf("2003"), QColor::fromRgba(0xFF01A87C));
    EXPECT_EQ(headerOf("2004"), QColor::fromRgba(0xFFED8710));
    EXPECT_EQ(headerOf("2005"), QColor(Qt::black));
    BoxView* badge = cellOf("2005")->findChild<BoxView*>(QStringLiteral("liveCellBadge"));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->fill(), QColor(Qt::black));

    // Arabic: the Arabic type label, and the number at the right of its header.
    useLanguage("ar_SA");
    // The labels are fixed when the cells are built, so the board is opened again to take the new
    // language.
    openBoard();
    cell = cellOf("2001");
    ASSERT_TRUE(cell);
    EXPECT_NE(textOf(cell, "liveCellBadgeLabel"), "TAKE OUT");
    TextView* number = cell->findChild<TextView*>(QStringLiteral("liveCellNumber"));
    TextView* count = cell->findChild<TextView*>(QStringLiteral("liveCellCount"));
    // Both positions are mapped into the cell, because x() alone is relative to each label's own
    // parent.
    EXPECT_GT(number->mapTo(cell, QPoint()).x(), count->mapTo(cell, QPoint()).x());
    useLanguage("en_EN");
    openBoard();
    cell = cellOf("2001");
    number = cell->findChild<TextView*>(QStringLiteral("liveCellNumber"));
    count = cell->findChild<TextView*>(QStringLiteral("liveCellCount"));
    EXPECT_LT(number->mapTo(cell, QPoint()).x(), count->mapTo(cell, QPoint()).x());
}

TEST_F(LiveBoardScreenTest, CellLookFromTheRowAndItsMessage) {
    // cellLook takes the board besides the row because the selected tab changes the result, as the
    // reservation part below shows.
    board->selectedStatusTab = QStringLiteral("all_label");
    const auto line = [](const char* name, double total) {
        OrderItems l;
        l.itemName = QString::fromUtf8(name);
        l.itemTotal = total;
        return l;
    };
    // The expected texts follow from two preview lines at most: three lines leave "+ 1", and a
    // count of two leaves no text.
    struct Case {
        const char* what;
        std::function<void(LiveOrderList&)> make;
        QString count, more, time, date, total;
        int previews;
    };
    const Case cases[] = {
        {"two lines, no more line",
         [&](LiveOrderList& r) { r.orderItemList = QList<OrderItems>{line("A", 1), line("B", 2)}; }, "(2)", "", "", "",
         "0.00", 2},
        {"three lines",
         [&](LiveOrderList& r) {
             r.orderItemList = QList<OrderItems>{line("A", 1), line("B", 2), line("C", 3)};
             // One text gives two parts: the clock 18:07:09 as it stands, and the date turned from
             // 2026-03-04 into 04-03-2026.
             r.statusTimeStr = "2026-03-04 18:07:09";
             r.totalOrderAmt = 12.5;
         },
         "(3)", "+ 1 More Pending Orders", "18:07:09", "04-03-2026", "12.50", 2},
        {"a message of five lines with two of them",
         [&](LiveOrderList& r) {
             // A row made from a socket message takes its look from the message. The count is the
             // announced 5, not the 2 lines sent with it, so the rest is 5 - 2 = 3. The time comes
             // from modDate, and the total "35.5" is text shown as 35.50.
             OrderInitSocketModel m;
             m.orderDisplayId = QStringLiteral("3001");
             m.itemsCount = 5;
             m.orderedItems = QList<OrderItemSocket>{{"X", "X", 1}, {"Y", "Y", 2}};
             m.modDate = QStringLiteral("2026-03-05 07:00:00");
             m.totalOrderAmt = QStringLiteral("35.5");
             r.socketOrder = m;
         },
         "(5)", "+ 3 More Pending Orders", "07:00:00", "05-03-2026", "35.50", 2},
        {"a row without lines, time or total", [](LiveOrderList&) {}, "(0)", "", "", "", "0.00", 0},
        // A time the cell cannot read shows as it came, never as nothing.
        {"a time that does not read",
         [](LiveOrderList& r) {
             // Without a readable date and time the text goes into the time field whole and the
             // date stays empty. The total "abc" on the next line is not a number and shows as
             // 0.00.
             r.statusTimeStr = "09:05 AM";
             r.totalOrderAmt = "abc";
         },
         "(0)", "", "09:05 AM", "", "0.00", 0},
    };
    for (const Case& c : cases) {
        LiveOrderList row;
        c.make(row);
        const LiveCellLook look = LiveOrderScreen::cellLook(*board, row);
        EXPECT_EQ(look.lineCount, c.count) << c.what;
        EXPECT_EQ(look.moreLine, c.more) << c.what;
        EXPECT_EQ(look.time, c.time) << c.what;
        EXPECT_EQ(look.date, c.date) << c.what;
        EXPECT_EQ(look.total, c.total) << c.what;
        EXPECT_EQ(look.previews.size(), c.previews) << c.what;
    }

    // A reservation row on the reservation tab: its start and end, the tab's
    // header colour and the reservation mark.
    board->selectedStatusTab = QStringLiteral("reservation_label");
    LiveOrderList reservation;
    reservation.reservationFrom = QStringLiteral("2026-03-04 19:00:00");
    reservation.reservationTo = QStringLiteral("2026-03-04 20:30:00");
    // The row carries the pending colour, yet the header below has the reservation tab's own
    // colour: on this tab the tab decides.
    reservation.statusColor = LiveOrderList::kPendingColor;
    const LiveCellLook look = LiveOrderScreen::cellLook(*board, reservation);
    EXPECT_TRUE(look.reservationLayout);
    EXPECT_TRUE(look.reservationMark);
    EXPECT_EQ(look.headerColor, QColor::fromRgba(0xFF180F8D));
    EXPECT_EQ(QStringList({look.startDate, look.startTime, look.endDate, look.endTime}),
              QStringList({"04-03-2026", "19:00:00", "04-03-2026", "20:30:00"}));
}

// A delivery order announced without its company's names is badged with
// the delivery type's name in the layout's language, never with the key;
// one with the names shows them.
TEST_F(LiveBoardScreenTest, ADeliveryMessagesBadgeNamesTheTypeOrItsCompany) {
    board->selectedStatusTab = QStringLiteral("all_label");
    // An empty list stands for a day without orders, so the rows found below come from the
    // messages alone.
    board->liveOrderResponse.data = QList<LiveOrderController::Row>();
    const struct {
        const char* names;
        const char* english;
        const char* arabic;
    } cases[] = {
        {"", "Delivery", "توصيل"},
        {R"("deliveryTypeForDisplay":"Fast Riders","deliveryTypeForDisplayArabic":"الراكب السريع",)", "Fast Riders",
         "الراكب السريع"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own number, HD1 and HD2, since the row of the first case is still
        // listed when the second message arrives.
        const QString id = QStringLiteral("HD%1").arg(++n);
        // Both places are filled by one arg() call, so a percent sign in the names would not be
        // taken for the second place. The first case puts nothing there and so sends no name keys.
        runTask(board->updateLiveOrderDetailsFromSocketData(
            QStringLiteral(R"({"msgFor":"ORDER-INIT","deliveryStatusSocket":1,"orderStatusSocket":"A",%1
                "deliveryTypeSocket":"HDL","orderDisplayIdSocket":"%2","itemsCountSocket":1,"totalOrderAmtSocket":"20.0"})")
                .arg(QString::fromUtf8(c.names), id)));
        LiveOrderController::Row row;
        for (const auto& r : *board->liveOrderResponse.data)
            if (r->socketOrder && r->socketOrder->orderDisplayId == id) row = r;
        ASSERT_TRUE(row) << c.english;
        // The same row is read in both languages: the label is chosen when the look is made and is
        // not stored with the row.
        for (const char* locale : {"en_EN", "ar_SA"}) {
            useLanguage(QString::fromLatin1(locale));
            const LiveCellLook look = LiveOrderScreen::cellLook(*board, *row);
            EXPECT_EQ(look.badgeLabel, QString::fromUtf8(QLatin1String(locale) == "en_EN" ? c.english : c.arabic))
                << locale;
        }
    }
}

TEST_F(LiveBoardScreenTest, GridColumnsFollowTheScreen) {
    const struct {
        QSize screen;
        int columns;
    } cases[] = {{{1050, 1400}, 2}, {{1051, 1400}, 4}, {{600, 900}, 2}, {{800, 600}, 4}, {{1366, 768}, 4}};
    // Width alone does not decide. At a height of 1400, 1050 gives two columns and 1051 gives
    // four, while 800 by 600, narrower but lying flat, has four as well.
    for (const auto& c : cases) EXPECT_EQ(LiveOrderScreen::gridColumns(c.screen), c.columns) << c.screen.width();
}

// A day of 60 orders: the board makes cells only for the lines in its view,
// and a scroll to the end shows the last orders in their places (mirrored in
// Arabic); a tap there opens the order it shows.
TEST_F(LiveBoardScreenTest, LongDayMakesOnlyTheCellsInView) {
    auto& rows = backend->state()["live_orders"]["counterOrders"];
    // A copy taken before the list is emptied, as rows refers to the backend's own state.
    const TestBackend::Json demo = rows;
    rows = TestBackend::Json::array();
    for (int i = 0; i < 60; ++i) {
        TestBackend::Json row = demo[size_t(i) % demo.size()];
        // The demo orders repeat, so each row gets its own display number and order id. Shared ids
        // would make it unclear which order a tap opens.
        row["displayOrderId"] = std::to_string(5000 + i);
        row["orderId"] = "ORD-" + std::to_string(5000 + i);
        row["orderStatus"] = "A";
        rows.push_back(row);
    }
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        openBoard();
        // Counts the cells that exist, hidden ones included. cells() counts the shown ones and
        // would not reveal a board that builds all 60.
        const auto made = [&] { return host->findChildren<BoxView*>(QStringLiteral("liveOrderCell")).size(); };
        // The last of the reply first; under three lines of four in view, and
        // a line made beyond it.
        ASSERT_FALSE(cells().isEmpty());
        EXPECT_EQ(cellNumbers().first(), "5059");
        // Twenty cells are five lines of four, far from the 60 that building the whole day would
        // take.
        EXPECT_LE(made(), 20);
        auto* region = host->findChild<QScrollArea*>(QStringLiteral("liveOrderRegion"));
        ASSERT_TRUE(region);
        region->verticalScrollBar()->setValue(region->verticalScrollBar()->maximum());
        // The cells for the new position are made while events run, so they are looked up after
        // this.
        flush();
        EXPECT_LE(made(), 20);
        EXPECT_EQ(cellNumbers().last(), "5000");
        // The last order sits in the grid's fourth column: at the far end of
        // the reading direction.
        BoxView* last = cellOf("5000");
        ASSERT_TRUE(last);
        const int columnX = last->geometry().x();
        if (QString::fromLatin1(locale) == "en_EN")
            EXPECT_EQ(columnX, 3 * last->width());
        else
            EXPECT_EQ(columnX, 0);
        EXPECT_EQ(last->property("index").toInt(), 59);
        EXPECT_EQ(last->geometry().y(), 14 * LiveOrderScreen::kCellHeight);
        tapCell("5000");
        EXPECT_EQ(cardPart<QLabel>(QStringLiteral("liveCardNumber"))->text(), "5000");
        // Back at the top, the first orders are there again.
        region->verticalScrollBar()->setValue(0);
        flush();
        EXPECT_EQ(cellNumbers().first(), "5059");
        EXPECT_LE(made(), 20);
    }
}

TEST_F(LiveBoardScreenTest, MerchantTypeHidesTakeOutCellsOrBadges) {
    auth->merchantType = QStringLiteral("STORE");
    openBoard();
    // The take-out rows keep their place as empty cells.
    QStringList places;
    // 2005 and 2001 are the take-out orders. Their cells keep their index and stay in the grid,
    // marked by the hiddenRow property, so the other orders do not move up.
    for (BoxView* cell : cells())
        places << (cell->property("hiddenRow").toBool() ? QStringLiteral("-") : textOf(cell, "liveCellNumber"));
    EXPECT_EQ(places, QStringList({"2007", "2006", "-", "2004", "2003", "2002", "-"}));

    auth->merchantType = QStringLiteral("FUEL");
    openBoard();
    // For this merchant the badges go but the rows stay: all seven orders keep a visible cell.
    EXPECT_EQ(host->findChildren<BoxView*>(QStringLiteral("liveCellBadge")).size(), 0);
    EXPECT_EQ(cells().size(), 7);
    EXPECT_EQ(cardText("liveCardTab"), "Fuel");
    // The card's title stays "Fuel" when another tab is listed and when the sales types are
    // updated, where other merchants see the tab's name.
    listTab(QStringLiteral("pending_label"));
    board->update({QStringLiteral("sales-types")});
    EXPECT_EQ(cardText("liveCardTab"), "Fuel");
}

TEST_F(LiveBoardScreenTest, TappedPendingOrderOpensOnTheCardAndSteps) {
    auth->permissionCodes = {734, 735};
    openBoard(QStringLiteral("pending_label"));
    EXPECT_EQ(cardText("liveCardItems"), "Items : 0");
    tapCell("2001");
    EXPECT_EQ(cardText("liveCardTab"), "Pending Orders");
    EXPECT_EQ(cardPart<QLabel>(QStringLiteral("liveCardNumber"))->text(), "2001");
    // The total agrees with the lines below: one kebab at 28.00 and two mints at 12.00 make 52.00,
    // so a line shows the price of one piece.
    EXPECT_EQ(cardText("liveCardTotal"), "Grand Total : 52.00");
    EXPECT_EQ(cardText("liveCardItems"), "Items : 2");
    // The line added last on top.
    EXPECT_EQ(cardLines(), QStringList({"Fresh Lemon Mint x 2 | 12.00", "Chicken Kebab x 1 | 28.00"}));
    // One time box: the order's.
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("liveCardTimeBox")).size(), 1);
    EXPECT_EQ(cardText("liveCardTimeClock"), "09:05");
    // One tap captures the receipt once; the pictures of that capture are what the print button
    // sends.
    EXPECT_EQ(sales->liveCaptures, 1);
    ASSERT_TRUE(cardShows(QStringLiteral("liveCardNextStatus")));
    EXPECT_EQ(cardText("liveCardNextStatus"), "<none>");
    // The part is a button and not a TextView, which is why cardText above finds none and the
    // caption is read through label().
    auto* next = cardPart<PrimaryButton>(QStringLiteral("liveCardNextStatus"));
    EXPECT_EQ(next->label()->text(), "Accept");

    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    // The status alone is not enough: the step has to be over as well, so that the card is read
    // after its last change.
    ASSERT_TRUE(waitUntil([&] { return !board->isStepRunning() && board->deliveryStatus == "3"; }));
    flush();
    // The cell takes the accepted colour, the card the accept time and the next step.
    EXPECT_EQ(headerOf("2001"), QColor::fromRgba(0xFF0F7BCF));
    // Fetched again, because the card may have replaced the button while the step ran.
    next = cardPart<PrimaryButton>(QStringLiteral("liveCardNextStatus"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->label()->text(), "Order Ready");
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("liveCardTimeBox")).size(), 2);

    // Without the permission of a step there is no button.
    const struct {
        QList<qint64> codes;
        bool shown;
    } permissions[] = {{{734}, false}, {{735}, true}, {{}, false}};
    // The order is accepted by now, so its next step needs 735. 734 alone, which served for the
    // accept, shows no button.
    for (const auto& p : permissions) {
        auth->permissionCodes = p.codes;
        board->update({QStringLiteral("cart-update")});
        EXPECT_EQ(cardShows(QStringLiteral("liveCardNextStatus")), p.shown) << p.codes.size();
    }
    // A pending order with only 734: the accept button.
    auth->permissionCodes = {734};
    tapCell("2007");
    EXPECT_TRUE(cardShows(QStringLiteral("liveCardNextStatus")));
}

TEST_F(LiveBoardScreenTest, DeliveredTabAndCancelledOrderHaveNoStepButton) {
    openBoard(QStringLiteral("delivered_label"));
    // A delivered order has no further step but can still be printed. The cancelled order below
    // loses both, and the card says why.
    tapCell("2004");
    EXPECT_TRUE(cardShows(QStringLiteral("liveCardPrintRegion")));
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardNextStatus")));

    listTab(QStringLiteral("all_label"));
    tapCell("2005");
    EXPECT_EQ(cardText("liveCardCancelled"), "Order is cancelled");
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardPrintRegion")));
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardNextStatus")));
}

TEST_F(LiveBoardScreenTest, OrderNotesAndAddOnsInBothLanguages) {
    addNotesToOrder2002();
    openBoard(QStringLiteral("accepted_label"));
    tapCell("2002");
    const QStringList english = cardLines();
    ASSERT_EQ(english.size(), 1);
    // Only the end of the line is compared, which leaves out its name and price. An add-on shows
    // its quantity with one decimal, so the 2 that was sent reads 2.0.
    EXPECT_TRUE(english[0].endsWith("- No onion | + Cheese X 2.0 | + Olives X 1.0")) << english[0].toStdString();
    QStringList units;
    for (TextView* t : card->findChildren<TextView*>(QStringLiteral("liveCardNoteUnit"))) units << t->text();
    EXPECT_EQ(units, QStringList({"Slice", "Cup"}));

    useLanguage("ar_SA");
    // The open card keeps its English texts until it is told to redraw.
    board->update({QStringLiteral("cart-update")});
    const QStringList arabic = cardLines();
    ASSERT_EQ(arabic.size(), 1);
    // The add-on without Arabic names keeps the name it has, and so does its unit below: "Olives"
    // and "Cup" stay as they were sent.
    EXPECT_TRUE(arabic[0].endsWith(QString::fromUtf8("بدون بصل | جبن | Olives (+)"))) << arabic[0].toStdString();
    units.clear();
    for (TextView* t : card->findChildren<TextView*>(QStringLiteral("liveCardNoteUnit"))) units << t->text();
    EXPECT_EQ(units, QStringList({QString::fromUtf8("شريحة"), "Cup"}));
}

TEST_F(LiveBoardScreenTest, PrintIsOnePrintPerTapAndWaitsForTheJob) {
    openBoard(QStringLiteral("pending_label"));
    tapCell("2001");
    QWidget* print = cardPart(QStringLiteral("liveCardPrint"));
    ASSERT_TRUE(print);
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
    flush();
    // The job is recorded as soon as the dispatch is called, before it starts to wait, so it is
    // there although the print has not ended.
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_TRUE(printer->jobs[0].isLiveOrder);
    // An order awaiting payment prints no payment strip.
    EXPECT_FALSE(printer->jobs[0].paymentSection.has_value());
    EXPECT_TRUE(cardShows(QStringLiteral("liveCardPrintBusy")));

    // Neither a rebuilt card nor another tap on an order ends the wait.
    board->update({QStringLiteral("cart-update")});
    // The card now shows another order, yet the busy mark stays: the running print is held in the
    // common controller and not in the card or its order.
    tapCell("2007");
    EXPECT_TRUE(common->isPrinting);
    EXPECT_TRUE(cardShows(QStringLiteral("liveCardPrintBusy")));
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardPrint")));
    EXPECT_EQ(printer->jobs.size(), 1);

    // Lets the held print pass its next check. The flag stays set, so the second print below is
    // not held.
    printer->released = true;
    ASSERT_TRUE(waitUntil([&] { return !common->isPrinting; }));
    print = cardPart(QStringLiteral("liveCardPrint"));
    ASSERT_TRUE(print);

    // A paid order prints its payment strip.
    listTab(QStringLiteral("delivered_label"));
    tapCell("2004");
    print = cardPart(QStringLiteral("liveCardPrint"));
    ASSERT_TRUE(print);
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
    ASSERT_EQ(printer->jobs.size(), 2);
    EXPECT_TRUE(printer->jobs[1].paymentSection.has_value());
}

TEST_F(LiveBoardScreenTest, PrintWaitsForTheReceiptCapture) {
    openBoard(QStringLiteral("pending_label"));
    // Held details: the receipt is not captured yet.
    backend->state()["order_lists"]["holdDetailsOf"] = "ORD-7101";
    BoxView* cell = cellOf("2001");
    ASSERT_TRUE(cell);
    // Clicked directly and not through tapCell, which waits for the loading to end, and here it
    // cannot end before the release.
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    ASSERT_TRUE(waitUntil([&] { return board->orderInitResponse.isLoading; }));
    flush();
    // While the details are on their way the capture counts as pending, and the card shows its
    // loading mark in place of the print button. Printing now could send the strips of the order
    // before.
    EXPECT_TRUE(sales->receiptCapturePending);
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardPrint")));
    EXPECT_TRUE(cardShows(QStringLiteral("liveCardLoading")));
    // The request may still be on its way to the backend: release it once held.
    ASSERT_TRUE(waitUntil([&] { return backend->releaseHeld() == 1; }));
    // The details have to arrive before there is a receipt to capture, so the print button is
    // looked for after this wait.
    ASSERT_TRUE(waitUntil([&] { return !board->orderInitResponse.isLoading; }));
    EXPECT_TRUE(cardShows(QStringLiteral("liveCardPrint")));
}

TEST_F(LiveBoardScreenTest, DetailsThatDoNotComeLeaveTheCardEmpty) {
    openBoard(QStringLiteral("pending_label"));
    // Fills the card first, so that the zero items after the second tap show it was emptied and
    // not merely never filled.
    tapCell("2001");
    ASSERT_EQ(cardText("liveCardItems"), "Items : 2");
    // The backend no longer knows order 2007.
    auto& rows = backend->state()["live_orders"]["counterOrders"];
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if ((*it)["displayOrderId"] == "2007") {
            // erase() makes the iterator invalid, so the loop is left at once. The board listed
            // the order earlier and still shows its cell.
            rows.erase(it);
            break;
        }
    tapCell("2007");
    // Nothing of order 2001 may stay behind: a cashier could otherwise take its lines and total
    // for those of 2007.
    EXPECT_EQ(cardText("liveCardItems"), "Items : 0");
    EXPECT_EQ(cardPart(QStringLiteral("liveCardNumber")), nullptr);
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardBar")));
    EXPECT_EQ(cardText("liveCardTotal"), "Grand Total : 0.00");
}

TEST_F(LiveBoardScreenTest, OnlyTheLatestTapTakesTheCard) {
    openBoard(QStringLiteral("pending_label"));
    // The details of 2001 are held back while 2007 is tapped.
    backend->state()["order_lists"]["holdDetailsOf"] = "ORD-7101";
    BoxView* first = cellOf("2001");
    ASSERT_TRUE(first);
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    // Waits until the first request has reached the backend. Without that the two loads might not
    // overlap, and the late answer this is about would not occur.
    ASSERT_TRUE(waitUntil([&] { return !backend->requestsTo(QStringLiteral("pos/v1/erp/counter/order/details")).isEmpty(); }));
    tapCell("2007");
    ASSERT_EQ(cardPart<QLabel>(QStringLiteral("liveCardNumber"))->text(), "2007");
    backend->releaseHeld();
    // The answer for 2001 must have come in fully before the card is read again, or the checks
    // below would pass too early.
    ASSERT_TRUE(waitUntil([&] { return DioServices::transfersInFlight() == 0; }));
    flush();
    EXPECT_EQ(cardPart<QLabel>(QStringLiteral("liveCardNumber"))->text(), "2007");
    // 2007 has one item and 2001 has two, so the count would give away the late answer even if the
    // number on the card were right. The selected index 0 is the place of 2007, the first pending
    // order.
    EXPECT_EQ(cardText("liveCardItems"), "Items : 1");
    EXPECT_EQ(board->selectedIndex, 0);
}

TEST_F(LiveBoardScreenTest, MobileTapAsksForTheCardSheet) {
    openBoard(QStringLiteral("pending_label"));
    int asked = 0;
    QObject::connect(screen, &LiveOrderScreen::mobileCardRequested, screen, [&asked] { ++asked; });
    tapCell("2001");
    EXPECT_EQ(asked, 0);
    // The flag is read at the tap, so the open board follows it without being built again.
    common->isMobile = true;
    tapCell("2007");
    EXPECT_EQ(asked, 1);
}

TEST_F(LiveBoardScreenTest, SocketRowOpensByItsMessageAndSteps) {
    openBoard(QStringLiteral("all_label"));
    // An order another till made after the board was listed.
    auto order = backend->state()["live_orders"]["counterOrders"][0];
    // The copy gets ids of its own and is added to the backend, because the message brings the
    // order to the board but the tap still asks the backend for its details.
    order["orderId"] = "ORD-7108";
    order["displayOrderId"] = "2008";
    backend->state()["live_orders"]["counterOrders"].push_back(order);
    OrderInitSocketModel message;
    message.orderDisplayId = QStringLiteral("2008");
    message.deliveryType = QStringLiteral("PFS");
    message.totalOrderAmt = QStringLiteral("52.0");
    message.modDate = QStringLiteral("2026-03-04 12:30:00");
    message.itemsCount = 2;
    message.orderedItems = QList<OrderItemSocket>{{QStringLiteral("Chicken Kebab"), QStringLiteral("كباب"), 28}};
    // The message goes in as text, the form in which the socket delivers it, so reading it is
    // covered too.
    runTask(board->updateLiveOrderDetailsFromSocketData(QString::fromStdString(message.toJson().dump())));
    // value(0) gives an empty text for an empty list, so a board without cells fails the
    // comparison instead of reading past the end.
    ASSERT_EQ(cellNumbers().value(0), "2008");
    EXPECT_EQ(textOf(cellOf("2008"), "liveCellTime"), " 12:30:00");
    tapCell("2008");
    // The two items come from the details: the message carried just one line, though it announced
    // a count of 2.
    EXPECT_EQ(cardText("liveCardItems"), "Items : 2");
    auto* next = cardPart<PrimaryButton>(QStringLiteral("liveCardNextStatus"));
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !board->isStepRunning() && board->deliveryStatus == "3"; }));
    EXPECT_EQ(headerOf("2008"), QColor::fromRgba(0xFF0F7BCF));
}

// A burst of new orders read from the socket in one go, on the whole board
// page (tabs, board, card), each message announcing all three: the board is
// made anew once the burst is over and lists every new order first, newest
// first, and the tabs show the tab listed.
TEST_F(LiveBoardScreenTest, ABurstOfNewOrdersIsListedWholeOnceItIsOver) {
    board->selectedStatusTab = QStringLiteral("all_label");
    runTask(board->initLiveOrder());
    // The host is built by hand because openBoard places the board and the card separately, while
    // here the whole page with its tabs is needed.
    delete host;
    host = new QWidget(&window);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new LiveOrderReturnScreen(host));
    host->resize(window.size());
    host->show();
    flush();
    // The texts are made beforehand, so the queued call does nothing but hand them over one after
    // another.
    QStringList burst;
    for (int n = 0; n < 12; ++n) {
        OrderInitSocketModel message;
        message.orderDisplayId = QString::number(3000 + n);
        message.deliveryType = QStringLiteral("PFS");
        message.totalOrderAmt = QStringLiteral("52.0");
        message.modDate = QStringLiteral("2026-03-04 12:30:00");
        message.itemsCount = 1;
        message.orderedItems = QList<OrderItemSocket>{{QStringLiteral("Chicken Kebab"), QStringLiteral("كباب"), 28}};
        burst << QString::fromStdString(message.toJson().dump());
    }
    // One turn of the event loop takes them all, as one read of the socket.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            // The call captures the list by reference. It runs inside the flush below, while the
            // list still exists.
            for (const QString& text : burst) runTask(board->updateLiveOrderDetailsFromSocketData(text));
        },
        Qt::QueuedConnection);
    // The first flush runs the queued call with all twelve messages, the second what the page put
    // off until after them.
    flush();
    flush();
    const QStringList shown = cellNumbers();
    ASSERT_GE(shown.size(), 4);
    // The numbers run from 3000 to 3011 in the order sent, so the last one sent stands first.
    EXPECT_EQ(shown.mid(0, 4), QStringList({"3011", "3010", "3009", "3008"}));
    // Rebuilding must leave a single visible board on the page, with the earlier one gone or
    // hidden.
    int boards = 0;
    for (LiveOrderScreen* s : host->findChildren<LiveOrderScreen*>())
        boards += s->isVisibleTo(host) ? 1 : 0;
    EXPECT_EQ(boards, 1);
    auto* all = host->findChild<BoxView*>(QStringLiteral("liveTab_all_label"));
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->property("selected").toBool());
}

TEST_F(LiveBoardScreenTest, SearchFindsByLabelTokenAndNumber) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        openBoard();
        // "take" and "eat" match the type label regardless of case and find the same orders on the
        // Arabic board. "33" is in none of the order numbers and finds 2003 by its token.
        const struct {
            QString text;
            QStringList shown;
        } searches[] = {
            {"take", {"2005", "2001"}},
            {"TAKE", {"2005", "2001"}},
            {"2002", {"2002"}},
            {"33", {"2003"}},
            {"eat", {"2006", "2002"}},
        };
        for (const auto& s : searches) {
            // Each text replaces the one before, and each search must start from the whole list:
            // looking for "2002" among the results of "TAKE" would find nothing.
            typeSearch(s.text);
            EXPECT_EQ(cellNumbers(), s.shown) << locale << " " << s.text.toStdString();
            EXPECT_FALSE(emptyShown());
        }
        typeSearch("zzz");
        EXPECT_TRUE(cells().isEmpty());
        EXPECT_TRUE(emptyShown());
        // A type filter is set by hand to show that clearing the search drops it as well: all
        // seven orders come back and the filter reads "ALL".
        board->typeFilter = QStringLiteral("eat_in_label");
        typeSearch("");
        EXPECT_EQ(cellNumbers().size(), 7);
        EXPECT_EQ(board->typeFilter, "ALL");
    }
}

TEST_F(LiveBoardScreenTest, RefreshKeepsTheTab) {
    openBoard();
    listTab(QStringLiteral("pending_label"));
    typeSearch("2001");
    ASSERT_EQ(cellNumbers(), QStringList({"2001"}));
    // Empties the log, so the counts below belong to the refresh and not to the start.
    backend->clearLog();
    tapNamed(QStringLiteral("liveRefreshButton"));
    // The search has left one cell, so two cells can only come from the new listing. That makes it
    // a sure sign that the refresh is done.
    const bool listed = waitUntil([&] { return !board->isLoading && cells().size() == 2; });
    ASSERT_TRUE(listed);
    EXPECT_EQ(board->selectedStatusTab, "pending_label");
    EXPECT_EQ(cellNumbers(), QStringList({"2007", "2001"}));
    EXPECT_EQ(searchEdit()->text(), "");
    // On this tab the refresh asks for the counter orders once and leaves the reservations alone.
    EXPECT_EQ(backend->requestsTo(QStringLiteral("api/auth/erp/counter/list-pending-orders")).size(), 1);
    EXPECT_EQ(backend->requestsTo(QStringLiteral("api/online/counter/reservation/list")).size(), 0);
}

// The board opened while the backend took its requests and answered none:
// once it answers again, the refresh loads what the start could not (the
// reservations it still waits for, the partner's orders it never reached)
// and the board ends its wait, without being reopened.
TEST_F(LiveBoardScreenTest, ARefreshAfterTheBackendAnswersAgainLoadsWhatTheStartCouldNot) {
    // The proxy stands between the till and the backend, so the same address can first swallow
    // requests and later pass them on.
    FaultProxy proxy(backend->httpPort());
    ASSERT_TRUE(proxy.start());
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    // The start's unanswered requests end by time-out before the test ends.
    DioServices::setTimeouts(DioServices::connectTimeout(), std::chrono::seconds(3));
    // Its destructor puts the time-outs back even when an ASSERT leaves the test early; otherwise
    // the short limit would stay for the tests that follow.
    struct Restore {
        ~Restore() { DioServices::resetTimeouts(); }
    } restore;
    const QString kJahezList = QStringLiteral("api/erp/deliverypartner/jahez/list_orders");
    proxy.setDefault(FaultProxy::Fault::NoAnswer);
    openBoard(QStringLiteral("all_label"), /*waitForStart=*/false);
    // One request and no more: the start waits for its first answer before it sends the next, so
    // the rest of the day was not asked for at all.
    ASSERT_TRUE(waitUntil([&] { return proxy.requestsSeen() == 1; }, 60000));
    EXPECT_TRUE(board->isLoading);

    proxy.setDefault(FaultProxy::Fault::None);
    // Cleared before the refresh, so each count of one below includes what the refresh sends and
    // whatever the start might still add.
    backend->clearLog();
    tapNamed(QStringLiteral("liveRefreshButton"));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kJahezList).size() == 1; }, 60000));
    ASSERT_TRUE(waitUntil([&] { return !board->isLoading && cells().size() == 7; }, 60000));
    // The reservations are loaded by this refresh because the start never got them, whereas a
    // refresh after a complete start does not ask for them.
    EXPECT_EQ(board->reservationList.size(), 4);
    EXPECT_EQ(backend->requestsTo(QStringLiteral("api/online/counter/reservation/list")).size(), 1);
    EXPECT_EQ(backend->requestsTo(QStringLiteral("api/auth/erp/counter/list-pending-orders")).size(), 1);

    // The start's own request ends by time-out and changes nothing: the
    // start has given way to the refresh and loads no more.
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }, 60000));
    // Gives the ended start the chance to do its harm, such as emptying the lists or asking again,
    // before the checks below.
    flush();
    EXPECT_FALSE(board->isLoading);
    EXPECT_EQ(cells().size(), 7);
    EXPECT_EQ(board->reservationList.size(), 4);
    EXPECT_EQ(backend->requestsTo(QStringLiteral("api/auth/erp/counter/list-pending-orders")).size(), 1);
    EXPECT_EQ(backend->requestsTo(kJahezList).size(), 1);
}

TEST_F(LiveBoardScreenTest, DateDialogListsThePickedDay) {
    openBoard(QStringLiteral("reservation_label"));
    EXPECT_FALSE(host->findChild<QWidget*>(QStringLiteral("liveFilterButton")));
    // Today's reservations with items (the rows of the planner with lines).
    EXPECT_EQ(cells().size(), 3);
    EXPECT_EQ(textOf(cells().value(0), "liveCellReservation"), "Reservation");
    tapNamed(QStringLiteral("liveDateButton"));
    ASSERT_TRUE(dialogs->topContent());
    // The dialog writes the date year first, while the cells write it day first.
    EXPECT_EQ(textOf(dialogs->topContent(), "liveDateText"), kBoardDay);
    tapNamed(QStringLiteral("liveDateChip"));
    auto* calendar = dialogs->topContent()->findChild<MonthCalendarView*>(QStringLiteral("liveDateCalendar"));
    ASSERT_TRUE(calendar);
    backend->clearLog();
    // pick() reports whether the day was taken. The pick alone closes the dialog and lists the
    // day; there is no button to confirm it.
    ASSERT_TRUE(calendar->pick(QDate(2026, 3, 5)));
    ASSERT_TRUE(waitUntil([&] { return !board->isLoading && cells().size() == 1; }));
    EXPECT_EQ(dialogs->topContent(), nullptr);
    const auto asked = backend->requestsTo(QStringLiteral("api/online/counter/reservation/list"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].json()["reservationDate"], "2026-03-05");
    EXPECT_EQ(textOf(cells().value(0), "liveCellStart"), " 05-03-2026");
    EXPECT_FALSE(board->showCalendar);

    // The dialog opens on today again.
    tapNamed(QStringLiteral("liveDateButton"));
    // Read from the dialog as it opens: it shows 2026-03-04 although the board still lists the
    // 5th.
    EXPECT_EQ(textOf(dialogs->topContent(), "liveDateText"), kBoardDay);
}

TEST_F(LiveBoardScreenTest, SelectedNewJahezOrderOffersTheAccept) {
    for (const auto& u : backend->state()["merchant"]["users"])
        if (u["userName"] == "cashier1") auth->userInfoResponse.data = UserInfoResponseModel::fromJson(u["userInformation"]);
    backend->state()["jahez_orders"]["day"] = kBoardDay.toStdString();
    backend->state()["jahez_orders"]["acceptClock"] = "12:34:56";
    auto* terminal = new TerminalController();
    terminal->terminalId = QStringLiteral("1");
    Registry::instance().put<TerminalController>(terminal);
    openBoard(QStringLiteral("pending_label"));
    // Makes sure the partner's orders were loaded before one of them is opened by its id.
    ASSERT_FALSE(board->jahezVisibleList.isEmpty());
    // A tap on a Jahez card, as the partner's cards make it.
    const auto openJahez = [this](const char* orderId) {
        // Follows the steps of a real tap: the board is told that the order is a Jahez one, the
        // details are loaded to the end, and after that the card is shown and redrawn.
        board->isJahezOrder = true;
        board->updateButtonAndStatusByStatusUpdate(QStringLiteral("1"));
        runTask(board->fetchJahezOrderDetails(QString::fromLatin1(orderId)));
        board->showOrderDetails = true;
        board->update({QStringLiteral("cart-update")});
    };
    openJahez("JZ-1001");
    auto* accept = cardPart<PrimaryButton>(QStringLiteral("liveCardNextStatus"));
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->label()->text(), "Accept");
    // The accept of a Jahez order needs the same permission as that of a counter order: 735 alone
    // hides the button, 734 alone shows it.
    auth->permissionCodes = {735};
    board->update({QStringLiteral("cart-update")});
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardNextStatus")));
    auth->permissionCodes = {734};
    board->update({QStringLiteral("cart-update")});
    accept = cardPart<PrimaryButton>(QStringLiteral("liveCardNextStatus"));
    ASSERT_TRUE(accept);
    QTest::mouseClick(accept, Qt::LeftButton, {}, accept->rect().center());
    // No accept is running before the click takes effect either, so the wait also looks for the
    // request in the backend's log.
    ASSERT_TRUE(waitUntil([&] {
        return !board->isJahezAcceptRunning() &&
               !backend->requestsTo(QStringLiteral("api/erp/deliverypartner/jahez/order_status_update")).isEmpty();
    }));
    board->update({QStringLiteral("cart-update")});
    // Accepted: no further control, and no counter order moved. The card
    // shows when the order came and when it was accepted.
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardNextStatus")));
    QStringList clocks;
    for (TextView* t : card->findChildren<TextView*>(QStringLiteral("liveCardTimeClock"))) clocks << t->text();
    ASSERT_EQ(clocks.size(), 2);
    // The backend's clock for the accept, 12:34:56, is shown without its seconds.
    EXPECT_EQ(clocks.last(), "12:34");
    // The pending red shows that the accept did not step counter order 2001, the kind of order the
    // same button moves when isJahezOrder is not set.
    EXPECT_EQ(headerOf("2001"), QColor::fromRgba(0xFFD84040));
    EXPECT_EQ(backend->requestsTo(QStringLiteral("api/erp/deliverypartner/jahez/order_status_update")).size(), 1);

    // An order Jahez has accepted already offers nothing.
    openJahez("JZ-1002");
    EXPECT_FALSE(cardShows(QStringLiteral("liveCardNextStatus")));

    // The search finds the partner's orders by their number or as deliveries.
    typeSearch("448807");
    QStringList found;
    for (const auto& order : board->jahezSearchList) found << order->jahezId.value_or("-");
    EXPECT_EQ(found, QStringList({"448807"}));
    EXPECT_FALSE(emptyShown());
    typeSearch("deliv");
    // The partner's orders count as deliveries, so part of that word finds all of those visible on
    // this tab.
    EXPECT_EQ(board->jahezSearchList.size(), board->jahezVisibleList.size());
    typeSearch("zzz");
    EXPECT_TRUE(board->jahezSearchList.isEmpty());
    EXPECT_TRUE(emptyShown());
}

TEST_F(LiveBoardScreenTest, Gallery) {
    addNotesToOrder2002();
    // Waits for the ripple of the last tap to fade.
    const auto settle = [this] {
        // A ripple caught half faded would make the pictures differ from run to run.
        EXPECT_TRUE(waitUntil([this] {
            for (BoxView* box : host->findChildren<BoxView*>())
                if (box->rippleActive()) return false;
            return true;
        }));
        flush();
    };
    const struct {
        const char* name;
        QSize size;
    } sizes[] = {{"desktop", {1366, 768}}, {"portrait", {800, 1280}}};
    for (const auto& size : sizes)
        for (const char* locale : {"en_EN", "ar_SA"}) {
            useLanguage(locale);
            setScreen(size.size);
            const bool portrait = size.size.height() > size.size.width();
            // Gives names such as live_board_notes_desktop_en, so the sizes and languages do not
            // overwrite each other's pictures.
            const QString suffix = QStringLiteral("_%1_%2").arg(size.name, QString(locale).left(2));
            openBoard(QStringLiteral("all_label"));
            // The direction is set on the host itself, so the board and the card lie in the right
            // order in the picture.
            host->setLayoutDirection(QApplication::layoutDirection());
            // On a portrait screen the board fills it and the card opens over
            // it as a sheet: each is shown alone.
            const auto shoot = [&](const QString& name) {
                settle();
                if (!portrait) return saveWindow(name + suffix);
                // Two pictures are taken, the board without the card and then the card without the
                // board. The card is widened to the full screen for the second and keeps that
                // width until openBoard makes a new one.
                card->hide();
                saveWindow(name + suffix);
                card->show();
                screen->hide();
                card->setFixedWidth(size.size.width());
                saveWindow(name + QStringLiteral("_card") + suffix);
                // The board has to be visible again for the next tap, because cells() passes over
                // hidden cells.
                screen->show();
            };
            tapCell("2002");
            shoot(QStringLiteral("live_board_notes"));
            tapCell("2005");
            shoot(QStringLiteral("live_board_cancelled"));
            listTab(QStringLiteral("reservation_label"));
            // Has the board redraw for the reservation tab before a cell is looked up and tapped.
            board->update({QStringLiteral("live-order-update")});
            tapCell("2006");
            shoot(QStringLiteral("live_board_reservations"));
        }
}

} // namespace

// The template-2 strips as the hosts lay them out: read from the registered
// controllers of a signed-in till and captured offscreen at the paper width.
#include "support/test_support.h"
#include "common/components/app_fonts.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/receipt/T2/receipt_template2_views.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/printer/return/return_receipt_t2.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "receipt/receipt_fixture.h"
#include "support/sales_till_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

using namespace receipt_fixture;

namespace {

// Adds a terminal and a payment controller to the sales till fixture, because the views under test
// are handed no order data and read it from the registered controllers. A test calls useReceipt
// first and builds its views afterwards; data changed later reaches a view that already stands
// through an update of the sales engine.
class T2Till : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest<SalesController>::SetUp();
        AppFonts::install();
        terminal = Registry::instance().put<TerminalController>(new TerminalController());
        terminal->cashierName = QStringLiteral("Sara");
        bool reset = false;
        payment = ensureRegistered<PaymentController>();
        onUpdate(payment, {QStringLiteral("payment-types")}, payment, [&reset] { reset = true; });
        // The wait lets the payment controller's "payment-types" update come before useReceipt
        // writes paymentMode, the amounts and selectedPaymentType, so that update cannot arrive in
        // the middle of a test. A timeout ends the set-up as a failure.
        ASSERT_TRUE(waitUntil([&] { return reset; }));
    }

    // The merchant prints template 2 in lang; the engine holds a paid order of n lines.
    void useReceipt(const QString& lang, int lines = 2) {
        auth->merchantDetailsModel = merchant(lang, 2);
        OrderInitResponseModel o = order();
        QList<OrderItems> items;
        for (int i = 0; i < lines; ++i) {
            OrderItems l =
                line(QStringLiteral("Item %1").arg(i + 1), QStringLiteral("12.5"), QStringLiteral("1"), 12.5);
            // The printed total of a line is read from itemTotal, an optional field of its own, so
            // it is set here beside the amount already passed to line(); an item without it prints
            // an empty cell.
            l.itemTotal = 12.5;
            // Indexes 0, 5, 10 and so on get an add-on and a note, two more printed rows each.
            // Even the shortest order therefore has one such line, its first, which the credit
            // note test relies on.
            if (i % 5 == 0)
                l.itemNotes = QList<AdditionalNotes>{addon("Cheese", QString::fromUtf8("جبن"), 2, 1),
                                                     note("No ice", QString::fromUtf8("بدون ثلج"))};
            items << l;
        }
        o.orderItemList = items;
        sales->orderResponse.data = o;
        // The request's amount is what the amount strip prints as the net amount. The payment
        // below agrees with it: 120 received less 115 to collect leaves the balance of 5.
        sales->orderRequest.amount = 115;
        sales->orderRequest.orderStatus = QStringLiteral("INITORDER");
        payment->paymentRequest.paymentMode = QStringLiteral("CSH");
        payment->paymentRequest.amountToBeCollected = 115;
        payment->paymentRequest.amountReceived = 120;
        payment->paymentRequest.amountBalance = 5;
        payment->selectedPaymentType = QStringLiteral("cash_label");
    }

    TerminalController* terminal = nullptr;
    PaymentController* payment = nullptr;
};

// The dashes of the first dashed rule in the image: the first pixel row whose
// ink is only runs of a dash's length, the first at the left edge.
int dashesOfFirstRule(const QImage& image) {
    // Scans from the top and stops at the first row that passes, so rules further down are not
    // looked at. An image without such a row gives 0, which matches none of the expected counts.
    for (int y = 0; y < image.height(); ++y) {
        QList<std::pair<int, int>> runs; // start, length
        int start = -1;
        // x runs one step past the last pixel so that a run touching the right edge is closed too.
        // At x == width the bounds test comes first and keeps pixel() from being read outside the
        // image.
        for (int x = 0; x <= image.width(); ++x) {
            const bool ink = x < image.width() && qGray(image.pixel(x, y)) < 128;
            if (ink && start < 0) start = x;
            if (!ink && start >= 0) {
                runs << std::pair{start, x - start};
                start = -1;
            }
        }
        // A row of text also breaks into runs, so the lengths must all lie between 9 and 12
        // pixels; the tolerance allows for soft edges. The size test stands first because first()
        // may not be called on an empty list.
        const bool dashes =
            runs.size() > 1 && runs.first().first <= 1 &&
            std::all_of(runs.begin(), runs.end(), [](auto r) { return r.second >= 9 && r.second <= 12; });
        if (dashes) return int(runs.size());
    }
    return 0;
}

} // namespace

TEST_F(T2Till, EachLanguageComposesTheTemplate2ViewsAtThePaperWidth) {
    // The class names in paper order. ItemDetailsFortemplate2 stands three times because the 40
    // lines of the order are split over three item pages.
    const QStringList views{"ReceiptTemplate2LogoSection",   "ReceiptTemplate2OrderDetails",
                            "ItemDetailsFortemplate2",       "ItemDetailsFortemplate2",
                            "ItemDetailsFortemplate2",       "ReceiptTemplate2AmountSection",
                            "ReceiptTemplate2PaymentSection"};
    for (const QString lang : {"AR", "EN", "BT"}) {
        for (const double width : {370.0, 340.0, 240.0}) {
            SCOPED_TRACE((lang + QStringLiteral(" %1").arg(width)).toStdString());
            useReceipt(lang, 40);
            // The host's panel is narrower than the paper: the pages keep the paper width.
            QWidget host;
            host.resize(200, 600);
            const ReceiptComposition receipt = composeReceipt(width, false, false, true, &host);
            EXPECT_EQ(receipt.templateChoice, int(ReceiptTemplate::Template2));
            QStringList names;
            QList<QImage> images;
            for (QWidget* strip : receipt.strips()) {
                names << strip->metaObject()->className();
                const QImage image = captureReceiptStrip(strip);
                // Compared strip by strip, so that a strip which took the host's 200 pixels
                // instead of the paper width is named in the failure.
                EXPECT_EQ(image.width(), int(width)) << strip->metaObject()->className();
                EXPECT_GT(image.height(), 0) << strip->metaObject()->className();
                images << image;
            }
            EXPECT_EQ(names, views);
            // Pages of 18, 18 and 4 lines, every fifth line with an add-on and a note.
            EXPECT_EQ(stripOf(receipt.pages[0]).texts().size(), 18 + 4 * 2);
            // The last page holds indexes 36 to 39. None of them is a multiple of 5, so no add-on
            // or note rows join the four lines.
            EXPECT_EQ(stripOf(receipt.pages[2]).texts().size(), 4);
            // The painted dashed rules carry as many dashes as the width allows.
            EXPECT_EQ(dashesOfFirstRule(images[1]), width == 370 ? 25 : width == 340 ? 23 : 16);
            // Pictures are stored for 370 and 240 alone, under names such as
            // receipt_t2_ar_370.png; the language and width in the name keep the loop's pictures
            // from overwriting one another.
            if (width != 340) {
                const QString name = QStringLiteral("/receipt_t2_%1_%2").arg(lang.toLower()).arg(int(width));
                EXPECT_TRUE(stacked(images).save(galleryDir() + name + QStringLiteral(".png")));
            }
        }
    }
}

TEST_F(T2Till, LiveOrderViewsRegisterTheLiveOrdersController) {
    useReceipt(QStringLiteral("BT"));
    // Removed first so that the check after the title is built proves that the view's constructor
    // registers the controller, and not that some earlier step had done so.
    Registry::instance().remove<LiveOrderController>();
    ASSERT_FALSE(Registry::instance().isRegistered<LiveOrderController>());
    ReceiptTemplate2LogoSection title(370, false, true);
    ASSERT_TRUE(Registry::instance().isRegistered<LiveOrderController>());
    // The board's order, while the engine holds another.
    auto* live = registered<LiveOrderController>();
    OrderInitResponseModel board = order();
    board.displayOrderId = QStringLiteral("LIVE-7");
    // The board's payment status "A" is what makes the title below end in "Draft Invoice"; the
    // engine's own order still has the status INITORDER from useReceipt.
    board.paymentStatus = QStringLiteral("A");
    live->orderInitResponse.data = board;
    // Differs from the engine's 115 on purpose: finding 42.00 in the last row shows that the net
    // amount comes from the live order's request.
    live->orderInitRequest.amount = 42;
    // Built after the board's data is in place, as the view reads the controller while it is
    // constructed. The flag true makes it take the live order, hence LIVE-7 and not the engine's
    // number.
    ReceiptTemplate2OrderDetails details(370, true);
    EXPECT_TRUE(details.strip().find("LIVE-7"));
    ReceiptTemplate2LogoSection draft(370, false, true);
    EXPECT_EQ(draft.strip().texts().last(), "Draft Invoice");
    ReceiptTemplate2AmountSection amounts(370, true);
    EXPECT_TRUE(amounts.strip().texts().last().contains("42.00"));
}

TEST_F(T2Till, AmountsFollowGeneralUpdatesOfTheSalesEngine) {
    useReceipt(QStringLiteral("EN"));
    ReceiptTemplate2AmountSection amounts(370, false);
    EXPECT_EQ(amounts.strip().texts().first(), "Order Amount | 100.00 | ");
    // Changing the model does not touch the strip by itself; the view learns of it through an
    // update. Both amounts change here, so the first and the last row can each show whether a
    // rebuild took place.
    sales->orderResponse.data->totalTaxableAmt = 120;
    sales->orderRequest.amount = 130;
    // An update that names an id, here "cart-update", leaves the strip as it was. The plain
    // update() further down is the one that rebuilds it, to 120.00 and 130.00.
    sales->update({QStringLiteral("cart-update")});
    EXPECT_EQ(amounts.strip().texts().first(), "Order Amount | 100.00 | ");
    sales->update();
    EXPECT_EQ(amounts.strip().texts().first(), "Order Amount | 120.00 | ");
    EXPECT_EQ(amounts.strip().texts().last(), "Net Amount | 130.00 | ");
}

TEST_F(T2Till, CreditNoteReadsTheSavedReturnAndRebuildsToTheSameTotals) {
    for (const QString lang : {"AR", "EN", "BT"}) {
        SCOPED_TRACE(lang.toStdString());
        useReceipt(lang, 3);
        // A reference into the engine's own list, not a copy: the edits below reach the order the
        // note reads, and the JSON comparison at the end looks at that same data.
        QList<OrderItems>& lines = *sales->orderResponse.data->orderItemList;
        for (int i = 0; i < lines.size(); ++i) {
            lines[i].orderItemId = QStringLiteral("L%1").arg(i + 1);
            lines[i].purchaseCount = QStringLiteral("2");
        }
        const QByteArray before = QByteArray::fromStdString(lines.first().toJson().dump());
        SaveReturnResponseModel saved;
        saved.returnId = QStringLiteral("CN-0009");
        saved.totalAmount = 25;
        saved.taxAmount = 3.75;
        sales->returnResponse.data = saved;
        Items first;
        first.orderItemId = QStringLiteral("L1");
        first.returnQty = QStringLiteral("1");
        // L9 names no line of the order, whose ids are L1 to L3. It must neither break the note
        // nor change its total.
        Items unknown;
        unknown.orderItemId = QStringLiteral("L9");
        unknown.returnQty = QStringLiteral("5");
        sales->returnRequest.items = QList<Items>{first, unknown};

        ReturnReceiptT2 note(370);
        const QStringList texts = note.strip().texts();
        EXPECT_TRUE(texts.contains("CN-0009"));
        EXPECT_TRUE(texts.contains("INV-0042"));
        // The cheese add-on of 2.00 on a line of 2, one returned: its 1.00 is
        // part of the saved refund, which the note prints as it is.
        const QString grand = texts[texts.size() - 1];
        EXPECT_TRUE(grand.contains("25.00")) << grand.toStdString();
        // A plain update rebuilds the note. Had the first build scaled the engine's lines in
        // place, the second would scale them again and print other figures, so equal texts and
        // unchanged JSON belong together.
        sales->update();
        EXPECT_EQ(note.strip().texts(), texts);
        EXPECT_EQ(QByteArray::fromStdString(lines.first().toJson().dump()), before);
        const QImage image = captureReceiptStrip(&note);
        EXPECT_EQ(image.width(), 370);
        EXPECT_GT(image.height(), 200);
        EXPECT_TRUE(image.save(galleryDir() + QStringLiteral("/credit_note_t2_%1.png").arg(lang.toLower())));
    }
}

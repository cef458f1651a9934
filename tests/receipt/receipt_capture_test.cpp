// The receipt strips as the hosts lay them out: read from the registered
// controllers of a signed-in till, captured offscreen at the paper width.
#include "support/test_support.h"
#include "common/components/app_fonts.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "receipt/receipt_fixture.h"
#include "support/sales_till_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

using namespace receipt_fixture;

namespace {

class ReceiptTill : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest<SalesController>::SetUp();
        AppFonts::install();
        terminal = Registry::instance().put<TerminalController>(new TerminalController());
        terminal->cashierName = QStringLiteral("Sara");
        // The payment controller resets its request once when it is made.
        bool reset = false;
        payment = ensureRegistered<PaymentController>();
        onUpdate(payment, {QStringLiteral("payment-types")}, payment, [&reset] { reset = true; });
        ASSERT_TRUE(waitUntil([&] { return reset; }));
        live = Registry::instance().put<LiveOrderController>(new LiveOrderController());
    }

    // The merchant prints template 1 in lang; the engine holds a paid order of n lines.
    void useReceipt(const QString& lang, int lines = 2) {
        auth->merchantDetailsModel = merchant(lang);
        OrderInitResponseModel o = order();
        QList<OrderItems> items;
        for (int i = 0; i < lines; ++i) {
            OrderItems l =
                line(QStringLiteral("Item %1").arg(i + 1), QStringLiteral("12.5"), QStringLiteral("1"), 12.5);
            if (i % 5 == 0)
                l.itemNotes = QList<AdditionalNotes>{addon("Cheese", QString::fromUtf8("جبن"), 2, 1),
                                                     note("No ice", "")};
            items << l;
        }
        o.orderItemList = items;
        sales->orderResponse.data = o;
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
    LiveOrderController* live = nullptr;
};

TEST_F(ReceiptTill, EachLanguageComposesItsViewsAndCapturesThemAtThePaperWidth) {
    struct Case {
        QString lang;
        QStringList views;
    } cases[] = {
        {"EN",
         {"ReceiptLogoSectionEnglish", "ReceiptPrintPreview", "ItemDetailSectionWindowsEn",
          "ItemDetailSectionWindowsEn", "ItemDetailSectionWindowsEn", "AmountSectionWindowsEn",
          "PaymentSectionReceipt"}},
        {"AR",
         {"ReceiptLogoSection", "ReceiptPrintPreviewArabic", "ItemsDetailSection", "ItemsDetailSection",
          "ItemsDetailSection", "AmountSectionReceiptWindows", "PAymentSectionArabic"}},
        {"BT",
         {"ReceiptLogoSection", "ReceiptPrintPreviewArabic", "ItemsDetailSection", "ItemsDetailSection",
          "ItemsDetailSection", "AmountSectionReceiptWindows", "PAymentSectionArabic"}},
    };
    for (const Case& c : cases) {
        for (const double width : {370.0, 340.0, 240.0}) {
            SCOPED_TRACE((c.lang + QStringLiteral(" %1").arg(width)).toStdString());
            useReceipt(c.lang, 40);
            QWidget host;
            const ReceiptComposition receipt = composeReceipt(width, false, false, true, &host);
            EXPECT_EQ(receipt.templateChoice, int(c.lang == "EN" ? ReceiptTemplate::EnglishTemplate1
                                                                 : ReceiptTemplate::ArabicTemplate1));
            QStringList views;
            QList<QImage> images;
            for (QWidget* strip : receipt.strips()) {
                views << strip->metaObject()->className();
                EXPECT_EQ(stripOf(strip).view, strip->metaObject()->className());
                const QImage image = captureReceiptStrip(strip);
                EXPECT_EQ(image.width(), int(width)) << strip->metaObject()->className();
                EXPECT_GT(image.height(), 0) << strip->metaObject()->className();
                EXPECT_EQ(image.devicePixelRatio(), 1.0);
                images << image;
            }
            EXPECT_EQ(views, c.views);
            // Pages of 18, 18 and 4 lines, each line with its note rows.
            EXPECT_EQ(stripOf(receipt.pages[0]).texts().size(), 18 + 4 * 2);
            EXPECT_EQ(stripOf(receipt.pages[2]).texts().size(), 4);
            if (c.lang == "EN") {
                EXPECT_EQ(stripOf(receipt.pages[2]).texts().first(), "Item 37-Piece  | 12.50 | 1 | 12.50");
            }
            if (width != 340) {
                const QString name =
                    QStringLiteral("/receipt_t1_%1_%2").arg(c.lang.toLower()).arg(int(width));
                EXPECT_TRUE(stacked(images).save(galleryDir() + name + QStringLiteral(".png")));
                if (width == 370) {
                    const QStringList strips{"title", "details", "page1",  "page2",
                                             "page3", "amounts", "payment"};
                    for (int i = 0; i < images.size(); ++i)
                        EXPECT_TRUE(images[i].save(galleryDir() + name + "_" + strips[i] + ".png"));
                }
            }
        }
    }
}

TEST_F(ReceiptTill, StripsReadTheFreshSaleTheReprintAndTheLiveOrder) {
    useReceipt(QStringLiteral("EN"));
    // A fresh sale: the payment controller's request.
    PaymentSectionReceipt freshSale(370, false, false);
    EXPECT_EQ(
        freshSale.strip().texts().mid(0, 4),
        (QStringList{"Payment Mode: | Cash", "Cash | 115.0", "Received Total: | 120.0", "Balance: | 5.00"}));
    // A reprint: the engine's order, titled as paid even while the engine's request is saved.
    sales->orderRequest.orderStatus = QStringLiteral("SAVEORDER");
    sales->orderResponse.data->paymentMode = QStringLiteral("CSH");
    sales->orderResponse.data->netCollectedAmt = 120;
    {
        ReceiptLogoSectionEnglish title(370, false, true);
        EXPECT_EQ(title.strip().texts().last(), "Simplified Tax Invoice");
        ReceiptLogoSectionEnglish fresh(370);
        EXPECT_EQ(fresh.strip().texts().last(), "Draft Invoice");
        PaymentSectionReceipt reprint(370, false, true);
        EXPECT_EQ(reprint.strip().texts()[2], "Received Total: | 120.0");
        EXPECT_TRUE(reprint.strip().texts().contains("Cashier : | Sara"));
    }
    // A live order: the board's order and request, while the engine holds another.
    OrderInitResponseModel board = order();
    board.displayOrderId = QStringLiteral("LIVE-7");
    board.paymentStatus = QStringLiteral("A");
    board.orderItemList = QList<OrderItems>{};
    live->orderInitResponse.data = board;
    live->orderInitRequest.amount = 42;
    auth->merchantDetailsModel = merchant(QStringLiteral("BT"));
    QWidget host;
    const ReceiptComposition receipt = composeReceipt(370, true, false, false, &host);
    EXPECT_TRUE(stripOf(receipt.details).find("LIVE-7"));
    EXPECT_EQ(stripOf(receipt.title).texts().last(), "Draft Invoice");
    EXPECT_TRUE(receipt.pages.isEmpty());
    EXPECT_FALSE(receipt.payment);
    EXPECT_EQ(stripOf(receipt.amounts).texts().last(),
              QString::fromUtf8("المبلغ المستحق\nNet Amount |  | 42.00"));
    EXPECT_GT(captureReceiptStrip(receipt.amounts).height(), 0);

    // Template 2 lays out its own views.
    auth->merchantDetailsModel = merchant(QStringLiteral("EN"), 2);
    const ReceiptComposition t2 = composeReceipt(370, false, false, true, &host);
    EXPECT_EQ(t2.templateChoice, int(ReceiptTemplate::Template2));
    EXPECT_EQ(stripOf(t2.title).view, "ReceiptTemplate2LogoSection");
    EXPECT_EQ(stripOf(t2.payment).view, "ReceiptTemplate2PaymentSection");
}

TEST_F(ReceiptTill, AmountsFollowGeneralUpdatesOfTheSalesEngine) {
    useReceipt(QStringLiteral("EN"));
    AmountSectionWindowsEn amounts(false, 370);
    EXPECT_EQ(amounts.strip().texts().first(), "Order Amount | 100.00");
    sales->orderResponse.data->totalTaxableAmt = 120;
    sales->orderResponse.data->totalDiscountAmt = 23;
    sales->orderRequest.amount = 999;
    sales->update({QStringLiteral("cart-update")});
    EXPECT_EQ(amounts.strip().texts().first(), "Order Amount | 100.00");
    sales->update();
    EXPECT_EQ(amounts.strip().texts().mid(0, 2), (QStringList{"Order Amount | 120.00", "Discount | 20.00"}));
    // The net amount stays the one read when the strip was built.
    EXPECT_EQ(amounts.strip().texts().last(), "Net Amount | 115.00");
    EXPECT_EQ(captureReceiptStrip(&amounts).width(), 370);
}

namespace {

// The first and last columns with ink in the image, from row fromY down.
std::pair<int, int> inkColumns(const QImage& image, int fromY = 0) {
    int first = image.width();
    int last = -1;
    for (int y = fromY; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    return {first, last};
}

QImage policyStrip(const QString& text, Qt::LayoutDirection direction) {
    ReceiptStrip strip;
    strip.direction = direction;
    strip.width = 240;
    ReceiptCell cell;
    cell.lines = {ReceiptText{text, ReceiptStyles::fontsize14NormalAr}};
    cell.align = Qt::AlignRight;
    cell.wrappedAlign = Qt::AlignHCenter;
    strip.rows = {ReceiptRow::of({cell})};
    ReceiptStripView view;
    view.setStrip(strip);
    return captureReceiptStrip(&view);
}

} // namespace

TEST(ReceiptStripView, TextsStandOnTheirSideAndAWrappedPolicyIsCentred) {
    AppFonts::install();
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const QImage one = policyStrip(QStringLiteral("Seven days"), direction);
        const auto [oneFirst, oneLast] = inkColumns(one);
        EXPECT_GE(oneLast, 235);
        EXPECT_GT(oneFirst, 100);
        const QImage wrapped = policyStrip(
            QStringLiteral("Returns within seven days with the receipt, unused and in the box"), direction);
        EXPECT_GT(wrapped.height(), one.height());
        // The last line is short: centred, it leaves the same room on both sides.
        const auto [first, last] = inkColumns(wrapped, wrapped.height() - one.height() + 2);
        EXPECT_NEAR(first, 239 - last, 6);
        EXPECT_GT(239 - last, 20);
    }
}

} // namespace


#include "modules/printer/receipt/T2/receipt_template2_views.h"

namespace {

// The rows of an image that hold ink, top to bottom, as runs [first, last].
QList<std::pair<int, int>> inkBands(const QImage& image) {
    QList<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
        if (!ink) continue;
        if (!bands.isEmpty() && bands.last().second == y - 1) bands.last().second = y;
        else bands << std::pair{y, y};
    }
    return bands;
}

} // namespace

// The payment strip of a cash sale paid in Arabic, as the success dialog lays
// it out for the receipt. The second template sets its first line at the
// strip's top, and "نقداً" has its tanween drawn from a fallback font above
// the line it is set on: the line keeps all its ink inside the strip, none of
// it on the top edge where the capture would cut it off.
TEST_F(ReceiptTill, TheFirstArabicPaymentLineKeepsItsInkInsideTheStrip) {
    for (const char* lang : {"AR", "BT"})
        for (const int width : {370, 240}) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(width));
            useReceipt(QString::fromLatin1(lang));
            auth->merchantDetailsModel.setting->posPrintTemplate = 2;
            ReceiptTemplate2PaymentSection strip(width, false, false);
            ASSERT_TRUE(strip.strip().texts().value(0).contains(QString::fromUtf8("نقداً")));
            const QImage image = captureReceiptStrip(&strip);
            const QList<std::pair<int, int>> bands = inkBands(image);
            ASSERT_FALSE(bands.isEmpty());
            EXPECT_GT(bands.first().first, 0) << "ink on the strip's top edge";
        }
}

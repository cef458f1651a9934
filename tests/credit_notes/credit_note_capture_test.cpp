// The credit note the merchant's settings choose, laid out from the sales
// engine's return and captured at the paper width after a return is saved.
#include "support/test_support.h"
#include "common/components/app_fonts.h"
#include "credit_notes/credit_note_fixture.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/receipt/receipt_rows.h"
#include "modules/printer/return/credit_note_capture.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "support/sales_till_fixture.h"

#include <QCoreApplication>
#include <QDir>

using namespace credit_note_fixture;

namespace {

class CreditNoteTill : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest<SalesController>::SetUp();
        if (HasFatalFailure()) return;
        AppFonts::install();
        terminal = Registry::instance().put<TerminalController>(new TerminalController());
        terminal->cashierName = QStringLiteral("Sara");
        sales->returnCaptureDelayMs = 0;
        sales->clock = [] { return QDateTime(QDate(2026, 3, 6), QTime(9, 30)); };
    }

    // The engine holds the returned order, the return of burger 1 of 2 and
    // juice 4 of 4, and its saved credit note; the merchant prints lang.
    void useReturn(const QString& lang, qint64 templateNo = 1) {
        const CreditNoteData d = data(lang, {{"L1", "1"}, {"L3", "4"}});
        auth->merchantDetailsModel = receipt_fixture::merchant(lang, templateNo);
        sales->orderResponse.data = d.order;
        sales->returnRequest = d.request;
        sales->returnResponse.data = d.saved;
    }

    TerminalController* terminal = nullptr;
};


TEST_F(CreditNoteTill, TemplateAndLanguageChooseTheNote) {
    struct Case {
        QString lang;
        qint64 templateNo;
        bool withSettings;
        SalesController::CreditNoteLayout layout;
        const char* view;
    } cases[] = {
        {"EN", 1, true, SalesController::CreditNoteLayout::EnglishTemplate1, "ReturnReceiptPrintPreviewEn"},
        {"AR", 1, true, SalesController::CreditNoteLayout::ArabicTemplate1, "ReturnReceiptPrintPreviewAr"},
        {"BT", 1, true, SalesController::CreditNoteLayout::ArabicTemplate1, "ReturnReceiptPrintPreviewAr"},
        {"EN", 2, true, SalesController::CreditNoteLayout::Template2, "ReturnReceiptT2"},
        {"AR", 0, false, SalesController::CreditNoteLayout::Template2, "ReturnReceiptT2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.lang + QString::number(c.templateNo)).toStdString());
        useReturn(c.lang, c.templateNo);
        if (!c.withSettings) auth->merchantDetailsModel.setting.reset();
        ASSERT_EQ(sales->creditNoteLayout(), c.layout);
        std::unique_ptr<QWidget> view(makeCreditNote(c.layout, 340));
        ASSERT_TRUE(view);
        EXPECT_STREQ(view->metaObject()->className(), c.view);
        const ReceiptStrip& strip = static_cast<ReceiptStripView*>(view.get())->strip();
        EXPECT_EQ(strip.width, 340);
        EXPECT_TRUE(strip.find(QStringLiteral("CN-0009")));
        // The template-1 notes name the cashier; the template-2 one does not.
        if (c.layout != SalesController::CreditNoteLayout::Template2) {
            EXPECT_TRUE(strip.find(QStringLiteral("Sara")) || strip.find(QStringLiteral(" Sara")) ||
                        strip.find(QStringLiteral(" Sara ")));
        }
    }
}

TEST_F(CreditNoteTill, SavedReturnCapturesItsNoteAtThePaperWidth) {
    for (const QString& lang : {QStringLiteral("EN"), QStringLiteral("AR"), QStringLiteral("BT")}) {
        for (const double width : {370.0, 240.0}) {
            SCOPED_TRACE((lang + QStringLiteral(" %1").arg(width)).toStdString());
            useReturn(lang);
            sales->paperWidth = width;
            sales->returnImage = QImage();
            const Json linesBefore = sales->orderResponse.data->toJson();
            sales->generateReturnImageFromScreenShot();
            ASSERT_TRUE(waitUntil([&] { return !sales->returnImage.isNull(); }));
            const QImage image = sales->returnImage;
            EXPECT_EQ(image.width(), int(width));
            EXPECT_GT(image.height(), 300);
            // Printed black on white.
            EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
            // Building the note leaves the loaded order as it was.
            EXPECT_EQ(sales->orderResponse.data->toJson(), linesBefore);
            // The view was made for the capture and is gone with it.
            EXPECT_FALSE(sales->returnCapture->view());
            EXPECT_TRUE(
                image.save(galleryDir() +
                           QStringLiteral("/credit_note_t1_%1_%2.png").arg(lang.toLower()).arg(int(width))));
        }
    }
}

} // namespace

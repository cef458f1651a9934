/*
 * Builds the receipt views that are laid out out of sight next to the cart so that capture
 * controllers can take them. makeCartReceiptStrip picks the view class from the merchant's receipt
 * template, hiddenStripBox wraps it in a box of no height and attaches the capture, and the two
 * column builders stack these boxes. cartReceiptStrips binds to capture controllers the sales
 * controller already holds, while cartItemPageStrips fills the sales controller's list with new
 * ones. Paper width, invoice mode and order state are read from the sales controller on each call,
 * so a column shows the order as it was when built.
 */
#include "modules/sales/screens/sub_screens/right_card_view/cart_receipt_strips.h"

#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/receipt/T2/receipt_template2_views.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"

#include <QScrollArea>
#include <QVBoxLayout>

QWidget* makeCartReceiptStrip(CartStrip strip, double width, bool isInvoiceList, const QList<OrderItems>& page,
                              bool isLiveOrder) {
    // Without a registered AuthController the template is chosen from a default MerchantDetails,
    // so a strip can still be built.
    AuthController* auth = registered<AuthController>();
    const ReceiptTemplate choice =
        chooseReceiptTemplate(auth ? auth->merchantDetailsModel : MerchantDetails());
    if (choice == ReceiptTemplate::Template2) {
        switch (strip) {
        case CartStrip::Title:
            // The view constructors do not agree on argument order: here isInvoiceList comes
            // before isLiveOrder, in ReceiptLogoSection after it, and AmountSectionWindowsEn takes
            // the flag before the width. bool and double convert silently, so the compiler does
            // not report a swap.
            return new ReceiptTemplate2LogoSection(width, isInvoiceList, isLiveOrder);
        case CartStrip::Details:
            return new ReceiptTemplate2OrderDetails(width, isLiveOrder);
        case CartStrip::Amounts:
            return new ReceiptTemplate2AmountSection(width, isLiveOrder);
        case CartStrip::Payment:
            return new ReceiptTemplate2PaymentSection(width, isLiveOrder, isInvoiceList);
        case CartStrip::ItemPage:
            return new ItemDetailsFortemplate2(width, page);
        }
        return nullptr;
    }
    // Past the Template2 branch, whatever is not EnglishTemplate1 falls to the second return of
    // each case.
    const bool english = choice == ReceiptTemplate::EnglishTemplate1;
    switch (strip) {
    case CartStrip::Title:
        if (english) return new ReceiptLogoSectionEnglish(width, isLiveOrder);
        return new ReceiptLogoSection(width, isLiveOrder, isInvoiceList);
    case CartStrip::Details:
        if (english) return new ReceiptPrintPreview(width, isLiveOrder);
        // The payment controller has to be registered before the constructor below runs; the
        // English preview is built without this step.
        ensureRegistered<PaymentController>();
        return new ReceiptPrintPreviewArabic(width, isLiveOrder);
    case CartStrip::Amounts:
        if (english) return new AmountSectionWindowsEn(isLiveOrder, width);
        return new AmountSectionReceiptWindows(width, isLiveOrder);
    case CartStrip::Payment:
        if (english) return new PaymentSectionReceipt(width, isLiveOrder, isInvoiceList);
        return new PAymentSectionArabic(width, isLiveOrder, isInvoiceList);
    case CartStrip::ItemPage:
        if (english) return new ItemDetailSectionWindowsEn(width, page);
        return new ItemsDetailSection(width, page);
    }
    return nullptr;
}

QWidget* hiddenStripBox(QWidget* view, double paperWidth, const std::shared_ptr<ScreenshotController>& capture,
                        bool fixedWidth) {
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("hiddenStrip"));
    // The box takes no height in the panel, while the view inside keeps its own size.
    box->setFixedHeight(0);
    if (fixedWidth) box->setFixedWidth(int(paperWidth));
    // The empty box is returned before the capture is touched, so a missing view leaves the
    // controller as it was.
    if (!view) return box;
    auto* area = new QScrollArea(box);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable scroll area fits the view to its viewport but never below the view's minimum
    // size, so an area 0 high still leaves the view the height its content needs.
    area->setWidgetResizable(true);
    // The scroll area takes ownership of the view, so deleting the box deletes both.
    area->setWidget(view);
    area->setGeometry(0, 0, int(paperWidth), 0);
    if (capture) capture->attach(view);
    return box;
}

namespace {

bool stripsShown(const SalesController& sales) {
    // A missing status reads as an empty text, which is not "INITORDER", so showInvoiceBody alone
    // then decides.
    return sales.showInvoiceBody && sales.orderRequest.orderStatus.value_or(QString()) != QLatin1String("INITORDER");
}

QWidget* stripColumn() {
    auto* column = new QWidget();
    column->setFixedHeight(0);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return column;
}

} // namespace

QWidget* cartReceiptStrips(SalesController& sales) {
    QWidget* column = stripColumn();
    column->setObjectName(QStringLiteral("receiptStrips"));
    const double width = sales.paperWidth;
    const bool invoice = sales.invoiceListMode;
    auto add = [&](CartStrip strip, const std::shared_ptr<ScreenshotController>& capture) {
        QWidget* view = makeCartReceiptStrip(strip, width, invoice);
        // The number is the enum's position: Title gives "receiptStrip0", Payment "receiptStrip3".
        if (view) view->setObjectName(QStringLiteral("receiptStrip%1").arg(int(strip)));
        column->layout()->addWidget(hiddenStripBox(view, width, capture));
    };
    // The kitchen tickets come first; their views belong to the ticket printing.
    if (stripsShown(sales)) {
        add(CartStrip::Title, sales.titleCapture);
        add(CartStrip::Details, sales.headerCapture);
        add(CartStrip::Amounts, sales.amountCapture);
    }
    // Payment depends on invoice mode alone, so it can be the sole strip in the column when
    // stripsShown() is false.
    if (invoice) add(CartStrip::Payment, sales.paymentCapture);
    return column;
}

QWidget* cartItemPageStrips(SalesController& sales) {
    QWidget* column = stripColumn();
    column->setObjectName(QStringLiteral("itemPageStrips"));
    if (!stripsShown(sales)) return column;
    const QList<OrderItems> lines =
        sales.orderResponse.data ? sales.orderResponse.data->orderItemList.value_or(QList<OrderItems>())
                                 : QList<OrderItems>();
    sales.itemPageCaptureControllers.clear();
    // Page and controller are added in the same pass, so entry n of the list belongs to box n of
    // the column. With pages of 18, 40 lines give three pages of 18, 18 and 4.
    for (const QList<OrderItems>& page : splitItemPages(lines)) {
        auto capture = std::make_shared<ScreenshotController>();
        sales.itemPageCaptureControllers << capture;
        QWidget* view = makeCartReceiptStrip(CartStrip::ItemPage, sales.paperWidth, sales.invoiceListMode, page);
        if (view) view->setObjectName(QStringLiteral("itemPageStrip"));
        column->layout()->addWidget(hiddenStripBox(view, sales.paperWidth, capture, false));
    }
    return column;
}

/*
 * Shows the dialog that ends a payment and hosts the hidden receipt strips the capture renders.
 * openPaymentSuccessDialog sizes it from the window and the merchant's QR setting, puts it on the
 * dialog host and remembers it in openDialog. The content is a region on "pay-section"; nested in
 * it, the buttons are a region of their own on "print-wait", so a change of the print state leaves
 * the strips alone. Window changes arrive through the frame's sizeFor in followWindow, which
 * resizes in place and rebuilds just the buttons. Escape, back and taps outside do not close it;
 * newOrder does, once the controller has finished preparing the next order.
 */
#include "modules/payment/screens/sub_screens/payment_success.h"
#include "modules/printer/receipt/T2/receipt_template2_views.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/services/app_flags.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/components/qr_painter.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int kTitleHeight = 70;
// The largest side of the code itself. Its white card adds kQrMargin on both sides, so it is at
// most 330 + 2 * 10 = 350 wide.
constexpr int kQrSide = 330;
constexpr int kQrMargin = 10;
constexpr int kButtonRowHeight = 65;
constexpr int kButtonGap = 10;

// The one success dialog on screen, so a second announcement opens no copy.
QPointer<PaymentSuccess> openDialog;

// The payment's own auth controller comes first, then the registered one. With neither, the answer
// is an empty MerchantDetails, so callers need no null check.
MerchantDetails merchantOf(const PaymentController* payment) {
    const AuthController* auth =
        payment && payment->authController ? payment->authController.data() : registered<AuthController>();
    return auth ? auth->merchantDetailsModel : MerchantDetails();
}

// A missing setting and a missing flag both read as an empty text, which the callers treat like
// any value other than "A": no QR.
QString qrSetting(const PaymentController* payment) {
    const MerchantDetails merchant = merchantOf(payment);
    return merchant.setting ? merchant.setting->showSuccessQrInPos.value_or(QString()) : QString();
}

// Still null when the payment has no sales controller and none is registered, so callers test the
// result.
SalesController* salesOf(const PaymentController* payment) {
    return payment && payment->salesController ? payment->salesController.data()
                                               : registered<SalesController>();
}

// A strip laid out at its full height inside a box of no size: it takes no
// room in the dialog (nor widens a phone's dialog to the paper's width), and
// the capture renders it whole.
QWidget* hiddenStrip(QWidget* strip, double width, QWidget* holder) {
    if (!strip) return nullptr;
    // The strip is in no layout, so nothing else gives it a size. A strip whose height depends on
    // its width is asked for the height at the paper's width; others use their size hint. The
    // holder's zero size clips it on screen without shrinking it.
    strip->resize(int(width), strip->hasHeightForWidth() ? strip->heightForWidth(int(width))
                                                         : strip->sizeHint().height());
    return holder;
}

} // namespace

// For example, a desktop window of 1920 x 1080 with "A" gives 864 x 810 and without it 864 x 200;
// a mobile window of 400 x 800 with "A" gives 320 x 590. Fractions are cut off, not rounded.
QSize paymentSuccessSize(QSize window, bool isMobile, const QString& showSuccessQrInPos) {
    const double w = window.width();
    const double h = window.height();
    double width = 0;
    double height = 0;
    if (isMobile) {
        width = 0.8 * w;
        height = 0.65 * h + 70;
    } else {
        // The width does not grow evenly across the limit: 1500 gives 0.2 * 1500 + 190 = 490,
        // while 1501 gives 675.
        width = w > 1500 ? 0.45 * w : 0.2 * w + 190;
        height = w > 1500 ? 0.91 * h : 0.8 * h;
    }
    if (showSuccessQrInPos == QLatin1String("A")) {
        if (!isMobile) height = 0.75 * h;
    } else {
        height = 200;
    }
    return {int(width), int(height)};
}

// The caller passes no merchant, so it is looked up through the registered payment controller, or
// through the registered auth controller when there is none. A new receipt template needs a case
// here and in makeAmountStrip, or its strip is left out of the dialog.
QWidget* makePaymentStrip(double width, QWidget* parent) {
    switch (chooseReceiptTemplate(merchantOf(registered<PaymentController>()))) {
    case ReceiptTemplate::EnglishTemplate1:
        return new PaymentSectionReceipt(width, false, false, parent);
    case ReceiptTemplate::ArabicTemplate1:
        return new PAymentSectionArabic(width, false, false, parent);
    case ReceiptTemplate::Template2:
        return new ReceiptTemplate2PaymentSection(width, false, false, parent);
    }
    return nullptr;
}

QWidget* makeAmountStrip(double width, QWidget* parent) {
    switch (chooseReceiptTemplate(merchantOf(registered<PaymentController>()))) {
    case ReceiptTemplate::EnglishTemplate1:
        // This constructor takes the flag before the width, the other two after it. Mind the order
        // when editing: a bool and a double convert into each other silently.
        return new AmountSectionWindowsEn(false, width, parent);
    case ReceiptTemplate::ArabicTemplate1:
        return new AmountSectionReceiptWindows(width, false, parent);
    case ReceiptTemplate::Template2:
        return new ReceiptTemplate2AmountSection(width, false, parent);
    }
    return nullptr;
}

PaymentSuccess::PaymentSuccess(PaymentController* payment, QSize size, QWidget* parent)
    : QWidget(parent), payment_(payment), size_(size) {
    setObjectName(QStringLiteral("PaymentSuccess"));
    // The dialog must be able to hold the focus itself, or keyPressEvent would not see Escape and
    // back.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(size);
    // The layout and window width are stored before the region is made, because buildButtons
    // computes the row from them.
    mobile_ = appIsMobile();
    windowWidth_ = ViewMetrics::windowWidth();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new RebuildRegion(
        payment, {QStringLiteral("pay-section")}, [this] { return buildContent(); }, this));
}

void PaymentSuccess::followWindow(QSize window) {
    const bool mobile = CommonController::isMobileSize(window);
    const QSize size = paymentSuccessSize(window, mobile, qrSetting(payment_));
    // The window's width is compared as well, since the desktop button row depends on it. Going
    // from 1000 to 1004 leaves the dialog 390 wide, but the row grows from 300 to 301.
    if (size == size_ && mobile == mobile_ && window.width() == windowWidth_) return;
    size_ = size;
    mobile_ = mobile;
    windowWidth_ = window.width();
    setFixedSize(size);
    // The report QR takes the new width as it was laid out for the first.
    if (auto* card = findChild<QWidget*>(QStringLiteral("reportQr"))) {
        const int side = qMin(kQrSide, size_.width() - 2 * kQrMargin);
        card->setFixedSize(side + 2 * kQrMargin, side + 2 * kQrMargin);
        // The code is placed in its card by hand, without a layout, so resizing the card does not
        // move or scale it.
        if (auto* qr = card->findChild<QrCodePainter*>()) qr->setGeometry(kQrMargin, kQrMargin, side, side);
    }
    // Only the buttons are built again: the hidden strips may be being captured.
    if (buttons_) buttons_->rebuild();
}

void PaymentSuccess::keyPressEvent(QKeyEvent* event) {
    // Only the new-order button ends the dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Accepting the key stops it here; an ignored one would travel on to the parent widgets.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs again on each "pay-section", so the strips, the title, the QR and the button region are all
// new afterwards. The strips are therefore attached to their captures again each time.
QWidget* PaymentSuccess::buildContent() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PaymentController* payment = payment_;
    SalesController* sales = salesOf(payment);
    const double paper = payment ? payment->paperWidth : 370;

    // The payment strip is made only once the payment counts as successful. The amounts strip
    // below does not look at this flag but at the order's own data.
    if (payment && payment->isPaymentSuccess) {
        auto* holder = new QWidget(content);
        holder->setObjectName(QStringLiteral("paymentStripHolder"));
        holder->setFixedSize(0, 0);
        if (QWidget* strip = makePaymentStrip(paper, holder)) {
            payment->paymentScreenshotController->attach(strip);
            column->addWidget(hiddenStrip(strip, paper, holder));
        } else {
            // The holder has to exist first, as the strip's parent. When no strip comes of it, it
            // is removed again and the layout gets nothing.
            delete holder;
        }
    }
    if (sales && sales->orderResponse.data && paymentDialogShowsAmounts(*sales->orderResponse.data)) {
        auto* holder = new QWidget(content);
        holder->setObjectName(QStringLiteral("amountStripHolder"));
        holder->setFixedSize(0, 0);
        if (QWidget* strip = makeAmountStrip(paper, holder)) {
            if (sales->amountCapture) sales->amountCapture->attach(strip);
            column->addWidget(hiddenStrip(strip, paper, holder));
        } else {
            delete holder;
        }
    }

    auto* title = new QWidget(content);
    title->setObjectName(QStringLiteral("orderIdCard"));
    title->setFixedHeight(kTitleHeight);
    // A plain widget does not paint its palette's window colour unless this is switched on.
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, AppColors::titleBarStart());
    title->setPalette(pal);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(10, 0, 10, 0);
    const QString orderId = sales && sales->orderResponse.data
                                ? sales->orderResponse.data->displayOrderId.value_or(QString())
                                : QString();
    auto* orderText = new TextBns({.text = orderId, .fontSize = 25, .color = AppColors::white()}, title);
    orderText->setObjectName(QStringLiteral("displayOrderId"));
    orderText->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(orderText, 1, Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(30);

    if (qrSetting(payment) == QLatin1String("A")) {
        // An offline payment has no report text: then there is nothing to show.
        const QString text = payment && payment->paymentResponse.data
                                 ? payment->paymentResponse.data->reportsQrStr.value_or(QString())
                                 : QString();
        // The card is made only when encodeQr returns a matrix, so a text it gives none for leaves
        // no empty white square.
        if (std::optional<QrMatrix> matrix = encodeQr(text.toUtf8(), 12)) {
            // The side shrinks with a narrow dialog: at 256 wide it is 256 - 20 = 236.
            // followWindow repeats this calculation, so both must change together.
            const int side = qMin(kQrSide, size_.width() - 2 * kQrMargin);
            auto* card = new QWidget(content);
            card->setObjectName(QStringLiteral("reportQr"));
            card->setAutoFillBackground(true);
            QPalette white = card->palette();
            white.setColor(QPalette::Window, AppColors::white());
            card->setPalette(white);
            card->setFixedSize(side + 2 * kQrMargin, side + 2 * kQrMargin);
            auto* qr = new QrCodePainter(std::move(*matrix), card);
            qr->setGeometry(kQrMargin, kQrMargin, side, side);
            column->addWidget(card, 0, Qt::AlignHCenter);
        }
    }
    column->addSpacing(10);
    auto* buttons = new RebuildRegion(
        payment, {QStringLiteral("print-wait")}, [this] { return buildButtons(); }, content);
    // Kept for followWindow. The guarded pointer becomes null by itself when a rebuild of the
    // content destroys this region.
    buttons_ = buttons;
    column->addWidget(buttons, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return content;
}

QWidget* PaymentSuccess::buildButtons() {
    // The mobile row follows the dialog's width, the desktop row the window's. A mobile dialog of
    // 320 gives a row of 295 and buttons of (295 - 10) / 2 = 142; a desktop window of 1920 gives
    // 576 and 283.
    const int rowWidth = mobile_ ? size_.width() - 25 : int(0.3 * windowWidth_);
    const int buttonWidth = (rowWidth - kButtonGap) / 2;
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("successButtons"));
    row->setFixedSize(rowWidth, kButtonRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kButtonGap);
    // A controller that is gone is treated like printing in progress, so the buttons further down
    // are built with a live controller.
    if (!payment_ || payment_->isPrintLoading) {
        // Printing is still being handed over: nothing can be tapped.
        auto* newOrder = new SecondaryLoadingButton({.height = kButtonRowHeight,
                                                     .width = buttonWidth,
                                                     .color = AppColors::confirmGreen(),
                                                     .margin = {}},
                                                    row);
        newOrder->setObjectName(QStringLiteral("newOrderLoading"));
        auto* print = new SecondaryLoadingButton({.height = kButtonRowHeight,
                                                  .width = buttonWidth,
                                                  .color = AppColors::secondaryOrange(),
                                                  .margin = {}},
                                                 row);
        print->setObjectName(QStringLiteral("printLoading"));
        layout->addWidget(newOrder, 1);
        layout->addWidget(print, 1);
        return row;
    }
    auto* newOrder = new SecondaryColoredButton({.height = kButtonRowHeight,
                                                 .text = trKey(QStringLiteral("new_order_label")),
                                                 .color = AppColors::confirmGreen(),
                                                 .onClick = [this] { this->newOrder(); }},
                                                row);
    newOrder->setObjectName(QStringLiteral("newOrderButton"));
    QPointer<PaymentController> payment = payment_;
    auto* print = new SecondaryColoredButton({.height = kButtonRowHeight,
                                              .text = trKey(QStringLiteral("print_label")),
                                              .color = AppColors::mainBlue(),
                                              .onClick =
                                                  [payment] {
                                                      // Tested again at the tap, since printing may have
                                                      // started after this button was built and before the
                                                      // region replaced it.
                                                      if (payment && !payment->isPrintLoading)
                                                          sales_reply::detach(payment->printRecipt(),
                                                                              "the receipt reprint");
                                                  }},
                                             row);
    print->setObjectName(QStringLiteral("printButton"));
    newOrder->setFixedWidth(buttonWidth);
    print->setFixedWidth(buttonWidth);
    layout->addWidget(newOrder);
    layout->addWidget(print);
    return row;
}

// ending_ is not lowered again, so a double tap starts the new order once. While printing is
// handed over the call does nothing.
void PaymentSuccess::newOrder() {
    if (ending_ || !payment_ || payment_->isPrintLoading) return;
    ending_ = true;
    // The guards are handed over as parameters, not captured. A coroutine copies its parameters
    // into its own frame, while the captures would belong to this temporary lambda and be gone
    // after the first suspension.
    sales_reply::detach(
        [](QPointer<PaymentSuccess> self, QPointer<PaymentController> payment) -> QCoro::Task<> {
            co_await payment->newOrderAfterPayment();
            // The dialog may have been destroyed during the wait, and then there is nothing left
            // to close.
            if (!self) co_return;
            // The dialog's page on the dialog host is one of its ancestors.
            if (WidgetFeedback* feedback = WidgetFeedback::current(); feedback && feedback->dialogHost())
                for (QWidget* w = self; w; w = w->parentWidget())
                    if (feedback->dialogHost()->isShowing(w)) {
                        // The search ends with the first page closed, so the chain of parents is
                        // not followed further once that page may be going away.
                        feedback->dialogHost()->close(w);
                        break;
                    }
        }(this, payment_),
        "the new order after a payment");
}

void openPaymentSuccessDialog(QWidget* parent) {
    Q_UNUSED(parent);
    PaymentController* payment = registered<PaymentController>();
    WidgetFeedback* feedback = WidgetFeedback::current();
    if (!payment || !feedback || !feedback->dialogHost()) return;
    // That the dialog still exists is not enough, since one already taken off the host can live a
    // little longer. Only a dialog the host is showing, itself or through an ancestor, blocks a
    // new one.
    if (openDialog) {
        for (QWidget* w = openDialog; w; w = w->parentWidget())
            if (feedback->dialogHost()->isShowing(w)) return;
    }
    const QSize size = paymentSuccessSize(ViewMetrics::windowSize(), appIsMobile(), qrSetting(payment));
    auto* dialog = new PaymentSuccess(payment, size);
    AlertFrame frame;
    frame.width = size.width();
    frame.height = size.height();
    frame.padding = {};
    frame.tapOutsideCloses = false;
    frame.backCloses = false;
    frame.barrierColor = QColor(0x9E, 0x9E, 0x9E, 102); // grey at 40 %
    // A window made narrow or wide while the dialog shows gets the dialog of
    // that layout, its buttons whole.
    frame.sizeFor = [guard = QPointer<PaymentSuccess>(dialog)](QSize window) {
        if (!guard) return QSize(-1, -1);
        guard->followWindow(window);
        return guard->size();
    };
    // openDialog is set only after the host has taken the dialog, so a refused one does not count
    // as open.
    if (!feedback->alert(dialog, frame)) return;
    openDialog = dialog;
    // The focus goes to the dialog itself, so the first Escape already reaches its keyPressEvent.
    dialog->setFocus();
}

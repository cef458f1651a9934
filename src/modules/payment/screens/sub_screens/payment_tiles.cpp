/*
 * Builds the panel under the chosen payment kind: paymentTileFor picks the tile, and the cash,
 * bank and credit tiles show the payment controller's state and hand typed texts and taps back to
 * it. Constructing one of these three also changes the controller: cash and bank empty the
 * customer names, credit empties the last search results and the creditor account. What changes
 * while a tile is open sits in regions on "bank-type" and "payment-amount", or in PaymentBankView,
 * which rebuilds itself. The mobile number field of the credit tile is outside such regions, so it
 * keeps its text and cursor while results arrive.
 */
#include "modules/payment/screens/sub_screens/payment_tiles.h"

#include "common/components/amount_input.h"
#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_image_container.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/tap_on_release.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/components/payment_currency_view.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/payment_screen_parts.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

bool tilesAreEnglish() {
    return trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
}

QString tileText(const char* key) {
    return trKey(QString::fromLatin1(key));
}

// An amount field: digits, one separator, two decimals, no sign.
QLineEdit* amountField(const QString& text, const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setText(text);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // textEdited is sent for the user's edits but not for setText, so putting the old text back
    // does not run this handler again. The lambda is mutable because it carries the last accepted
    // text along, beginning with the one the field opened with.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, last = text](const QString& now) mutable {
        if (!amount_input::isAmountInProgress(now)) {
            field->setText(last);
            return;
        }
        last = now;
    });
    return field;
}

// A mobile field: digits with a leading "+", as long as "+9665XXXXXXXX".
QLineEdit* tilesMobileField(const QString& text, QWidget* parent) {
    // The field is bound to nothing here; the caller connects it to the controller text it stands
    // for.
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("mobileField"));
    field->setPlaceholderText(tileText("enter_mobile_number_label"));
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\+?[0-9]{0,12}$")), field));
    field->setMaxLength(13);
    field->setText(text);
    field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    return field;
}

QWidget* loading() {
    return new ActivityIndicator(24, std::nullopt);
}

// The card the terminal's prompt is drawn on: title, waves and a chip.
class CardPrompt : public QWidget {
public:
    explicit CardPrompt(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("cardPrompt"));
        const bool mobile = registered<CommonController>() && registered<CommonController>()->isMobile;
        // On the desktop the card takes 32% of the window's width but at least 240, a floor that
        // applies below a window of 750. A window of 1000 gives 320 x 213, the mobile layout 300 x
        // 200.
        const int w = mobile ? 300 : std::max(240, int(ViewMetrics::windowWidth() * 0.32));
        setFixedSize(w, int(w / 1.5));
    }
    QString title() const { return tileText("swipe_your_card"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::mainBlue());
        p.drawRoundedRect(rect(), 16, 16);
        QFont f = font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        const QRect titleBox(20, 20, width() - 40, 40);
        p.drawText(titleBox, Qt::AlignLeading | Qt::AlignVCenter, title());
        // The contactless waves after the title, and the chip under it.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The waves sit at the end of the title line, 40 from the edge: on the right normally, on
        // the left in a right-to-left layout.
        const int wx = rtl ? 40 : width() - 40;
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 1; i <= 3; ++i) {
            const int r = 6 * i;
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
            // Starting at -45 with a span of 90, the arcs bulge to the right; starting at 135 they
            // bulge to the left. The radii are 6, 12 and 18 around one centre at the title's
            // middle height.
            p.drawArc(QRect(wx - r, 40 - r, 2 * r, 2 * r), rtl ? 135 * 16 : -45 * 16, 90 * 16);
        }
        // Mirrored like the waves: 30 from the left edge, or from the right one, where width - 90
        // plus the chip's 60 leaves the same 30.
        const QRect chip(rtl ? width() - 90 : 30, height() / 2, 60, 45);
        p.setPen(QPen(QColor(0x8D, 0x6E, 0x25), 1.5));
        p.setBrush(QColor(0xE6, 0xC2, 0x5C));
        p.drawRoundedRect(chip, 8, 8);
        p.drawLine(chip.left(), chip.center().y(), chip.right(), chip.center().y());
        p.drawLine(chip.center().x(), chip.top(), chip.center().x(), chip.bottom());
    }
};

} // namespace

// Cash is the fallback as well: a missing controller, an empty kind and a kind without a branch
// here all get the cash tile. The kinds are compared by their translation keys, not by the text on
// screen.
QWidget* paymentTileFor(PaymentController* payment, QWidget* parent) {
    const QString kind = payment ? payment->selectedPaymentType : QString();
    if (kind == QLatin1String("bank_label")) return new BankTile(payment, parent);
    if (kind == QLatin1String("credit_label")) return new CreditTile(payment, parent);
    if (kind == QLatin1String("wallet_label")) return new WalletTile(parent);
    return new CashTile(payment, parent);
}

CashTile::CashTile(PaymentController* payment, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CashTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (!payment) return;
    // Both names are emptied before the loading check below, so this happens even when the tile
    // shows nothing but the indicator.
    payment->paymentRequest.creditCustomerName = QStringLiteral("");
    payment->customerDetails.customerName = QStringLiteral("");
    if (payment->isPaymentLoading) {
        column->addWidget(loading());
        return;
    }
    const QSize window = ViewMetrics::windowSize();
    // A window at least as wide as it is high gets the notes and coins to tap; a portrait one gets
    // a field to type in. 1024 x 768 shows the notes, 768 x 1024 the field.
    if (window.width() >= window.height()) {
        PaymentCurrencyView::Options options;
        options.screenWidth = window.width();
        QPointer<PaymentController> p(payment);
        options.tapOnCurrencyNote = [p](double value) {
            if (p) p->amountUpdate(value);
        };
        // Coins use the same handler as notes: a tap passes the value of the piece to
        // amountUpdate.
        options.tapOnCurrencyCoin = options.tapOnCurrencyNote;
        column->addWidget(
            new PaymentCurrencyView(payment->currencyResponse.data.value_or(QList<CurrencyListResponseModal>()), options));
        return;
    }
    auto* field = amountField(payment->cashAmountController, tileText("enter_amount_label"), this);
    field->setObjectName(QStringLiteral("cashAmountField"));
    QPointer<PaymentController> p(payment);
    // Typed text goes through cashAmountTyped instead of being stored directly, as the bank amount
    // is.
    connect(field, &QLineEdit::textChanged, this, [p](const QString& text) {
        if (p) p->cashAmountTyped(text);
    });
    column->addWidget(field);
    column->addStretch(1);
    field->setFocus();
}

// The content depends on two sources: the terminal's ready flag and the "bank-selection" tag. Both
// report changes only, so the constructor calls rebuild once itself for the first content.
PaymentBankView::PaymentBankView(PaymentController* payment, QWidget* parent) : QWidget(parent), payment_(payment) {
    setObjectName(QStringLiteral("PaymentBankView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (HomeController* home = registered<HomeController>())
        connect(&home->isTerminalReady, &ObservableBase::changed, this, [this] { rebuild(); });
    if (payment) onUpdate(payment, {QStringLiteral("bank-selection")}, this, [this] { rebuild(); });
    rebuild();
}

void PaymentBankView::rebuild() {
    if (content_) {
        // A rebuild can be set off by a tap on a brand inside this very content, so the old widget
        // must not be deleted while its handler is still running. Hiding it takes it out of the
        // layout at once, and deleteLater removes it when control is back in the event loop.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* box = new QVBoxLayout(content_);
    box->setContentsMargins(0, 0, 0, 0);
    PaymentController* payment = payment_;
    if (!payment) return;
    const HomeController* home = registered<HomeController>();
    // A ready terminal takes the place of the brands: the prompt is shown and the grid is not
    // built.
    if (home && home->isTerminalReady()) {
        box->addWidget(new CardPrompt(content_), 0, Qt::AlignHCenter);
        return;
    }
    // Has to run before the grid is built, because each cell compares its brand with
    // selectedPgChargeId just once, while it is made.
    payment->keepCardBrandChosen();
    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    const QList<BankTypeModel> brands = payment->bankListResponse.data.value_or(QList<BankTypeModel>());
    QPointer<PaymentController> p(payment);
    for (int i = 0; i < brands.size(); ++i) {
        // The handlers keep their own copy of the brand, so a tap does not depend on the list
        // still being the one the grid was built from.
        const BankTypeModel brand = brands[i];
        const bool chosen = brand.chargeIdText() == payment->selectedPgChargeId;
        // The whole brand, its picture included, answers a tap.
        auto* cell = new TapOnRelease<QWidget>([p, brand] {
            if (p) p->chooseCardBrand(brand);
        });
        cell->setObjectName(QStringLiteral("brandCell"));
        auto* cellBox = new QVBoxLayout(cell);
        cellBox->setContentsMargins(4, 4, 4, 4);
        const QString url = brand.imgUrl.value_or(QString());
        if (!url.isEmpty())
            cellBox->addWidget(new ImageContainer({.height = 40, .radius = 4, .width = 80, .url = url}), 0, Qt::AlignHCenter);
        // In Arabic a brand without an Arabic name falls back to the other one; in English there
        // is no fallback and the text may be empty.
        const QString name = tilesAreEnglish() ? brand.paymentBrand.value_or(QString()) : brand.paymentBrandAr.value_or(brand.paymentBrand.value_or(QString()));
        auto* button = new SecondaryButton({.height = 36,
                                            .text = name,
                                            .color = chosen ? AppColors::mainBlue() : AppColors::lightPanel(),
                                            .textColor = chosen ? AppColors::white() : std::optional<QColor>(),
                                            .onClick = [p, brand] {
                                                if (p) p->chooseCardBrand(brand);
                                            }});
        button->setObjectName(chosen ? QStringLiteral("chosenBrand") : QStringLiteral("brand"));
        cellBox->addWidget(button);
        // Four brands to a row: the brand at index 5 goes to row 1, column 1.
        grid->addWidget(cell, i / 4, i % 4);
    }
    box->addLayout(grid);
}

BankTile::BankTile(PaymentController* payment, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BankTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (!payment) return;
    payment->paymentRequest.creditCustomerName = QStringLiteral("");
    payment->customerDetails.customerName = QStringLiteral("");
    QPointer<PaymentController> p(payment);
    // The brands and the split have separate regions, so adding or removing a card part does not
    // build the brand grid again.
    column->addWidget(new RebuildRegion(payment, {QStringLiteral("bank-type")}, [p]() -> QWidget* {
        if (!p) return nullptr;
        if (p->bankListResponse.isLoading) return loading();
        return new PaymentBankView(p);
    }));
    column->addWidget(new RebuildRegion(payment, {QStringLiteral("payment-amount")}, [p]() -> QWidget* {
        // The amount field and the list of card parts belong to a split payment; for any other the
        // region stays empty.
        if (!p || !p->paymentRequest.multiple.value_or(false)) return nullptr;
        auto* section = new QWidget();
        auto* v = new QVBoxLayout(section);
        // The card parts, each with its place in the split; the cash part
        // that a payment which failed added is not one of them.
        const auto lines = p->paymentRequest.orderPaymentSplit.value_or(QList<OrderPaymentSplit>());
        // Holds positions in the whole split, not in the table. With a cash part first and two
        // card parts after it, the list is 1 and 2, so the table's first line removes part 1 and
        // leaves the cash part alone.
        QList<int> cardLines;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].paymentMode == QLatin1String("BNK")) cardLines << i;
        if (!cardLines.isEmpty()) {
            auto* table = new QGridLayout();
            table->addWidget(new BodyText({.text = tileText("amount_label")}), 0, 0);
            table->addWidget(new BodyText({.text = tileText("bank_reference_number_label")}), 0, 1);
            for (int row = 1; row <= cardLines.size(); ++row) {
                const int i = cardLines[row - 1];
                table->addWidget(new BodyText({.text = lines[i].paymentAmount.value_or(QString())}), row, 0);
                table->addWidget(new BodyText({.text = QStringLiteral("--")}), row, 1);
                auto* remove = new SecondaryButton({.height = 30, .text = QStringLiteral("✕"),
                                                    .color = AppColors::dangerRed(), .textColor = AppColors::white(),
                                                    .onClick = [p, i] {
                                                        // The position is fixed when the button is built, so
                                                        // it is right only for the split as it was then.
                                                        // Whatever changes the split has to announce
                                                        // "payment-amount", or these buttons would point at
                                                        // other parts.
                                                        if (p) p->removeSplitLine(i);
                                                    }});
                remove->setObjectName(QStringLiteral("deleteSplitLine"));
                remove->setFixedWidth(36);
                table->addWidget(remove, row, 2);
            }
            auto* card = new QWidget();
            card->setLayout(table);
            table->setColumnStretch(0, 1);
            table->setColumnStretch(1, 1);
            auto* framed =
                new CardView({.padding = Spacing::all(8), .height = 40 + 40 * int(cardLines.size()), .child = card});
            framed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
            v->addWidget(framed);
        }
        auto* row = new QHBoxLayout();
        row->addWidget(new BodyText({.text = tileText("amount_label")}));
        // The region may be rebuilt at any time, so the field starts from the controller's text
        // and stores each change there.
        auto* field = amountField(p->bankAmountController, QStringLiteral("00.00"), section);
        field->setObjectName(QStringLiteral("bankAmountField"));
        QObject::connect(field, &QLineEdit::textChanged, field, [p](const QString& text) {
            if (p) p->bankAmountController = text;
        });
        row->addWidget(field, 1);
        v->addLayout(row);
        auto* add = new SecondaryButton({.height = 40, .text = tileText("add_label"), .padding = Spacing::h(16),
                                         .color = AppColors::confirmGreen(), .textColor = AppColors::white(),
                                         .onClick = [p] {
                                             // The amount is not passed along; it is already in
                                             // bankAmountController.
                                             if (p) p->addSplitCardPart();
                                         }});
        add->setObjectName(QStringLiteral("addCardPart"));
        v->addWidget(add, 0, Qt::AlignTrailing);
        return section;
    }));
    column->addStretch(1);
}

CreditTile::CreditTile(PaymentController* payment, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CreditTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (!payment) return;
    // Each new credit tile starts without results and without an account, while the mobile number
    // typed before is kept and shown again.
    if (payment->customerListResponse.data) payment->customerListResponse.data->clear();
    payment->paymentRequest.creditorAccount = QStringLiteral("");
    const SalesController* sales = registered<SalesController>();
    // An order opened from the pending list is a delivery order by its own
    // type, while the chosen type is the pending list.
    if (payment_screens::isDeliveryOrder(sales)) {
        QString en;
        QString ar;
        const QString id = sales->orderRequest.deliveryId.value_or(QString());
        for (const auto& company : sales->deliveryCompaniesResponse.data.value_or(QList<DeliveryListResponseModel>())) {
            // The request holds the company id as text and the list holds it as a number, so they
            // are compared as text. A company without an id is skipped.
            if (!company.deliveryCompanyId || QString::number(*company.deliveryCompanyId) != id) continue;
            en = company.deliveryCompanyName.value_or(QString());
            ar = company.deliveryCompanyNameAr.value_or(QString());
        }
        // An opened order carries no company id: its request holds the
        // company's names, as the choice of a company also sets them.
        if (en.isEmpty() && ar.isEmpty()) {
            en = sales->orderRequest.tableName.value_or(QString());
            ar = sales->orderRequest.tableNameArabic.value_or(QString());
        }
        // Each language falls back to the other, so a company with just one name is shown under it
        // in both.
        const QString name = tilesAreEnglish() ? (en.isEmpty() ? ar : en) : (ar.isEmpty() ? en : ar);
        auto* card = new QWidget();
        auto* v = new QVBoxLayout(card);
        v->addWidget(new BodyText({.text = tileText("delivery_company_name")}));
        auto* line = new QFrame();
        line->setFrameShape(QFrame::HLine);
        v->addWidget(line);
        auto* company = new BodyText({.text = name});
        company->setObjectName(QStringLiteral("deliveryCompany"));
        v->addWidget(company);
        // The card is as tall as the page allows: its lines stay together at
        // its top, the name in sight under its label.
        v->addStretch(1);
        column->addWidget(new CardView({.padding = Spacing::all(10), .child = card}));
        column->addStretch(1);
        // A delivery order is charged to its company, so the customer search below is not built
        // for it.
        return;
    }
    QPointer<PaymentController> p(payment);
    column->addWidget(new BodyText({.text = tileText("mobile_number_label")}));
    auto* row = new QHBoxLayout();
    auto* field = tilesMobileField(payment->creditMobileController, this);
    connect(field, &QLineEdit::textChanged, this, [p](const QString& text) {
        if (p) p->creditMobileController = text;
    });
    row->addWidget(field, 1);
    // Shows the creditor account as soon as the request has one, and takes no room before that. It
    // is a region of its own so that filling it does not replace the number field beside it.
    row->addWidget(new RebuildRegion(payment, {QStringLiteral("payment-amount")}, [p]() -> QWidget* {
        const QString account = p ? p->paymentRequest.creditorAccount.value_or(QString()) : QString();
        return account.isEmpty() ? nullptr : new BodyText({.text = account});
    }));
    auto* search = new SecondaryButton({.height = 40, .text = tileText("search_label"), .padding = Spacing::h(14),
                                        .color = AppColors::secondaryOrange(), .textColor = AppColors::white(),
                                        .onClick = [p] {
                                            if (p) p->searchCreditCustomer();
                                        }});
    search->setObjectName(QStringLiteral("creditSearch"));
    row->addWidget(search);
    column->addLayout(row);
    // The header cards are as high as their text: a card's default height
    // is nearly the window's, which pushed the results out of sight.
    auto* headers = new QHBoxLayout();
    for (const char* key : {"name_label", "mobile_label"}) {
        auto* header = new CardView({.padding = Spacing::all(6), .height = 36, .child = new BodyText({.text = tileText(key)})});
        header->setObjectName(QStringLiteral("creditHeader"));
        headers->addWidget(header);
    }
    column->addLayout(headers);
    // Listens to the same tag as the account above, so one announcement refreshes both. A running
    // search is tested first and hides earlier results; after that an empty list gives the
    // message.
    column->addWidget(new RebuildRegion(payment, {QStringLiteral("payment-amount")}, [p]() -> QWidget* {
        if (!p) return nullptr;
        if (p->customerListResponse.isLoading) return loading();
        const auto customers = p->customerListResponse.data.value_or(QList<CustomerByMobileResponse>());
        if (customers.isEmpty()) return new BodyText({.text = tileText("no_data_found_label"), .textAlign = TextAlign::Center});
        auto* list = new QWidget();
        auto* v = new QVBoxLayout(list);
        for (int i = 0; i < customers.size(); ++i) {
            auto* rowButton = new SecondaryButton(
                {.height = 40, .text = customers[i].displayName(tilesAreEnglish()) + QStringLiteral("   ") + p->creditMobileController,
                 .color = AppColors::lightPanel(), .onClick = [p, i] {
                     // The customer is passed by position, so the rows are valid for the list they
                     // were built from; a changed list needs a rebuild before the next tap.
                     if (p) p->chooseCreditCustomer(i);
                 }});
            rowButton->setObjectName(QStringLiteral("creditCustomer"));
            v->addWidget(rowButton);
        }
        return list;
    }));
    column->addStretch(1);
    field->setFocus();
}

// Takes no payment controller, so unlike the other tiles it leaves the customer names and the
// request as they are when it is built.
WalletTile::WalletTile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WalletTile"));
    auto* column = new QVBoxLayout(this);
    auto* timer = new QHBoxLayout();
    timer->addWidget(new BodyText({.text = QStringLiteral("299"), .color = AppColors::dangerRed()}));
    timer->addWidget(new BodyText({.text = tileText("seconds_left_label")}));
    timer->addStretch(1);
    column->addLayout(timer);
    auto* qr = new QHBoxLayout();
    qr->addWidget(new BodyText({.text = tileText("qr_code_label")}));
    qr->addWidget(new SecondaryButton({.height = 36, .text = tileText("add_label"), .padding = Spacing::h(12),
                                       .color = AppColors::dangerRed(), .textColor = AppColors::white()}));
    qr->addStretch(1);
    column->addLayout(qr);
    column->addWidget(new BodyText({.text = tileText("pos_label"), .textAlign = TextAlign::Center, .fontSize = 22}));
    column->addStretch(1);
}

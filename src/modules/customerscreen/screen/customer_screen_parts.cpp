/*
 * Builds the customer display's page and redraws it from the latest message. A text from the
 * SecondaryDisplayReceiver goes to CustomerScreenPage::receive, which parses it into model_ and
 * calls redraw; redraw fills the header, the picture region and the order region from model_ and
 * sets their sizes last. The order status decides what shows: a payment replaces the carousel with
 * a QR card or a notice, and saved or paid orders get a totals card above their lines. The
 * customer_screen functions build those rows for the page kind. CustomerCarousel turns its
 * pictures by its own timer and animation while it is visible.
 */
#include "modules/customerscreen/screen/customer_screen_parts.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_image_container.h"
#include "common/components/text_view.h"
#include "common/services/installation_settings.h"
#include "modules/payment/screens/components/qr_painter.h"
#include "platform/secondary_display.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"
#include "utils/wire_json.h"

#include <QEasingCurve>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// A picture larger than this is read scaled down: a phone photo would
// otherwise hold tens of megabytes for a view of a few hundred pixels.
constexpr int kCustomerPictureSide = 1920;

// Compared as exact text. A status that is none of these, the empty one included, shows the
// carousel and no totals card, but it does show the order number, which is held back for
// "INITORDER" alone.
const QString kCustomerPayStatus = QStringLiteral("PAYORDER");
const QString kCustomerSaveStatus = QStringLiteral("SAVEORDER");
const QString kCustomerInitStatus = QStringLiteral("INITORDER");

// One line of text in a size and weight; the theme's text colour unless a
// colour is given.
TextView* customerText(const QString& text, int size, int weight, std::optional<QColor> color, const QString& name) {
    // The view has no parent yet; the layout it is added to gives it one. The style is a function
    // of the theme, so the text colour is looked up when the style is asked for, and the lambda
    // captures by value because it outlives this call.
    auto* view = new TextView(text);
    view->setObjectName(name);
    view->setStyleSource([size, weight, color](const ThemeData& theme) {
        return ThemeTextStyle{size, weight, color.value_or(theme.displayLarge.color)};
    });
    view->setMaxLines(1);
    view->setElide(true);
    return view;
}

// Starts without a shadow; the cards that need one set raisedShadow themselves.
BoxView* customerBox(const QString& name) {
    auto* box = new BoxView();
    box->setObjectName(name);
    box->setShadows({});
    return box;
}

// A row of a label at the start and a value at the end.
QWidget* customerAmountRow(const QString& name, const QString& label, const QString& value, int valueSize = 18,
                           std::optional<QColor> valueColor = std::nullopt) {
    // The label takes the free width, which pushes the value to the end. On the right-to-left page
    // the layout mirrors the row, so the label stands at the right and the value at the left.
    auto* row = new QWidget();
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(customerText(label, 18, 500, std::nullopt, QStringLiteral("customerRowLabel")), 1);
    TextView* amount = customerText(value, valueSize, 600, valueColor, QStringLiteral("customerRowValue"));
    amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addWidget(amount);
    return row;
}

// Amounts compared as they are shown, to the cent.
bool customerSameCents(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

// Gives "" both without a header and without a status, so callers can compare at once. A result
// equal to "PAYORDER" also proves that the header exists, which totalsCard relies on.
QString customerStatus(const CustomerOrderModel& model) {
    const auto& header = model.customerOrderInitRequestModel;
    return header ? header->orderStatus.value_or(QString()) : QString();
}

// The screen's text for the page kind: the English page looks the key up,
// the Arabic one has its own fixed text.
QString customerLabel(CustomerPageKind page, const char* key, const char* arabic) {
    // The Arabic page does not depend on the till's interface language. Its texts are UTF-8 bytes
    // in the source, whereas the keys are read as Latin-1.
    return page == CustomerPageKind::Arabic ? QString::fromUtf8(arabic) : trKey(QString::fromLatin1(key));
}

} // namespace

// ------------------------------------------------------------------ texts

namespace customer_screen {

// QString::number ignores the locale: 1234.5 becomes "1234.50", with a point and no thousands
// separator.
QString amountText(double amount) { return QString::number(amount, 'f', 2); }

QString decimalText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? amountText(value) : text;
}

// The interface language is recognised by the direction its translation table gives. Any text
// other than "left" counts as not English, so a table without this key does too.
bool englishInterface() { return trKey(QStringLiteral("01_rtl")) == QLatin1String("left"); }

// On the English page the name still follows the interface language, for cart and add-more lines
// alike; addMore makes a difference in lineUnit but not here.
QString lineName(const OrderItemCustomer& line, CustomerPageKind page, bool addMore) {
    Q_UNUSED(addMore);
    const bool arabic = page == CustomerPageKind::Arabic || !englishInterface();
    if (arabic && line.itemNameAr) return *line.itemNameAr;
    return line.itemName.value_or(QString());
}

// The empty test matters because a line read from a message holds "" for a missing Arabic unit.
// With unit "kg" and an Arabic unit of "", the Arabic page shows "kg". On the English page under
// an Arabic interface, a cart line shows "kg" even when it has an Arabic unit, while an add-more
// line shows the Arabic one.
QString lineUnit(const OrderItemCustomer& line, CustomerPageKind page, bool addMore) {
    // The English page gives an Arabic unit to add-more lines only.
    const bool arabic = page == CustomerPageKind::Arabic || (addMore && !englishInterface());
    // A unit with no Arabic name shows its English one, as the cart shows it.
    if (arabic && line.itemNameUnitAr && !line.itemNameUnitAr->isEmpty()) return *line.itemNameUnitAr;
    return line.unit.value_or(QString());
}

// Returns a row without a parent; the layout of the order list takes it over.
QWidget* lineRow(const OrderItemCustomer& line, CustomerPageKind page, bool addMore) {
    BoxView* row = customerBox(addMore ? QStringLiteral("customerAddMoreRow") : QStringLiteral("customerCartRow"));
    row->setFill(ThemeColor::Card);
    row->setRadius(8);
    row->setMargin({0, 5, 0, 5});
    row->setPadding(Spacing::hv(10, 3));
    row->setBoxSize(-1, 50);

    auto* content = new QWidget();
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addWidget(customerText(lineName(line, page, addMore), 14, 500, std::nullopt, QStringLiteral("lineName")));
    // A price of "3.5" with unit "kg" reads "3.50 / kg"; a missing price reads as "0.00".
    const QString price = decimalText(line.itemPrice.value_or(QStringLiteral("0")));
    texts->addWidget(customerText(price + QStringLiteral(" / ") + lineUnit(line, page, addMore), 12, 300,
                                  std::nullopt, QStringLiteral("linePrice")));
    layout->addLayout(texts, 1);
    layout->addSpacing(30);

    BoxView* quantityBox = customerBox(QStringLiteral("lineQuantityBox"));
    quantityBox->setFill(ThemeColor::Canvas);
    quantityBox->setBorder(AppColors::muted(), 1);
    quantityBox->setRadius(6);
    quantityBox->setBoxSize(40, 30);
    // The quantity is shown as the text that came, without decimalText, so "2" stays "2" and is
    // not turned into "2.00".
    TextView* quantity =
        customerText(line.purchaseCount.value_or(QStringLiteral("0")), 13, 500, std::nullopt, QStringLiteral("lineQuantity"));
    quantity->setAlignment(Qt::AlignCenter);
    quantityBox->bodyLayout()->addWidget(quantity);
    layout->addWidget(quantityBox, 0, Qt::AlignVCenter);

    TextView* total =
        customerText(amountText(line.totalAmount.value_or(0.0)), 14, 600, std::nullopt, QStringLiteral("lineTotal"));
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // The same width in each row keeps the totals and the quantity boxes before them in straight
    // columns, whatever the length of the amount.
    total->setFixedWidth(75);
    layout->addWidget(total);
    row->bodyLayout()->addWidget(content);
    return row;
}

QWidget* totalsCard(const CustomerOrderModel& model, CustomerPageKind page) {
    BoxView* card = customerBox(QStringLiteral("customerTotalsCard"));
    // The colour is taken from the theme at this moment. The card is built anew at each redraw, so
    // it picks up a changed theme then.
    card->setFill(AppTheme::instance().current().scaffoldBackground);
    card->setShadows(raisedShadow());
    card->setRadius(10);
    card->setPadding(Spacing::all(10));
    card->setMargin({4, 4, 4, 8});
    QBoxLayout* layout = card->bodyLayout();
    layout->setDirection(QBoxLayout::TopToBottom);
    layout->setSpacing(6);
    const QString rowName = QStringLiteral("customerTotalsRow");

    // A missing order counts as all amounts 0 and no taxes.
    static const OrderInitResponseModel noOrder;
    // Both sides are const objects of the same type, so the reference binds to one of them without
    // a copy. It is valid as long as model is, and noOrder lives for the whole run.
    const OrderInitResponseModel& order = model.orderInitResponseModel ? *model.orderInitResponseModel : noOrder;
    const double orderAmount = order.totalOrderAmt.value_or(0.0);
    layout->addWidget(customerAmountRow(rowName, customerLabel(page, "order_amount_label", "مبلغ الطلب"),
                                        amountText(orderAmount)));
    // Compared in cents so that a row of "0.00" does not appear: 0.004 rounds to 0 cents and is
    // left out, 0.01 gets its row. A negative amount gets one too. The promo row follows the same
    // rule.
    if (!customerSameCents(order.totalDiscountAmt, 0))
        layout->addWidget(customerAmountRow(rowName, customerLabel(page, "discount_label", "مبلغ الخصم"),
                                            amountText(order.totalDiscountAmt)));
    if (!customerSameCents(order.promoAmount, 0))
        layout->addWidget(customerAmountRow(rowName, customerLabel(page, "promo_applied_label", "خصم الكود الترويجي"),
                                            amountText(order.promoAmount)));
    // No order at all has no sub-total to differ; an order without one does.
    const bool subTotalDiffers =
        model.orderInitResponseModel && (!order.subTotal || !customerSameCents(*order.subTotal, orderAmount));
    // With an order amount of 100, a sub-total of 90 adds the row "90.00", while 100.001 rounds to
    // the same 10000 cents and adds none. An order that lacks its sub-total shows "0.00".
    if (subTotalDiffers)
        layout->addWidget(customerAmountRow(rowName, customerLabel(page, "sub_total_label", "الإجمالي"),
                                            amountText(order.subTotal.value_or(0.0))));
    // The English page picks one tax name by the interface language and leaves it blank when that
    // name is missing; the Arabic page falls back from the Arabic name to the other. A tax without
    // a category still gets its row, with the amount and no name.
    const bool englishNames = page == CustomerPageKind::English && englishInterface();
    for (const TaxDetails& tax : order.taxDetails.value_or(QList<TaxDetails>())) {
        QString name;
        if (tax.taxCategory) {
            const auto& category = *tax.taxCategory;
            if (page == CustomerPageKind::Arabic)
                name = category.taxNameArabic.value_or(category.taxName.value_or(QString()));
            else
                name = (englishNames ? category.taxName : category.taxNameArabic).value_or(QString());
        }
        layout->addWidget(customerAmountRow(QStringLiteral("customerTaxRow"), name, amountText(tax.displayTaxAmount)));
    }

    if (customerStatus(model) == kCustomerPayStatus) {
        auto* divider = new QWidget();
        divider->setObjectName(QStringLiteral("customerPaymentDivider"));
        divider->setFixedHeight(1);
        // A plain QWidget paints its palette's window colour only with this set; without it the
        // divider would be an invisible gap.
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, QColor(0xBD, 0xBD, 0xBD));
        divider->setPalette(palette);
        layout->addWidget(divider);
        const QString payName = QStringLiteral("customerPaymentRow");
        // The header is used without a test because customerStatus can return "PAYORDER" only when
        // there is one. Keep this line inside the branch.
        const double netAmount = model.customerOrderInitRequestModel->amount.value_or(0.0);
        const QString netLabel = page == CustomerPageKind::Arabic
                                     ? QStringLiteral("المبلغ المستحق")
                                     : trKey(QStringLiteral("Net Amount")) + QStringLiteral(" : ");
        layout->addSpacing(10);
        layout->addWidget(customerAmountRow(payName, netLabel, amountText(netAmount), 20, AppColors::mainBlue()));
        layout->addSpacing(10);
        layout->addWidget(customerAmountRow(payName, customerLabel(page, "Payment Mode", "المستحق"),
                                            model.paymentModecc.value_or(QString())));
        layout->addSpacing(10);
        layout->addWidget(customerAmountRow(payName, customerLabel(page, "Received Total", "إجمالي المدفوع"),
                                            decimalText(model.recievedAmountcc.value_or(QStringLiteral("0.00")))));
        layout->addSpacing(10);
        layout->addWidget(customerAmountRow(payName, customerLabel(page, "Balance", "الرصيد"),
                                            decimalText(model.balanceAmountcc.value_or(QStringLiteral("0.00")))));
    }
    return card;
}

} // namespace customer_screen

// --------------------------------------------------------------- carousel

CustomerCarousel::CustomerCarousel(QWidget* parent) : QWidget(parent) {
    // The timer gets its interval here but is not started; updateTurning does that once the
    // carousel is visible and has pictures. The animation runs from 0 to 1, and each value is
    // stored in slide_ and repainted, so paintEvent needs nothing but slide_ to know how far a
    // turn has come.
    setObjectName(QStringLiteral("customerCarousel"));
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &CustomerCarousel::advance);
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kSlideMs);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    // Fast out, slow in.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment has to end at (1, 1), so that the curve finishes at the animation's end value
    // and the new picture comes to rest in the middle.
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    animation_->setEasingCurve(curve);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        slide_ = value.toReal();
        update();
    });
}

int CustomerCarousel::slideDuration() const { return animation_->duration(); }

// current_ is either -1, when no picture can be shown, or an index into paths_; the test keeps
// at() within its range.
QString CustomerCarousel::currentPath() const { return current_ >= 0 ? paths_.at(current_) : QString(); }

// A picture without an address is kept as "", so the positions match those of the message;
// nextShowable passes over it.
void CustomerCarousel::setPictures(const QList<PickedImages>& pictures) {
    QStringList paths;
    for (const PickedImages& picture : pictures) paths << picture.imageUrl.value_or(QString());
    // Messages with an unchanged picture list are common, and returning here lets a running slide
    // and the pictures already read go on undisturbed. If nothing could be shown, the same list is
    // tried again, since its files may exist by now.
    if (paths == paths_ && current_ >= 0) return;
    animation_->stop();
    paths_ = paths;
    // images_ and read_ run parallel to paths_ and must have its length before nextShowable is
    // called, because that reads pictures through pictureAt by the same index.
    images_ = QList<QImage>(paths_.size());
    read_ = QList<bool>(paths_.size(), false);
    previous_ = -1;
    // With no previous picture and the slide at its end, the first picture stands at rest at once
    // instead of sliding in.
    slide_ = 1.0;
    current_ = nextShowable(0);
    updateTurning();
    update();
}

// Reads a file when it is first needed and keeps the result. The mark is set before the attempt,
// so a file that cannot be read leaves a null image and is not decoded again at each turn. The
// index must lie within paths_.
QImage CustomerCarousel::pictureAt(int index) {
    if (!read_.at(index)) {
        read_[index] = true;
        QImageReader reader(paths_.at(index));
        // Applies the orientation stored in the file, so that a photo taken upright is not shown
        // lying on its side.
        reader.setAutoTransform(true);
        // A picture of 4000 by 3000 is read as 1920 by 1440, while one of 1920 by 1080 is read as
        // it is. The limit is the same for both sides, so a rotation afterwards cannot exceed it.
        // If the format does not tell its size beforehand, the picture is read unscaled.
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > kCustomerPictureSide || size.height() > kCustomerPictureSide))
            reader.setScaledSize(size.scaled(kCustomerPictureSide, kCustomerPictureSide, Qt::KeepAspectRatio));
        images_[index] = reader.read();
    }
    return images_.at(index);
}

// Looks at each position once, beginning at from and wrapping round. With three pictures and the
// last one showing, advance passes 3, which wraps to 0. The current picture comes last in such a
// round and is returned when no other can be shown. An empty list skips the loop, so there is no
// division by zero, and gives -1.
int CustomerCarousel::nextShowable(int from) {
    const int count = int(paths_.size());
    for (int step = 0; step < count; ++step) {
        const int index = (from + step) % count;
        // A file removed since it was read is passed over too.
        if (!paths_.at(index).isEmpty() && QFileInfo::exists(paths_.at(index)) && !pictureAt(index).isNull())
            return index;
    }
    return -1;
}

void CustomerCarousel::advance() {
    // An empty list has nothing to turn to. Otherwise the search goes on after the current
    // picture, or starts at the first one if none could be shown before.
    if (paths_.isEmpty()) return;
    const int next = nextShowable(current_ < 0 ? 0 : current_ + 1);
    // With a single showable picture it stays at rest instead of sliding out and in again; with
    // none, current_ becomes -1 and paintEvent draws nothing.
    if (next < 0 || next == current_) {
        current_ = next;
        update();
        return;
    }
    previous_ = current_;
    current_ = next;
    // A slide still running is stopped first, so that its values cannot overwrite the 0 set next.
    // At 0 the old picture is still in the middle and the new one a full width away, which lets
    // the turn begin without a jump.
    animation_->stop();
    slide_ = 0.0;
    animation_->start();
    update();
}

// Keeps the timer running exactly while the carousel is visible and has a list. An active timer is
// not started again, since that would restart its interval. When turning ends, slide_ goes to 1 so
// that the picture is at rest, not halfway, when the carousel shows again.
void CustomerCarousel::updateTurning() {
    if (isVisible() && !paths_.isEmpty()) {
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
        animation_->stop();
        slide_ = 1.0;
    }
}

// The stacked layout hides the carousel when the QR card or another view takes its place, so this
// handler and hideEvent pause and resume the turning without a call from the page.
void CustomerCarousel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTurning();
}

void CustomerCarousel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTurning();
}

void CustomerCarousel::paintEvent(QPaintEvent*) {
    if (current_ < 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    // The incoming picture comes from the end side of the reading direction.
    const qreal direction = layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0;
    // The offset counts in widths of the carousel: at 400 wide and slide_ at 0.25, the old
    // picture's centre lies 100 to the left of the middle and the new one's 300 to the right,
    // mirrored for right-to-left. A picture has its full size at offset 0 and shrinks by
    // kEnlargeFactor up to one width away. Its sides keep their ratio, so it fits inside the box.
    auto draw = [&](int index, qreal offset) {
        if (index < 0) return;
        const QImage& image = images_.at(index);
        if (image.isNull()) return;
        const qreal scale = 1.0 - kEnlargeFactor * std::min(1.0, std::abs(offset));
        QSizeF size = QSizeF(image.size()).scaled(box.size() * scale, Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), size);
        target.moveCenter(box.center() + QPointF(offset * box.width() * direction, 0));
        painter.drawImage(target, image);
    };
    // The outgoing picture is drawn first, so the incoming one lies on top where they overlap.
    // With no previous picture, or once the slide has ended, the current one is drawn alone.
    if (slide_ < 1.0 && previous_ >= 0) draw(previous_, -slide_);
    draw(current_, 1.0 - slide_);
}

// ----------------------------------------------------------------- QR card

CustomerQrView::CustomerQrView(const QrMatrix& code, QWidget* parent) : QWidget(parent), code_(code) {
    setObjectName(QStringLiteral("customerQrView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    BoxView* card = customerBox(QStringLiteral("customerQrCard"));
    // White whatever the theme: a code reads only dark on light.
    card->setFill(QColor(Qt::white));
    card->setShadows(raisedShadow());
    card->setRadius(20);
    card->setMargin(Spacing::all(18));
    card->setBoxSize(300, 300);
    outer->addWidget(card, 0, Qt::AlignCenter);
    QBoxLayout* layout = card->bodyLayout();
    layout->setDirection(QBoxLayout::TopToBottom);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addStretch(1);
    auto* painter = new QrCodePainter(code_);
    painter->setObjectName(QStringLiteral("customerQrCode"));
    painter->setFixedSize(200, 200);
    layout->addWidget(painter, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    // The caption is black rather than in the theme's text colour, because the card behind it
    // stays white under a dark theme as well.
    TextView* caption = customerText(trKey(QStringLiteral("Scan QR and get invoice")), 14, 500,
                                     QColor(Qt::black), QStringLiteral("customerQrCaption"));
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    layout->addStretch(1);
}

// ------------------------------------------------------------------- page

CustomerScreenPage::CustomerScreenPage(CustomerPageKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    // Child widgets inherit this direction, so it mirrors the rows of the page and also decides
    // from which side the carousel brings in its next picture.
    setLayoutDirection(kind == CustomerPageKind::Arabic ? Qt::RightToLeft : Qt::LeftToRight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::instance().current().scaffoldBackground);
    setPalette(palette);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The receiver is both the source of messages and the container of the views. It is a child of
    // the page, so its callback, which uses this, does not outlive the page.
    receiver_ = new SecondaryDisplayReceiver([this](const QString& text) { receive(text); }, this);
    // The regions are sized from the page: the page must not take its size
    // from them in turn.
    receiver_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(receiver_);
    views_ = new QStackedLayout(receiver_);
    views_->setContentsMargins(0, 0, 0, 0);

    // The Arabic page alone has a waiting view. The English page shows its main view from the
    // start, and redraw tests the pointer for that reason.
    if (kind == CustomerPageKind::Arabic) {
        waitingView_ = new QWidget();
        waitingView_->setObjectName(QStringLiteral("customerWaitingView"));
        auto* waiting = new QVBoxLayout(waitingView_);
        auto* logo = new ImageContainerLocal(200, 200);
        logo->setObjectName(QStringLiteral("customerWaitingLogo"));
        waiting->addWidget(logo, 0, Qt::AlignCenter);
        views_->addWidget(waitingView_);
    }

    mainView_ = new QWidget();
    mainView_->setObjectName(QStringLiteral("customerMainView"));
    auto* main = new QVBoxLayout(mainView_);
    main->setContentsMargins(10, 0, 10, 0);
    main->setSpacing(0);
    main->addWidget(buildHeader());

    auto* regions = new QHBoxLayout();
    regions->setContentsMargins(0, 0, 0, 0);
    pictureCard_ = customerBox(QStringLiteral("customerPictureRegion"));
    pictureCard_->setFill(ThemeColor::Card);
    pictureCard_->setShadows(raisedShadow());
    pictureCard_->setRadius(20);
    pictureCard_->setClipContent(true);
    auto* pictureHolder = new QWidget();
    pictures_ = new QStackedLayout(pictureHolder);
    pictures_->setContentsMargins(0, 0, 0, 0);
    carousel_ = new CustomerCarousel();
    pictures_->addWidget(carousel_);
    // The holder centres the default picture inside the stack. drawPictureRegion selects this page
    // of the stack through defaultPicture_->parentWidget(), so the picture must stay a direct
    // child of the widget that was added here.
    auto* defaultHolder = new QWidget();
    defaultHolder->setObjectName(QStringLiteral("customerDefaultPictureHolder"));
    auto* defaultLayout = new QVBoxLayout(defaultHolder);
    defaultLayout->setContentsMargins(0, 0, 0, 0);
    defaultPicture_ = new PictureFrame();
    defaultPicture_->setObjectName(QStringLiteral("customerDefaultPicture"));
    defaultPicture_->setImage(QImage(AppIcons::assetPath(AppIcons::kLogoBlueAsset)), ImageFit::Contain);
    defaultLayout->addWidget(defaultPicture_, 0, Qt::AlignCenter);
    pictures_->addWidget(defaultHolder);
    // The slot stays in the stack for good, while receive replaces the QR card inside it at each
    // payment.
    qrSlot_ = new QWidget();
    qrSlot_->setObjectName(QStringLiteral("customerQrSlot"));
    (new QVBoxLayout(qrSlot_))->setContentsMargins(0, 0, 0, 0);
    pictures_->addWidget(qrSlot_);
    noQr_ = customerText(QStringLiteral("noQr"), 16, 500, std::nullopt, QStringLiteral("customerNoQr"));
    noQr_->setAlignment(Qt::AlignCenter);
    pictures_->addWidget(noQr_);
    pictureCard_->bodyLayout()->setContentsMargins(0, 0, 0, 0);
    pictureCard_->bodyLayout()->addWidget(pictureHolder);
    regions->addWidget(pictureCard_, 0, Qt::AlignTop);
    regions->addStretch(1);

    orderRegion_ = customerBox(QStringLiteral("customerOrderRegion"));
    orderRegion_->setFill(QColor(Qt::white));
    orderRegion_->setRadius(10);
    orderRegion_->setPadding(Spacing::all(10));
    orderRegion_->setMargin({0, 0, 0, 10});
    regions->addWidget(orderRegion_, 0, Qt::AlignTop);
    main->addLayout(regions);
    main->addStretch(1);
    views_->addWidget(mainView_);

    // Comes last because redraw touches the widgets created above. The model is still empty here,
    // so the Arabic page begins with its waiting view and the order region has no content.
    redraw();
}

// Creates the header with empty names and an empty logo slot; drawHeader fills them from the
// model. It must run before the first redraw, which writes to these labels.
QWidget* CustomerScreenPage::buildHeader() {
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("customerHeader"));
    header->setFixedHeight(75);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    logoSlot_ = new QWidget();
    auto* logoLayout = new QHBoxLayout(logoSlot_);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logoSlot_);
    auto* names = new QVBoxLayout();
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    names->addStretch(1);
    nameArabic_ = customerText(QString(), 16, 600, std::nullopt, QStringLiteral("customerCompanyNameArabic"));
    name_ = customerText(QString(), 13, 500, std::nullopt, QStringLiteral("customerCompanyName"));
    names->addWidget(nameArabic_);
    names->addWidget(name_);
    names->addStretch(1);
    layout->addLayout(names, 1);
    auto* appLogo = new ImageContainerLocal(70, 100);
    appLogo->setObjectName(QStringLiteral("customerAppLogo"));
    layout->addSpacing(15);
    layout->addWidget(appLogo, 0, Qt::AlignVCenter);
    layout->addSpacing(15);
    return header;
}

// A page 800 high leaves 720 with the English interface and 700 otherwise; the interface language
// counts here, not the page kind. A page lower than the deduction gives 0 instead of a negative
// height.
int CustomerScreenPage::regionHeight() const {
    return std::max(0, height() - (customer_screen::englishInterface() ? 80 : 100));
}

void CustomerScreenPage::receive(const QString& text) {
    try {
        // Tested before parsing, so an oversized text costs no parsing work. The size counts
        // UTF-16 units, not bytes.
        if (text.size() > kMaxMessageChars) throw WireError("the message is too long");
        // Parsed into a separate model and moved over on success, so a text that fails to parse
        // leaves model_ and the QR card as they were.
        CustomerOrderModel next = CustomerOrderModel::fromJson(wire::parse(text));
        model_ = std::move(next);
        if (customerStatus(model_) == kCustomerPayStatus) {
            // This payment's QR or none: the card of an earlier sale (another
            // customer's invoice) never stays under a new payment.
            qrCode_.reset();
            // Deleting the view takes it out of the slot's layout and turns the guarded pointer
            // null, which is what drawPictureRegion tests. Messages that are no payment leave an
            // old card in the slot, but the slot is not shown for them.
            delete qrView_.data();
            // Grows past the least version to what the text needs, so a long
            // invoice text is drawn whole. An offline payment has no invoice
            // text: the region then says there is no QR.
            std::optional<QrMatrix> code = encodeQr(model_.qr.value_or(QString()).toUtf8(), 6);
            if (code) {
                // Stored first, because the view is then made from the stored code.
                qrCode_ = std::move(code);
                qrView_ = new CustomerQrView(*qrCode_);
                qrSlot_->layout()->addWidget(qrView_);
                qrSlot_->layout()->setAlignment(qrView_, Qt::AlignCenter);
            }
        }
    } catch (const std::exception& e) {
        // The exception ends here, so a broken message does not reach the receiver that called in.
        // The page is redrawn from the model in either case.
        qWarning("The customer page kept what it showed: %s", e.what());
    }
    redraw();
}

// Rebuilds the view from model_ alone, so it can be called at any time after construction. The
// sizes are set again even without a resize, because the region height depends on the interface
// language, which may have changed since the last message.
void CustomerScreenPage::redraw() {
    const bool hasHeader = model_.customerOrderInitRequestModel.has_value();
    // The waiting view also returns later, when a message arrives without an order header.
    if (waitingView_) views_->setCurrentWidget(hasHeader ? mainView_ : waitingView_);
    drawHeader();
    drawPictureRegion();
    drawOrderRegion();
    applySizes();
}

void CustomerScreenPage::drawHeader() {
    nameArabic_->setText(model_.companyNameArabic.value_or(QString()).toUpper());
    name_->setText(model_.companyName.value_or(QString()).toUpper());
    const QString defaultLogo = InstallationSettings::instance().defaultLogoUrl;
    const QString url = model_.companyLogo.value_or(defaultLogo);
    // An unchanged address keeps the logo widget, so it is not built and loaded again with each
    // message.
    if (logo_ && url == logoUrl_) return;
    delete logo_.data();
    logoUrl_ = url;
    ImageContainer::Params params;
    params.margin = Spacing::all(10);
    params.width = 50;
    params.height = 50;
    params.radius = 10;
    params.url = url;
    // The default logo is shown whole, while a merchant's picture fills its square and may be
    // cropped.
    params.fit = url == defaultLogo ? ImageFit::Contain : ImageFit::Cover;
    params.appLogoWhenNone = true;
    logo_ = new ImageContainer(params);
    logo_->setObjectName(QStringLiteral("customerCompanyLogo"));
    logoSlot_->layout()->addWidget(logo_);
}

void CustomerScreenPage::drawPictureRegion() {
    // Returns before the carousel is touched, so it keeps its list and its position and resumes
    // there after the payment if the pictures are the same.
    if (customerStatus(model_) == kCustomerPayStatus) {
        pictures_->setCurrentWidget(qrView_ ? qrSlot_ : static_cast<QWidget*>(noQr_));
        return;
    }
    // Must come before currentIndex is asked, since setPictures is what finds the first picture
    // that can be shown. It compares lists itself, so calling it at each message is cheap.
    carousel_->setPictures(model_.carosalImagescc.value_or(QList<PickedImages>()));
    // With no picture that can be read the default picture stands in.
    pictures_->setCurrentWidget(carousel_->currentIndex() >= 0 ? static_cast<QWidget*>(carousel_)
                                                               : defaultPicture_->parentWidget());
}

void CustomerScreenPage::drawOrderRegion() {
    // The content is thrown away and built anew, which also puts the list back at its top, where
    // the newest lines are. Without a header the region then stays empty.
    delete orderContent_.data();
    const auto& header = model_.customerOrderInitRequestModel;
    if (!header) return;
    const QString status = customerStatus(model_);

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("customerOrderContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    // Stays blank for "INITORDER" even if the message carries an order, and for an order without a
    // display number.
    QString number;
    if (status != kCustomerInitStatus && model_.orderInitResponseModel)
        number = model_.orderInitResponseModel->displayOrderId.value_or(QString());
    top->addWidget(customerText(number, 18, 600, QColor(Qt::black), QStringLiteral("customerOrderNumber")), 1);
    const QString grandLabel = kind_ == CustomerPageKind::Arabic
                                   ? QStringLiteral("المبلغ المستحق : ")
                                   : trKey(QStringLiteral("grand_total_label")) + QStringLiteral(" : ");
    // The total is the amount of the order header, not one of the amounts of
    // orderInitResponseModel that the totals card shows.
    TextView* grand = customerText(grandLabel + customer_screen::amountText(header->amount.value_or(0.0)), 20, 600,
                                   AppColors::mainBlue(), QStringLiteral("customerGrandTotal"));
    grand->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    top->addWidget(grand);
    layout->addLayout(top);
    layout->addSpacing(10);

    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("customerOrderList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("customerOrderListBody"));
    // The list is white whatever the theme, matching the region's fill; without its own palette
    // and background fill the theme's window colour could show between the rows.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Window, Qt::white);
    list->setPalette(palette);
    list->setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (status == kCustomerSaveStatus || status == kCustomerPayStatus)
        rows->addWidget(customer_screen::totalsCard(model_, kind_));
    // Newest first, add-more lines before the cart lines.
    const QList<OrderItemCustomer> addMore = model_.addMoreItems.value_or(QList<OrderItemCustomer>());
    // Both lists are walked backwards: cart lines A, B and add-more lines C, D appear as D, C, B,
    // A.
    for (auto it = addMore.crbegin(); it != addMore.crend(); ++it)
        rows->addWidget(customer_screen::lineRow(*it, kind_, true));
    const QList<OrderItemCustomer> cart = model_.orderedItems.value_or(QList<OrderItemCustomer>());
    for (auto it = cart.crbegin(); it != cart.crend(); ++it)
        rows->addWidget(customer_screen::lineRow(*it, kind_, false));
    // Takes up the spare height, so that a few rows stay at the top instead of spreading over the
    // region.
    rows->addStretch(1);
    // The scroll area takes ownership of the list. Its layout is already in place, as QScrollArea
    // needs for a widget that is to be shown.
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    orderContent_ = content;
    orderRegion_->bodyLayout()->addWidget(content);
}

// Sizes follow from the page alone. At 1280 by 800 with the English interface, the picture region
// is 590 by 720 and the order region 640 by 710. The 10 taken off there is the bottom margin given
// to orderRegion_ in the constructor, so the two must change together.
void CustomerScreenPage::applySizes() {
    const int width = this->width();
    const int height = this->height();
    const int region = regionHeight();
    const int pictureWidth = std::max(0, width / 2 - 50);
    pictureCard_->setBoxSize(pictureWidth, region);
    // The space below the order region is part of the region height.
    orderRegion_->setBoxSize(std::max(0, width / 2), std::max(0, region - 10));
    // The default picture, kept inside its region.
    QSize picture;
    // The English page sizes the default picture from the page, the Arabic one from the image's
    // own size, which is 0 by 0 if it could not be loaded.
    if (kind_ == CustomerPageKind::English) {
        picture = QSize(int(width * 0.7), int(height * 0.4) - 30);
    } else {
        picture = defaultPicture_->image().size();
    }
    // At 1280 by 800 with the English interface, the English page's picture is cut to a width of
    // 570 and keeps its height of 290. The last step lifts negative values to 0: a page 50 high
    // would give 20 less 30.
    picture = picture.boundedTo(QSize(std::max(0, pictureWidth - 20), std::max(0, region - 20))).expandedTo(QSize(0, 0));
    defaultPicture_->setFrame(picture.width(), picture.height(), 0, {});
}

// Only the sizes change; the content is not rebuilt, so the order list is not replaced while the
// window is being resized.
void CustomerScreenPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applySizes();
}

/*
 * Shows the cart of the store sale as a table: a fixed heading, scrolling lines, and a bar with
 * the amount and the main action. The rows come from SalesController::storeLineRows and are built
 * anew on "cart-update"; edits go back to the controller through the number pad or the delete
 * question, never to the widgets. Handlers outlive the build that made them, so they copy plain
 * values and hold the controller by QPointer. The heading and the rows divide their width by the
 * same shares, which keeps the columns in line.
 */
#include "modules/sales/screens/store_lines.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/controllers/common_controller.h"
#include "modules/sales/components/car_number_dialog.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/sub_screens/numberpad/number_pad.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"
#include "utils/theme_settings/app_theme.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The shares of the row's width that the heading and every row give their columns.
constexpr int kNumberShare = 1;
constexpr int kItemShare = 5;
constexpr int kPriceShare = 2;
constexpr int kQtyShare = 2;
constexpr int kAmountShare = 2;
constexpr int kDeleteShare = 1;
// A fixed gap before the delete column, taken off before the shares divide the rest. The shares
// add up to 13: with 1040 pixels left, the number gets 80, the item 400, price, quantity and
// amount 160 each, and delete 80. Heading and rows both have to use it, or their columns drift
// apart.
constexpr int kDeleteGap = 15;

// Makes one table text: a single line that is elided when its column is too narrow. Callers give
// only the horizontal alignment, as vertical centring is added here.
TextView* cell(const QString& text, int size, const QColor& color, Qt::Alignment align, QWidget* parent) {
    auto* view = sales_dialogs::text(text, size, 400, color, 1, parent);
    view->setElide(true);
    view->setAlignment(align | Qt::AlignVCenter);
    return view;
}

// Without a CommonController the layout counts as not mobile.
bool isMobile() {
    CommonController* common = registered<CommonController>();
    return common && common->isMobile;
}

// In the Arabic layout this is the Arabic name, or the plain name when that is unset, without the
// unit. In English the unit follows the name, after two spaces for an added line and one
// otherwise: "Milk" with unit "KG" reads "Milk  KG" or "Milk KG". An unset name or unit counts as
// empty.
QString lineText(const OrderItems& line, bool added) {
    if (!sales_dialogs::englishLayout()) return line.itemNamewithtAR.value_or(line.itemName.value_or(QString()));
    const QString gap = added ? QStringLiteral("  ") : QStringLiteral(" ");
    return line.itemName.value_or(QString()) + gap + line.unit.value_or(QString());
}

// The price is kept as text: "12.5" gives 12.5, while an unset, empty or unreadable price gives 0,
// so the row still shows a number.
double priceOf(const OrderItems& line) {
    bool ok = false;
    const double price = line.itemPrice.value_or(QString()).toDouble(&ok);
    return ok ? price : 0.0;
}

} // namespace

SelectedItemHeader::SelectedItemHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SelectedItemHeader"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new BoxView(this);
    bar->setBoxSize(-1, kHeight);
    bar->setRadii(CornerRadii{10, 10, 0, 0});
    bar->setFill(AppTheme::instance().current().splash);
    bar->setShadows({});
    bar->setPadding(Spacing::h(20));
    QBoxLayout* row = bar->bodyLayout();
    row->setSpacing(0);
    const QColor white = Qt::white;
    // The object name uses the key, not the translated text, so it is the same in every language,
    // such as "heading_item_label".
    auto heading = [&](const char* key, Qt::Alignment align, int share) {
        auto* text = cell(trKey(QString::fromLatin1(key)), 14, white, align, bar->body());
        text->setObjectName(QStringLiteral("heading_") + QString::fromLatin1(key));
        row->addWidget(text, share);
    };
    heading("no_header_label", Qt::AlignHCenter, kNumberShare);
    heading("item_label", Qt::AlignLeading, kItemShare);
    heading("price_label", Qt::AlignRight, kPriceShare);
    heading("qty_label", Qt::AlignHCenter, kQtyShare);
    heading("amount_label", Qt::AlignRight, kAmountShare);
    row->addSpacing(kDeleteGap);
    // There is no heading over the delete icons, but their share must still be reserved, or the
    // other headings would spread wider than the rows' columns.
    row->addStretch(kDeleteShare);
    outer->addWidget(bar);
}

// The region owns the rebuilding, so this widget and its layout stay while the table box inside is
// replaced.
AddedItems::AddedItems(QWidget* parent) : QWidget(parent), sales_(registered<SalesController>()) {
    setObjectName(QStringLiteral("AddedItems"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    region_ = new RebuildRegion(sales_, {QStringLiteral("cart-update")}, [this] { return build(); }, this);
    layout->addWidget(region_);
}

QWidget* AddedItems::build() {
    const ThemeData& theme = AppTheme::instance().current();
    auto* box = new BoxView();
    box->setObjectName(QStringLiteral("storeLineBox"));
    // The height follows the window, not the number of lines: 900 gives 600, and below 380 the
    // floor of 80 applies. Longer carts scroll inside it.
    box->setBoxSize(-1, std::max(80, ViewMetrics::windowHeight() - 300));
    box->setRadii(CornerRadii{0, 0, 10, 10});
    box->setFill(ThemeColor::Card);
    box->setShadows({});
    box->setClipContent(true);
    if (!sales_) return box;
    auto* scroll = new QScrollArea(box->body());
    scroll->setObjectName(QStringLiteral("storeLineScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<SalesController> sales = sales_;
    const QList<SalesController::StoreLineRow> rows = sales_->storeLineRows();
    for (const SalesController::StoreLineRow& r : rows) {
        // A row has two numbers: r.number is the one shown, which also names the box and sets its
        // stripe, while r.index is what the number pad and the delete call are given. They must
        // not be swapped.
        const OrderItems& line = sales_->storeLine(r);
        auto* rowBox = new BoxView(list);
        rowBox->setObjectName(QStringLiteral("storeLine_%1").arg(r.number));
        rowBox->setProperty("added", r.added);
        rowBox->setProperty("lineIndex", r.index);
        rowBox->setBoxSize(-1, kRowHeight);
        rowBox->setShadows({});
        rowBox->setFill(r.number % 2 ? theme.card : theme.canvas);
        rowBox->setPadding(Spacing::h(20));
        QBoxLayout* row = rowBox->bodyLayout();
        row->setSpacing(0);
        const QColor text;
        auto* number = cell(QString::number(r.number), 14, text, Qt::AlignHCenter, rowBox->body());
        number->setObjectName(QStringLiteral("lineNumber"));
        row->addWidget(number, kNumberShare);
        auto* name = cell(lineText(line, r.added), 14, text, Qt::AlignLeading, rowBox->body());
        name->setObjectName(QStringLiteral("lineName"));
        row->addWidget(name, kItemShare);
        auto* price = cell(fmt2(priceOf(line)), 14, text, Qt::AlignRight, rowBox->body());
        price->setObjectName(QStringLiteral("linePrice"));
        row->addWidget(price, kPriceShare);
        const QString count = line.purchaseCount.value_or(QString());
        auto* qty = new BoxView(rowBox->body());
        qty->setObjectName(QStringLiteral("lineQty"));
        qty->setShadows({});
        qty->setFill(Qt::transparent);
        qty->bodyLayout()->addWidget(cell(count, 14, text, Qt::AlignHCenter, qty->body()));
        // Only an editable row gets a tap handler on its quantity. The handler copies the count
        // and index, since r and line belong to this build and are gone when the tap comes.
        if (r.editable) {
            const int index = r.index;
            qty->setOnTap([count, index] { numberpad(count, index); });
        }
        row->addWidget(qty, kQtyShare);
        auto* amount = cell(fmt2(sales_->shownLineAmount(line)), 14, text, Qt::AlignRight, rowBox->body());
        amount->setObjectName(QStringLiteral("lineAmount"));
        row->addWidget(amount, kAmountShare);
        row->addSpacing(kDeleteGap);
        if (r.editable) {
            const int index = r.index;
            // A tap only asks; the line is removed when the question is confirmed. The controller
            // is checked again at that moment, as it may be gone while the dialog is open. The
            // count passed on is the one shown when the row was built.
            auto* remove = new TapIcon(
                QStringLiteral("delete"), 20, AppColors::argb(0xFFD84040),
                [sales, index, count] {
                    confirmLineDelete([sales, index, count] {
                        if (sales) sales->removeItemFromCart(index, count);
                    });
                },
                rowBox->body());
            remove->setObjectName(QStringLiteral("lineDelete"));
            row->addWidget(remove, kDeleteShare, Qt::AlignCenter);
        } else {
            // A row that cannot be edited keeps the empty share, so its amount stays under the
            // same heading.
            row->addStretch(kDeleteShare);
        }
        column->addWidget(rowBox);
    }
    column->addStretch();
    scroll->setWidget(list);
    box->bodyLayout()->addWidget(scroll);
    return box;
}

// The outer region rebuilds the whole bar on "cart-button". The amount card holds an inner region
// on "cart-update", so a changed cart renews the amount without replacing the action button.
StoreBottomButton::StoreBottomButton(QWidget* parent) : QWidget(parent), sales_(registered<SalesController>()) {
    setObjectName(QStringLiteral("StoreBottomButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RebuildRegion(sales_, {QStringLiteral("cart-button")}, [this] { return build(); }, this));
}

QWidget* StoreBottomButton::build() {
    auto* bar = new QWidget();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (!sales_) return bar;
    const bool mobile = isMobile();
    QPointer<SalesController> sales = sales_;
    auto* card = new BoxView(bar);
    card->setObjectName(QStringLiteral("storeAmountCard"));
    card->setBoxSize(-1, 40);
    card->setMinimumWidth(mobile ? 100 : 300);
    card->setRadius(8);
    card->setFill(AppColors::mainBlue());
    card->setShadows({});
    card->setPadding(Spacing::h(12));
    // The builder captures the guarded pointer and the mobile flag instead of this, so it does not
    // depend on the bar's own members when it runs again later.
    card->bodyLayout()->addWidget(new RebuildRegion(
        sales_, {QStringLiteral("cart-update")},
        [sales, mobile]() -> QWidget* {
            auto* texts = new QWidget();
            auto* line = new QHBoxLayout(texts);
            line->setContentsMargins(0, 0, 0, 0);
            if (!sales) return texts;
            const QString status = sales->orderRequest.orderStatus.value_or(QString());
            const bool saved = status == QLatin1String("SAVEORDER") || status == QLatin1String("ADDMORE");
            // The order number needs a saved or extended order, a wide layout and response data to
            // read it from; otherwise the amount stands alone. The stretch after it keeps the
            // amount at the far end in both cases.
            if (saved && !mobile && sales->orderResponse.data) {
                auto* number = cell(sales->orderResponse.data->displayOrderId.value_or(QString()), 14, Qt::white,
                                    Qt::AlignLeading, texts);
                number->setObjectName(QStringLiteral("storeOrderNumber"));
                line->addWidget(number);
            }
            line->addStretch(1);
            const QString label = trKey(mobile ? QStringLiteral("total_label") : QStringLiteral("amount_to_be_collected_label"));
            auto* amount = cell(label + QStringLiteral("  ") + fmt2(sales->shownOrderAmount()), 14,
                                Qt::white, Qt::AlignTrailing, texts);
            amount->setObjectName(QStringLiteral("storeAmount"));
            line->addWidget(amount);
            return texts;
        },
        card->body()));
    row->addWidget(card, 4);
    row->addSpacing(20);
    // One of three widgets fills the action's place. An empty label is tested first, so without an
    // action there is no loading button either; the blank widget then holds the share of 2, and
    // the amount card does not grow into it.
    QWidget* action = nullptr;
    const QString label = sales_->storeActionLabel();
    if (label.isEmpty()) {
        action = new QWidget(bar);
    } else if (sales_->isLoading) {
        // This button is given no onClick, so the action cannot be started again from here while a
        // call is running.
        action = new SecondaryLoadingButton({.height = 35, .color = AppColors::argb(0xFF01A87C)}, bar);
        action->setObjectName(QStringLiteral("storeActionLoading"));
    } else {
        auto* button = new SecondaryButton({.height = 40,
                                            .radius = 8,
                                            .text = trKey(label),
                                            .color = AppColors::argb(0xFF01A87C),
                                            .textColor = Qt::white,
                                            .onClick = [sales] { StoreBottomButton::actionTap(sales); }},
                                           bar);
        button->setObjectName(QStringLiteral("storeAction"));
        button->setProperty("labelKey", label);
        action = button;
    }
    row->addWidget(action, 2);
    return bar;
}

// Runs the action the button stands for. The controller opens the car number dialog through a
// callback, so one is installed before storeActionTap can need it. A callback that is already set
// is kept, and the one installed here stays for later taps.
void StoreBottomButton::actionTap(SalesController* sales) {
    if (!sales) return;
    if (!sales->openCarNumberDialog) {
        // The callback is stored in the controller it refers to, so it holds a QPointer rather
        // than the raw pointer.
        QPointer<SalesController> guard(sales);
        sales->openCarNumberDialog = [guard] {
            if (guard) showCarNumberDialog(guard);
        };
    }
    // The reply is handed to detach, so the tap returns without waiting for its result.
    sales_reply::detach(sales->storeActionTap(), "the store action button");
}

// Asks before a line is deleted and calls onDelete only from the delete button; cancelling or
// tapping outside closes the page without it. The function is copied into the button's handler, so
// the caller need not keep it.
void confirmLineDelete(std::function<void()> onDelete) {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("DeleteLineConfirm"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 15, 15, 15);
    auto* question = sales_dialogs::text(trKey(QStringLiteral("Are_you_sure_you_want_to_delete_label")), 16, 400,
                                         QColor(), 2, content);
    question->setAlignment(Qt::AlignCenter);
    column->addWidget(question);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(30);
    buttons->addStretch();
    // The buttons are made before alert returns the page they must close. Both handlers share this
    // holder, which the last statement fills, and read it only when tapped. It is a QPointer, so a
    // page already gone reads as null.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* cancel = new SecondaryButton({.height = 35,
                                        .text = trKey(QStringLiteral("cancel_label")),
                                        .padding = Spacing::h(12),
                                        .color = AppColors::argb(0xFFED8710),
                                        .textColor = Qt::white,
                                        .onClick = [page] { sales_dialogs::closePage(*page); }},
                                       content);
    cancel->setObjectName(QStringLiteral("deleteCancel"));
    auto* remove = new SecondaryButton({.height = 35,
                                        .text = trKey(QStringLiteral("delete_label")),
                                        .padding = Spacing::h(12),
                                        .color = AppColors::argb(0xFFD84040),
                                        .textColor = Qt::white,
                                        .onClick =
                                            [page, onDelete] {
                                                // An empty onDelete is allowed: the button then only
                                                // closes the page.
                                                if (onDelete) onDelete();
                                                sales_dialogs::closePage(*page);
                                            }},
                                       content);
    remove->setObjectName(QStringLiteral("deleteConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    buttons->addStretch();
    column->addLayout(buttons);
    // The page takes a fifth of the window's width but at least 260: a window of 1920 gives 384,
    // while one of 1000 would give 200 and so gets 260.
    const QSize window = ViewMetrics::windowSize();
    *page = alert(content, {.tapOutsideCloses = true,
                            .height = 150,
                            .radius = 10,
                            .width = std::max(260, int(window.width() * 0.2))});
}

#include "modules/sales/screens/sub_screens/fuel_quantity_alert.h"

#include "common/components/amount_input.h"
#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/models/order_money.h"
#include "common/models/order_money_value.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/controllers/common_controller.h"
#include "common/services/app_flags.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QColor kSaveGreen = QColor::fromRgba(0xFF01A87C);
constexpr int kFieldLength = 15;
constexpr int kPermissionSaveAtOnce = 729;

bool mobile() { return appIsMobile(); }

// The fuel fields' filter: a change that leaves the field out of the fuel
// form is refused and the text stays as it was.
QString fuelFilter(const QString& oldValue, const QString& newValue) {
    return FuelQuantityAlert::isFuelText(newValue) ? newValue : oldValue;
}

// The amount field holds money: whole halalas, so what it shows is what the
// line, the total and the charge come to (a third decimal, 5.285, showed a
// figure no charge is).
QString fuelAmountFilter(const QString& oldValue, const QString& newValue) {
    const QString kept = fuelFilter(oldValue, newValue);
    if (kept != newValue) return oldValue;
    const QString latin = amount_input::toLatin(newValue);
    const qsizetype point = latin.indexOf(QLatin1Char('.'));
    return point >= 0 && latin.size() - point - 1 > 2 ? oldValue : newValue;
}

QString threeDecimals(double value) { return QString::number(value, 'f', 3); }

// The dialog's body is solid, so the catalogue does not show through the
// white texts and fields: the frame's muted fill, darkened and opaque.
const QColor kBodyFill = QColor::fromRgb(0x9096B1).darker(200);

class SolidBody : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                QPainter p(w);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(kBodyFill);
                p.drawRoundedRect(QRectF(w->rect()), 20, 20);
            }
        return false;
    }
};

} // namespace

QString FuelQuantityAlert::litresForAmount(double amount, double unitPrice) {
    if (!(unitPrice > 0) || !std::isfinite(amount) || !std::isfinite(unitPrice)) return threeDecimals(0);
    // The amount to the halala as every figure of the order rounds it
    // (5.285 is 5.29), and litres whose product with the price rounds so.
    const order_money::Halalas halalas = order_money::toHalalas(amount);
    const double exact = order_money::toAmount(halalas) / unitPrice;
    for (int decimals = 3; decimals <= 6; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const double litres = std::round(exact * scale) / scale;
        if (order_money::toHalalas(litres * unitPrice) == halalas) return plainNum(litres);
    }
    return plainNum(std::round(exact * 1.0e6) / 1.0e6);
}

FuelQuantityAlert::~FuelQuantityAlert() {
    // A dialog closed without its save leaves nothing typed behind.
    if (sales_ && !saving_) {
        sales_->fuelAmount = QStringLiteral("");
        sales_->fuelQuantity = QStringLiteral("");
    }
}

bool FuelQuantityAlert::isFuelText(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[0-9\\x{0660}-\\x{0669}]*([.\\x{066B}][0-9\\x{0660}-\\x{0669}]*)?$"));
    return text.size() <= kFieldLength && form.match(text).hasMatch();
}

std::optional<double> FuelQuantityAlert::valueOf(const QString& text) {
    if (!isFuelText(text)) return std::nullopt;
    const QString latin = amount_input::toLatin(text);
    if (latin.isEmpty() || latin == QLatin1String(".")) return std::nullopt;
    bool ok = false;
    const double value = latin.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

FuelQuantityAlert::FuelQuantityAlert(SalesController* sales, StoreItemsModel item, double unitPrice, QWidget* parent)
    : QWidget(parent), sales_(sales), item_(std::move(item)), unitPrice_(unitPrice) {
    setObjectName(QStringLiteral("FuelQuantityAlert"));
    const int width = mobile() ? 320 : 400;
    const int fieldWidth = (width - 50) / 2;
    amount_ = new TextHolder(this);
    quantity_ = new TextHolder(this);
    if (sales_) {
        amount_->setText(sales_->fuelAmount.value_or(QString()));
        quantity_->setText(sales_->fuelQuantity);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);
    // The price, the fields and the button sit in the middle of the body.
    column->addStretch();
    auto* priceRow = new QHBoxLayout();
    priceRow->addStretch();
    auto* priceLabel = sales_dialogs::text(trKey(QStringLiteral("price_unit_label")), 16, 500, AppColors::white(), 1, this);
    priceRow->addWidget(priceLabel);
    auto* price = sales_dialogs::text(QStringLiteral(" : ") + plainNum(unitPrice_), 16, 700, AppColors::white(), 1, this);
    price->setObjectName(QStringLiteral("fuelUnitPrice"));
    priceRow->addWidget(price);
    priceRow->addStretch();
    column->addLayout(priceRow);
    column->addSpacing(10);

    const auto field = [&](const char* key, TextHolder* holder, std::function<void(const QString&)> onChange,
                           bool focus, const char* name, InputFormatter filter) {
        auto* box = new QVBoxLayout();
        box->setSpacing(4);
        box->addWidget(sales_dialogs::text(trKey(QString::fromLatin1(key)), 14, 500, AppColors::white(), 1, this));
        auto* input = new InputTextNoIcon(QStringLiteral(""),
                                          {.onChangeFunction = std::move(onChange),
                                           .width = fieldWidth,
                                           .height = 60,
                                           .controller = holder,
                                           .maxLength = kFieldLength,
                                           .inputFormatters = {std::move(filter)},
                                           .keyboardType = InputKind::Decimal,
                                           .constraints = {.minWidth = 50, .maxWidth = fieldWidth, .minHeight = 30, .maxHeight = 60},
                                           .autofocus = focus},
                                          this);
        input->setObjectName(QString::fromLatin1(name));
        // Enter does what the save button does.
        input->setOnSubmit([this] { save(); });
        box->addWidget(input);
        return std::make_pair(box, input);
    };
    auto [amountBox, amountInput] = field("amount_label", amount_, [this](const QString& t) { amountChanged(t); }, true,
                                          "fuelAmountField", fuelAmountFilter);
    auto [quantityBox, quantityInput] = field("liter_qty_label", quantity_, [this](const QString& t) { quantityChanged(t); },
                                              false, "fuelQuantityField", fuelFilter);
    amountField_ = amountInput;
    quantityField_ = quantityInput;
    auto* fields = new QHBoxLayout();
    fields->setSpacing(mobile() ? 50 : 20);
    fields->addLayout(amountBox);
    fields->addLayout(quantityBox);
    column->addLayout(fields);
    column->addSpacing(12);

    auto* saveRow = new QHBoxLayout();
    saveRow->addStretch();
    saveRow->addWidget(new RebuildRegion(sales_, {QStringLiteral("cart-update")}, [this]() -> QWidget* {
        if (sales_ && sales_->isLoading) {
            auto* loading = new SecondaryLoadingButton({.height = 50, .width = 110, .color = kSaveGreen});
            loading->setObjectName(QStringLiteral("fuelSaveLoading"));
            return loading;
        }
        auto* button = new SecondaryColoredButton({.height = 50,
                                                   .radius = 8,
                                                   .text = trKey(QStringLiteral("save_order_label")),
                                                   .padding = Spacing::h(16),
                                                   .color = kSaveGreen,
                                                   .onClick = [this] { save(); }});
        button->setObjectName(QStringLiteral("fuelSaveButton"));
        return button;
    }, this));
    column->addLayout(saveRow);
    column->addStretch();
}

// The typed figures stay in the dialog's fields until the save: the order's
// amount is its lines' total, so nothing typed here, and nothing typed into
// a dialog that is closed unsaved, changes what the order comes to.
void FuelQuantityAlert::amountChanged(const QString& text) {
    if (!sales_) return;
    soldBy_ = SoldBy::Amount;
    sales_->fuelAmount = text;
    const std::optional<double> amount = valueOf(text);
    if (!amount) {
        // Nothing, or only a point: no amount, so no litres either.
        sales_->fuelQuantity = QStringLiteral("");
        quantity_->setText(QString());
        if (!text.isEmpty()) sales_->update({QStringLiteral("fuel-amount")});
        return;
    }
    const QString litres = unitPrice_ == 0 ? QStringLiteral("0") : threeDecimals(*amount / unitPrice_);
    sales_->fuelQuantity = litres;
    quantity_->setText(litres);
    sales_->update({QStringLiteral("fuel-amount")});
}

void FuelQuantityAlert::quantityChanged(const QString& text) {
    if (!sales_) return;
    soldBy_ = SoldBy::Litres;
    sales_->fuelQuantity = text;
    const std::optional<double> litres = valueOf(text);
    if (!litres) {
        sales_->fuelAmount = QStringLiteral("");
        amount_->setText(QString());
    } else {
        // Litres x price, rounded once to the halala as the order's money
        // value rounds the line: the field, the line, the total and the
        // charge are the one figure.
        order_money::OrderInput fill;
        order_money::LineInput line;
        line.price = unitPrice_;
        line.quantity = *litres;
        fill.lines.push_back(line);
        const QString amount = fmt2(order_money::toAmount(order_money::computeOrderMoney(fill).lines.front().gross));
        sales_->fuelAmount = amount;
        amount_->setText(amount);
    }
    sales_->update({QStringLiteral("fuel-amount")});
}

void FuelQuantityAlert::save() {
    // One save per dialog, and none while an order call runs.
    if (!sales_ || saving_ || sales_->isLoading) return;
    const QString amountText = sales_->fuelAmount.value_or(QString());
    const QString quantityText = sales_->fuelQuantity;
    if (amountText.isEmpty() || quantityText.isEmpty()) {
        sales_dialogs::failedToast("field_missing_label");
        return;
    }
    const std::optional<double> amount = valueOf(amountText);
    const std::optional<double> litres = valueOf(quantityText);
    if (!amount || !litres || *amount <= 0 || *litres <= 0) {
        sales_dialogs::failedToast("item_quantity_not_valid_label");
        return;
    }
    // Sold by amount, the charge is the amount asked: the line's litres are
    // derived from it, finely enough that litres x unit price comes back to
    // that amount to the halala (the field shows them to three decimals).
    if (soldBy_ == SoldBy::Amount) {
        sales_->fuelQuantity = litresForAmount(*amount, unitPrice_);
        sales_->fuelAmount = fmt2(*amount);
    }
    // The line the engine would make; a refusal shows its toast here and the
    // dialog stays, so nothing half done follows.
    if (!sales_->collectItems(item_, true)) {
        sales_->fuelQuantity = quantityText;
        sales_->fuelAmount = amountText;
        return;
    }
    saving_ = true;
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QPointer<SalesController> sales = sales_;
    StoreItemsModel item = item_;
    sales_dialogs::closePage(page_);
    sales->update({QStringLiteral("cart-update")});
    auto saving = saveFuelOrder(sales, std::move(item));
    Q_UNUSED(saving);
}

QCoro::Task<> saveFuelOrder(QPointer<SalesController> sales, StoreItemsModel item) {
    if (!sales) co_return;
    // No temporary with a destructor lives across a suspension here: the
    // compiler's coroutines have destroyed such temporaries twice.
    QCoro::Task<> adding = sales->addItemsTocart(std::move(item), true);
    co_await std::move(adding);
    if (!sales) co_return;
    // The fields were the line's; none of it stays for the next dialog.
    sales->fuelAmount = QStringLiteral("");
    sales->fuelQuantity = QStringLiteral("");
    AuthController* auth = registered<AuthController>();
    const bool mayCreate = auth && auth->hasPermission(kPermissionSaveAtOnce);
    if (!mayCreate) {
        const QString refusal = trKey(QStringLiteral("permission_required_label"));
        // A refusal looks like one: the failed (red) toast.
        QCoro::Task<> told = showAlertToast(refusal, {.toastType = ToastType::FAILED});
        co_await std::move(told);
        co_return;
    }
    const QString status = sales->orderRequest.orderStatus.value_or(QString());
    if (status == QLatin1String(OrderInitRequestModel::kInitOrder)) {
        SalesController::Done onSaved = [guard = sales](bool ok, QString) {
            if (!guard) return;
            if (ok) {
                guard->orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
                if (appIsMobile()) guard->update({QStringLiteral("bottom-sheet-update")});
            } else {
                // The cart is emptied; the table stays chosen.
                const QString tableId = guard->orderRequest.tableId.value_or(QString());
                const QString tableName = guard->orderRequest.tableName.value_or(QString());
                const QString tableNameAr = guard->orderRequest.tableNameArabic.value_or(QString());
                guard->clearItemsFromCart(QString(), tableId, tableName, tableNameAr);
                guard->orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kInitOrder);
            }
            guard->update({QStringLiteral("cart-update"), QStringLiteral("pending-view")});
        };
        QCoro::Task<> saving = sales->intOrder(std::move(onSaved));
        co_await std::move(saving);
        co_return;
    }
    QCoro::Task<> sending = sales->addMoreOrder();
    co_await std::move(sending);
    if (sales && appIsMobile()) sales->update({QStringLiteral("bottom-sheet-update")});
}

FuelQuantityAlert* calculateFuelQuantityAlert(const QString& title, const StoreItemsModel& item, double unitPrice) {
    auto* sales = registered<SalesController>();
    if (!sales || !WidgetFeedback::current()) return nullptr;
    auto* dialog = new FuelQuantityAlert(sales, item, unitPrice);
    QPointer<FuelQuantityAlert> guard(dialog);
    const QSize window = ViewMetrics::windowSize();
    const bool phone = appIsMobile();
    const int height = phone ? int(window.height() * 0.47) : int(window.width() * 0.35);
    WidgetFeedback::GradientAlert options;
    options.width = phone ? 320 : 400;
    QWidget* page = topGradientAlert(dialog, title, height, options);
    if (!guard) return nullptr;
    dialog->setPage(page);
    // The frame that holds the title bar and the body.
    for (QWidget* w = dialog->parentWidget(); w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("GradientAlert")) {
            w->installEventFilter(new SolidBody(w));
            w->update();
            break;
        }
    return dialog;
}

FuelQuantityAlert* openFuelQuantityAlert(const StoreItemsModel& item) {
    auto* sales = registered<SalesController>();
    if (!sales) return nullptr;
    const OptReal price = item.selectedUnit ? item.selectedUnit->salesPrice : std::nullopt;
    if (!price || !std::isfinite(*price) || *price <= 0) {
        sales_dialogs::failedToast("item_not_sellable_label");
        return nullptr;
    }
    sales->fuelAmount = QStringLiteral("");
    sales->fuelQuantity = QStringLiteral("");
    // The item's name as its tile shows it: the Arabic name of the item
    // master in the Arabic layout (a catalogue entry carries no search name).
    const QString english = item.searchName.value_or(item.itemName.value_or(QString()));
    OptText arabic = item.searchNameAr;
    if ((!arabic || arabic->isEmpty()) && item.globalInventoryItemMaster) arabic = item.globalInventoryItemMaster->itemName;
    const QString title = sales_dialogs::byLayout(english, arabic);
    return calculateFuelQuantityAlert(title, item, *price);
}

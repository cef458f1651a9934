/*
 * Shows the stock of one item in a small read-only dialog. bindStockDialog() hangs a callback on
 * the sales controller; when it is called, itemStockDetailAlert() looks up the registered
 * controller, builds the view and hands it to the dialog host. The title and dividers are laid out
 * once, while the rows sit in a RebuildRegion that calls buildRows() again on each
 * "numpad-update". The rows read the controller's stockSummary, so a new summary has to be stored
 * there before that name is announced.
 */
#include "modules/sales/screens/sub_screens/item_stock_detail_alert_view.h"

#include "common/components/app_colors.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kDialogHeight = 210;
constexpr int kDialogWidth = 300;

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // The stylesheet paints the one-pixel frame as a flat muted line and takes away its border.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::muted().name()));
    return line;
}

// One row: the label at the start side, the value at the end side.
QWidget* row(const char* labelKey, const QString& value, const char* name, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 4, 0, 4);
    line->addWidget(sales_dialogs::text(trKey(QString::fromLatin1(labelKey)), 14, 500, QColor(), 1, box));
    line->addStretch();
    auto* shown = sales_dialogs::text(value, 14, 700, QColor(), 1, box);
    shown->setObjectName(QString::fromLatin1(name));
    line->addWidget(shown);
    return box;
}

} // namespace

QString ItemStockDetailAlertView::stockText(const ItemStockSummeryResponseModel& summary) {
    // Minus one stands for a missing count, so one test covers both cases: no count and -3 give
    // "0", while 0 and 12 go on to plainNum().
    const double count = summary.stockCount.value_or(-1.0);
    return count < 0 ? QStringLiteral("0") : plainNum(count);
}

ItemStockDetailAlertView::ItemStockDetailAlertView(SalesController* sales, QWidget* parent)
    : QWidget(parent), sales_(sales) {
    setObjectName(QStringLiteral("ItemStockDetailAlertView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    auto* title = sales_dialogs::text(trKey(QStringLiteral("stock_label")), 16, 700, QColor(), 1, this);
    title->setObjectName(QStringLiteral("stockTitle"));
    column->addWidget(title);
    column->addWidget(divider(this));
    column->addWidget(new RebuildRegion(sales_, {QStringLiteral("numpad-update")}, [this] { return buildRows(); }, this));
    column->addWidget(divider(this));
    column->addStretch();
}

QWidget* ItemStockDetailAlertView::buildRows() {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Works on a copy, so all rows come from the same summary. When the controller is gone, a
    // default-constructed summary takes its place.
    const ItemStockSummeryResponseModel summary = sales_ ? sales_->stockSummary : ItemStockSummeryResponseModel();
    // The item name alone decides: a missing or empty one gives the "no data" text, even if a unit
    // or a count is present.
    if (summary.itemName.value_or(QString()).isEmpty()) {
        auto* none = sales_dialogs::text(trKey(QStringLiteral("no_data_found_label")), 14, 500, QColor(), 1, box);
        none->setObjectName(QStringLiteral("stockNoData"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1, Qt::AlignCenter);
        return box;
    }
    column->addWidget(row("item_label", sales_dialogs::byLayout(summary.itemName, summary.itemNameAr), "stockItem", box));
    column->addWidget(row("unit_label", sales_dialogs::byLayout(summary.unitName, summary.unitNameAr), "stockUnit", box));
    column->addWidget(row("stock_label", stockText(summary), "stockCount", box));
    return box;
}

ItemStockDetailAlertView* itemStockDetailAlert() {
    auto* sales = registered<SalesController>();
    // Both checks come before the view is created, so an early return leaves no widget behind.
    if (!sales || !WidgetFeedback::current()) return nullptr;
    auto* view = new ItemStockDetailAlertView(sales);
    // Should the view be destroyed while alert() runs, the guard turns null and the caller gets
    // null instead of a dangling pointer.
    QPointer<ItemStockDetailAlertView> guard(view);
    alert(view, {.height = kDialogHeight, .radius = 12, .width = kDialogWidth});
    return guard.data();
}

void bindStockDialog(SalesController* sales) {
    if (!sales || sales->openStockDialog) return;
    // The hook captures nothing and looks the controller up again on each call; the returned view
    // is dropped.
    sales->openStockDialog = [] { itemStockDetailAlert(); };
}

/*
 * Shows the delivery companies as tiles inside a card of fixed height and writes the chosen one
 * into the order. The constructor's region calls build() again on "sales-delivery", and build()
 * reads the controller's deliveryCompaniesResponse to pick a loader, an empty view or the grid.
 * Taps go to the static chooseCompany() and newOrder(), which touch no widget: they change the
 * controller and then name the views to refresh through update().
 */
#include "modules/sales/screens/sub_screens/delivery_list_view.h"

#include "common/components/flow_layout.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_image_container.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/see_through_scroll.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/screens/empty_screen.h"
#include "common/services/app_flags.h"
#include "common/components/app_colors.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Makes a missing value and an empty one look the same, so the fallbacks in chooseCompany() need
// only test isEmpty().
QString textOf(const OptText& v) { return v.value_or(QString()); }

QWidget* companyTile(SalesController* sales, const DeliveryListResponseModel& company, int index) {
    auto* tile = new BoxView();
    tile->setObjectName(QStringLiteral("companyTile_%1").arg(index));
    tile->setRadius(8);
    tile->setPadding(Spacing::all(8));
    tile->setFill(ThemeColor::Card);
    auto* column = new QVBoxLayout();
    column->setSpacing(6);
    column->addWidget(new ImageContainer({.height = 100, .radius = 8, .width = 100, .url = textOf(company.imgUrl)}, tile->body()),
                      0, Qt::AlignHCenter);
    auto* name = sales_dialogs::text(sales_dialogs::englishLayout() ? textOf(company.displayName) : textOf(company.displayNameAr),
                                     14, 600, QColor(), 2, tile->body());
    name->setObjectName(QStringLiteral("companyName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    tile->bodyLayout()->addLayout(column, 1);
    QPointer<SalesController> guard(sales);
    // The company is captured by value, so the tap does not depend on the response list, which a
    // later load may replace.
    tile->setOnTap([guard, company] {
        if (guard) DeliveryListView::chooseCompany(guard, company);
    });
    return tile;
}

} // namespace

DeliveryListView::DeliveryListView(QWidget* parent) : QWidget(parent), sales_(registered<SalesController>()) {
    setObjectName(QStringLiteral("DeliveryListView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new RebuildRegion(sales_, {QStringLiteral("sales-delivery")}, [this] { return build(); }, this));
}

QWidget* DeliveryListView::build() {
    const QSize window = ViewMetrics::windowSize();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (!sales_) return content;
    const auto& response = sales_->deliveryCompaniesResponse;
    QWidget* body = nullptr;
    // Tested before the data, so companies left from an earlier load are not shown while a new
    // load runs.
    if (response.isLoading) {
        body = new LodingScreen(20);
        body->setObjectName(QStringLiteral("deliveryLoading"));
    } else if (!response.data || response.data->isEmpty()) {
        const QString none = trKey(QStringLiteral("no_data_found_label"));
        // The 20 taken off are the stack's margins of 10 above and below. In a 1366 by 768 window
        // the card is 768 - 220 = 548 high and the empty view 528.
        body = new EmptyScreen({.title = none, .description = none, .height = cardHeightFor(window) - 20});
        body->setObjectName(QStringLiteral("deliveryEmpty"));
    } else {
        auto* scroll = new QScrollArea();
        scroll->setObjectName(QStringLiteral("deliveryGrid"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget(scroll);
        auto* grid = new QGridLayout(inner);
        grid->setSpacing(10);
        const int columns = columnsFor(window);
        for (int i = 0; i < response.data->size(); ++i) {
            QWidget* tile = companyTile(sales_, response.data->at(i), i);
            tile->setParent(inner);
            // Tiles fill row by row: with 4 columns, index 5 lands in row 1, column 1.
            grid->addWidget(tile, i / columns, i % columns);
        }
        settleGrid(grid, int(response.data->size()), columns);
        // The grid is already installed on inner at this point; QScrollArea needs the layout to be
        // set before the widget is handed over.
        scroll->setWidget(inner);
        seeThrough(scroll);
        body = scroll;
    }
    // A grid with a single used cell lets two widgets overlap. The body is added first, so the
    // button added to the same cell later lies on top of it.
    auto* stack = new QWidget();
    auto* stackLayout = new QGridLayout(stack);
    stackLayout->setContentsMargins(10, 10, 10, 10);
    stackLayout->addWidget(body, 0, 0);
    AuthController* auth = registered<AuthController>();
    if (appIsMobile() && auth && auth->merchantType == QLatin1String("STORE")) {
        auto* button = new PrimaryButton({.height = 40,
                                          .width = 125,
                                          .text = trKey(QStringLiteral("new_order_label")),
                                          .color = AppColors::mainBlue(),
                                          .onClick = [guard = sales_] {
                                              if (guard) newOrder(guard);
                                          }});
        button->setObjectName(QStringLiteral("deliveryNewOrder"));
        button->setFixedWidth(125);
        // Over the grid at the top right, whichever way the page reads.
        stackLayout->addWidget(button, 0, 0, Qt::AlignTop | Qt::AlignAbsolute | Qt::AlignRight);
    }
    column->addWidget(new CardView({.height = cardHeightFor(window), .child = stack}));
    return content;
}

void DeliveryListView::chooseCompany(SalesController* sales, const DeliveryListResponseModel& company) {
    if (!sales) return;
    sales->setPrice(textOf(company.priceSelType));
    // A company without an id leaves the order's deliveryId as it was.
    if (company.deliveryCompanyId) sales->orderRequest.deliveryId = QString::number(*company.deliveryCompanyId);
    const QString name = textOf(company.displayName);
    // The display name wins and the company name fills in for an empty one. With both missing,
    // tableName is still set, to an empty string, which is enough for the search bar to bring its
    // field back.
    sales->orderRequest.tableName = name.isEmpty() ? textOf(company.deliveryCompanyName) : name;
    const QString arabic = textOf(company.displayNameAr);
    sales->orderRequest.tableNameArabic = arabic.isEmpty() ? textOf(company.deliveryCompanyNameAr) : arabic;
    // Sent after every field is written, so the views that rebuild on these tags read the complete
    // choice.
    sales->update({QStringLiteral("cart-update"), QStringLiteral("sales-types"), QStringLiteral("bottom-sheet-update")});
}

void DeliveryListView::newOrder(SalesController* sales) {
    if (!sales) return;
    // Set before the coroutine below starts, so salesInitialization() already finds the take-out
    // type.
    sales->selectedOrderType = QStringLiteral("take_out_label");
    // Passed to the coroutine as a parameter, not a capture: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the end of the
    // statement, before the coroutine resumes.
    QPointer<SalesController> guard(sales);
    // salesInitialization runs to its end before the cart is emptied.
    auto running = [](QPointer<SalesController> s) -> QCoro::Task<> {
        if (!s) co_return;
        co_await s->salesInitialization();
        // The controller may be destroyed while the coroutine is suspended, so it is tested again
        // before use.
        if (!s) co_return;
        s->clearItemsFromCart();
        s->update({QStringLiteral("pending-view"), QStringLiteral("cart-update")});
    }(guard);
    // A QCoro task starts when called and runs on after its Task object is gone, so the result can
    // be dropped here.
    Q_UNUSED(running);
}

/*
 * Builds the item search dialog and joins it to the sales controller in both directions: typed
 * text goes out to searchItems, and an "item-list" update brings the new results back into the
 * open tile. A tap closes the dialog and passes the picked index to the controller. The callbacks
 * are made before the dialog page exists, so they reach it through a shared slot that is filled at
 * the end.
 */
#include "modules/sales/screens/sales_item_search.h"

#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/sales_more_menu.h"
#include "modules/sales/screens/search_alert_tile.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"

#include <QPointer>
#include <QSize>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
constexpr int kItemSearchWidth = 500;
// What a narrow window keeps free on either side of the dialog.
constexpr int kItemSearchSideGap = 10;
} // namespace

SearchAlertTile* openItemSearchDialog() {
    SalesController* sales = registered<SalesController>();
    // Checked before a widget is made, so this early return leaves nothing to clean up.
    if (!sales || !WidgetFeedback::current()) return nullptr;
    const int height = ViewMetrics::windowHeight() - 100;
    QPointer<SalesController> controller(sales);
    // The tap callback copies the shared pointer, not the page, and so sees the value stored after
    // alert returns. The inner QPointer turns null once the page is destroyed, which
    // closeDialogPage accepts.
    auto page = std::make_shared<QPointer<QWidget>>();

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("ItemSearchDialog"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tile = new SearchAlertTile({.listHeight = height,
                                      .entries = sales->searchResults,
                                      .arabic = layoutIsRightToLeft(),
                                      .onQueryChanged =
                                          [controller](const QString& text) {
                                              if (controller) controller->searchItems(text);
                                          },
                                      .onEntryTap =
                                          [controller, page](int index) {
                                              // Closing comes first and does not depend on the
                                              // controller: if that has gone, the dialog still
                                              // closes and nothing is added.
                                              closeDialogPage(*page);
                                              if (controller)
                                                  sales_reply::detach(controller->pickSearchResult(index),
                                                                      "adding a searched item");
                                          }},
                                     content);
    layout->addWidget(tile);
    // The list follows the results; the typed text and the focus stay.
    onUpdate(sales, {QStringLiteral("item-list")}, tile, [controller, tile] {
        // The layout direction is read again with each update rather than kept from the time the
        // dialog was opened.
        if (controller) tile->setEntries(controller->searchResults, layoutIsRightToLeft());
    });
    // Its own width wherever it fits; a window narrower than that gets the
    // dialog at the window's width, never cut at its sides.
    const auto sizeFor = [](QSize window) {
        // A window 1024 wide gives the full 500; one 400 wide gives 400 - 20 = 380. The width
        // starts to shrink below a window width of 520.
        return QSize(std::min(kItemSearchWidth, window.width() - 2 * kItemSearchSideGap), -1);
    };
    *page = alert(content, {.tapOutsideCloses = true,
                            .height = height,
                            .radius = 10,
                            .width = sizeFor(ViewMetrics::windowSize()).width(),
                            .sizeFor = sizeFor});
    // The tile belongs to the dialog's content, so the caller may use it but must not delete it.
    return *page ? tile : nullptr;
}

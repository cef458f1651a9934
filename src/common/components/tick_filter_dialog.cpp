#include "common/components/tick_filter_dialog.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/radio_button_tile.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/widget_feedback.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "platform/translator.h"

#include <QBoxLayout>
#include <algorithm>
#include <memory>

QList<TickFilterTile> orderTypeFilterTiles(const QString& merchantType) {
    const bool service = merchantType == QLatin1String("SERVICE");
    const bool store = merchantType == QLatin1String("STORE");
    QList<TickFilterTile> tiles;
    if (!store) {
        tiles.append({QStringLiteral("take_out_label"),
                      service ? QStringLiteral("external_service_label") : QStringLiteral("take_out_label")});
        tiles.append({QStringLiteral("eat_in_label"),
                      service ? QStringLiteral("internal_service_label") : QStringLiteral("eat_in_label")});
    }
    tiles.append({QStringLiteral("delivery_label"),
                  service ? QStringLiteral("reservation_label") : QStringLiteral("delivery_label")});
    if (!service) tiles.append({QStringLiteral("drive_thru_label"), QStringLiteral("drive_thru_label")});
    return tiles;
}

namespace {

QWidget* tickFilterBody(const TickFilterDialog& shape, const std::shared_ptr<QPointer<QWidget>>& page) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // Tight enough that four rows (two for a retail store) keep their full
    // height in a dialog 270 (190) high: looser, the rows are squeezed and
    // their tick boxes cut.
    column->setSpacing(4);

    auto* resetRow = new QHBoxLayout();
    resetRow->addStretch();
    auto* reset = pending_kit::tapText(trKey(shape.resetLabel), 14, AppColors::secondaryOrange(),
                                       [run = shape.reset] {
                                           if (run) run();
                                       },
                                       content);
    reset->setObjectName(shape.resetName);
    resetRow->addWidget(reset);
    column->addLayout(resetRow);

    auto* title = sales_dialogs::text(trKey(QStringLiteral("order_type_label")), 16, 600, QColor(), 1, content);
    title->setObjectName(shape.namePrefix + QStringLiteral("Title"));
    column->addWidget(title);

    auto* options = new BoxView(content);
    options->setRadius(8);
    options->setFill(ThemeColor::Card);
    options->setPadding(Spacing::all(4));
    auto* optionColumn = new QVBoxLayout();
    optionColumn->setContentsMargins(0, 0, 0, 0);
    optionColumn->setSpacing(2);
    options->bodyLayout()->addLayout(optionColumn, 1);
    const QString current = shape.current ? shape.current() : QString();
    for (const TickFilterTile& tile : shape.tiles) {
        auto* row = new RadioButtonTile(current == tile.key, trKey(tile.label),
                                        [choose = shape.choose, key = tile.key] {
                                            if (choose) choose(key);
                                        },
                                        options->body());
        row->setObjectName(shape.namePrefix + QStringLiteral("_") + tile.key);
        optionColumn->addWidget(row);
    }
    column->addWidget(options);
    column->addStretch();

    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch();
    // Not a translation key: it reads the same in both languages.
    // In the screen's language: an English word on an Arabic screen is lost
    // on a cashier who reads Arabic.
    auto* close = pending_kit::tapText(trKey(QStringLiteral("close_label")), 14, AppColors::mainBlue(),
                                       [page] { sales_dialogs::closePage(*page); }, content);
    close->setObjectName(shape.namePrefix + QStringLiteral("Close"));
    closeRow->addWidget(close);
    column->addLayout(closeRow);
    return content;
}

} // namespace

QWidget* showTickFilterDialog(TickFilterDialog dialog) {
    if (!WidgetFeedback::current()) return nullptr;
    auto page = std::make_shared<QPointer<QWidget>>();
    auto shape = std::make_shared<const TickFilterDialog>(std::move(dialog));
    auto* content = new QWidget();
    content->setObjectName(shape->objectName);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new RebuildRegion(shape->source, shape->rebuildTags, [shape, page] { return tickFilterBody(*shape, page); }, content));
    const Spacing padding = Spacing::all(15);
    // The height asked for, unless the rows need more (Arabic lines are
    // taller than English ones): then as high as they need, so no row is
    // squeezed and its tick box cut. A rebuild keeps the same rows.
    const int needed = content->minimumSizeHint().height() + int(padding.top + padding.bottom);
    *page = alert(content, {.tapOutsideCloses = shape->tapOutsideCloses,
                            .height = std::max(shape->height, needed),
                            .padding = padding,
                            .width = shape->width});
    return *page;
}

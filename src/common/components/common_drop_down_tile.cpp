#include "common/components/common_drop_down_tile.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/texts.h"

#include <QBoxLayout>
#include <QMenu>

DropDownTile::DropDownTile(const QString& hint, const QStringList& items, std::function<void(const QString&)> onChanged,
                           QWidget* parent)
    : CardView({.margin = {}, .padding = Spacing::all(5), .height = 35, .radius = 8, .width = 120, .shadow = {},
                .child = nullptr, .color = {}, .clip = false, .borderRadius = {}},
               parent),
      items_(items), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("DropDownTile"));
    hint_ = new BodyTextWithPadding({.text = hint, .padding = Spacing::h(10), .color = {}, .maxLine = 1, .fontSize = {}}, body());
    bodyLayout()->addWidget(hint_, 1);
    bodyLayout()->addWidget(new IconView(AppIcons::kArrowDropDown, 24, AppColors::muted(), body()), 0, Qt::AlignVCenter);
    setShadows(raisedShadow());
    setRippleFollowsCorners(true);
    setOnTap([this] {
        QMenu* menu = buildMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(0, height())));
    });
}

QMenu* DropDownTile::buildMenu() {
    auto* menu = new QMenu(this);
    for (const QString& item : items_) {
        QAction* action = menu->addAction(item);
        connect(action, &QAction::triggered, this, [this, item] { choose(item); });
    }
    return menu;
}

void DropDownTile::choose(const QString& item) {
    // The tile keeps showing its hint until the screen passes a new one.
    if (onChanged_) onChanged_(item);
}

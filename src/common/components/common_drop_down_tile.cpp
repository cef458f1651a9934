#include "common/components/common_drop_down_tile.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/text_view.h"
#include "common/components/texts.h"

#include <QApplication>
#include <QPointer>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace {

constexpr int kDropDownRowHeight = 40;

// The opened list: a raised card on the window's page. It closes on a press
// outside it (the press goes on to what lies there), on Escape and when the
// window changes size.
class DropDownListCard : public BoxView {
public:
    explicit DropDownListCard(QWidget* window) : BoxView(window) {
        setObjectName(QStringLiteral("dropDownList"));
        setFill(ThemeColor::Canvas);
        setRadius(6);
        // The edge shows where the list ends on a page of the same colour
        // (the dark theme's panels).
        setBorder(AppColors::muted(), 1);
        setPadding(Spacing::hv(0, 4));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* target = qobject_cast<QWidget*>(watched);
            if (target && isVisible()) {
                const auto* press = static_cast<QMouseEvent*>(event);
                if (!rect().contains(mapFromGlobal(press->globalPosition().toPoint()))) closeList();
            }
            break;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && isVisible()) {
                closeList();
                return true;
            }
            break;
        case QEvent::Resize:
            if (watched == parentWidget()) closeList();
            break;
        default:
            break;
        }
        return BoxView::eventFilter(watched, event);
    }

private:
    void closeList() {
        if (closing_) return;
        closing_ = true;
        qApp->removeEventFilter(this);
        hide();
        deleteLater();
    }
    bool closing_ = false;
};

} // namespace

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
    setOnTap([this] { openList(); });
}

DropDownTile::~DropDownTile() {
    // The list lies on the window, not on the tile.
    if (list_) list_->deleteLater();
}

QWidget* DropDownTile::openList() {
    if (list_) list_->deleteLater();
    if (items_.isEmpty()) return nullptr;
    QWidget* page = window();
    auto* list = new DropDownListCard(page);
    list_ = list;
    auto* rows = new QVBoxLayout();
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    int widest = width();
    for (const QString& item : items_) {
        auto* row = new BoxView(list->body());
        row->setObjectName(QStringLiteral("dropDownItem"));
        row->setShadows({});
        row->setBoxSize(-1, kDropDownRowHeight);
        row->setPadding(Spacing::h(16));
        auto* text = new TextView(item, row->body());
        text->setObjectName(QStringLiteral("dropDownItemText"));
        text->setStyleSource([](const ThemeData& t) { return t.titleMedium; });
        text->setAlignment(Qt::AlignCenter);
        row->bodyLayout()->addWidget(text, 1);
        widest = std::max(widest, text->fontMetrics().horizontalAdvance(item) + 32 + 8);
        QPointer<DropDownTile> tile(this);
        QPointer<QWidget> card(list);
        row->setOnTap([tile, card, item] {
            if (card) {
                card->hide();
                card->deleteLater();
            }
            if (tile) tile->choose(item);
        });
        rows->addWidget(row);
    }
    list->bodyLayout()->addLayout(rows, 1);
    // Under the tile, flush with its start; above it when the window has no
    // room below; never past the window's edges.
    const int height = int(items_.size()) * kDropDownRowHeight + 8;
    const QPoint origin = mapTo(page, QPoint(0, 0));
    int x = layoutDirection() == Qt::RightToLeft ? origin.x() + width() - widest : origin.x();
    int y = origin.y() + this->height();
    if (y + height > page->height() && origin.y() - height >= 0) y = origin.y() - height;
    x = std::clamp(x, 0, std::max(0, page->width() - widest));
    y = std::clamp(y, 0, std::max(0, page->height() - height));
    list->setGeometry(x, y, std::min(widest, page->width()), height);
    list->raise();
    list->show();
    return list;
}

void DropDownTile::choose(const QString& item) {
    // The tile keeps showing its hint until the screen passes a new one.
    if (onChanged_) onChanged_(item);
}

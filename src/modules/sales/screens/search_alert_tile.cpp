/*
 * Shows a search line over a list of results that can be very long. Typed text goes out through
 * onQueryChanged, and the owner answers with setEntries, which hands the new view to
 * SearchEntriesModel. The model exposes only the first rows of that view and adds more when the
 * list asks through fetchMore, while a delegate paints each row without a widget of its own. The
 * "no data" text depends on both the typed text and the row count, so it is checked again after
 * either changes.
 */
#include "modules/sales/screens/search_alert_tile.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QSizePolicy>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// Presents an ItemSearchView to the list. shown_ is the number of rows the list knows about and
// never exceeds the view's size; labels are read from the view only when a row is painted or asked
// for.
class SearchEntriesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Rows that stay are changed in place; rows are removed or added only
    // past them, and at most a page is shown until the list is scrolled.
    void set(ItemSearchView view, bool arabic) {
        // The view and shown_ change between the begin and end calls, as Qt requires for the list
        // to stay in step. Going from 100 rows to 7 results removes rows 7 to 99; going from 7 to
        // 250 results inserts rows 7 to 99. After scrolling to 300 rows, a large new result drops
        // back to 100.
        const int before = shown_;
        const int after = int(std::min<qsizetype>(view.size(), SearchAlertTile::kPageRows));
        arabic_ = arabic;
        if (after < before) {
            beginRemoveRows({}, after, before - 1);
            view_ = std::move(view);
            shown_ = after;
            endRemoveRows();
        } else if (after > before) {
            beginInsertRows({}, before, after - 1);
            view_ = std::move(view);
            shown_ = after;
            endInsertRows();
        } else {
            view_ = std::move(view);
        }
        // The rows kept now stand for other entries, or another language, so they are reported as
        // changed. With none kept there is no valid range to report.
        if (const int kept = std::min(before, after); kept > 0) emit dataChanged(index(0), index(kept - 1));
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && shown_ < view_.size();
    }
    void fetchMore(const QModelIndex& parent) override {
        if (parent.isValid()) return;
        // With 250 entries and 100 shown, the first call adds 100 and the next the last 50.
        const int more = int(std::min<qsizetype>(view_.size() - shown_, SearchAlertTile::kPageRows));
        if (more <= 0) return;
        beginInsertRows({}, shown_, shown_ + more - 1);
        shown_ += more;
        endInsertRows();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
        return view_.label(index.row(), arabic_);
    }

private:
    ItemSearchView view_;
    int shown_ = 0;
    bool arabic_ = false;
};

namespace {

// A full-width row on the canvas colour with its label on one line.
class SearchRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), SearchAlertTile::kRowHeight};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ThemeData& theme = AppTheme::instance().current();
        // Leaves 56 of the row's 62 pixels painted, which makes a gap of 6 between neighbouring
        // rows.
        const QRect r = option.rect.adjusted(0, 3, 0, -3);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        p->fillPath(path, (option.state & QStyle::State_MouseOver) ? theme.hover : theme.canvas);
        QFont f = option.font;
        f.setPixelSize(theme.bodyMedium.size + 1);
        p->setFont(f);
        p->setPen(theme.bodyMedium.color);
        const QRect textRect = r.adjusted(14, 0, -14, 0);
        const QString text =
            QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
        p->drawText(textRect, int(Qt::AlignVCenter | Qt::AlignLeading) | Qt::TextSingleLine, text);
        p->restore();
    }
};

} // namespace

SearchAlertTile::SearchAlertTile(Params params, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SearchAlertTile"));
    const ThemeData& theme = AppTheme::instance().current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(5);

    auto* line = new BoxView(this);
    line->setObjectName(QStringLiteral("searchLine"));
    line->setRadius(10);
    line->setBorder(theme.divider, 2); // 1.5 rounds up on a whole-pixel grid
    line->setFill(ThemeColor::Card);
    line->setShadows({});
    line->setPadding(Spacing::h(10));
    QBoxLayout* lineLayout = line->bodyLayout();
    lineLayout->setContentsMargins(0, 0, 0, 0);
    field_ = new QLineEdit(line->body());
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setFrame(false);
    field_->setMaxLength(kMaxLength);
    // Its width on this window, or what the card leaves it on a window too
    // narrow for that: never cut at the card's side.
    field_->setMaximumWidth(fieldWidthFor(ViewMetrics::windowSize()));
    field_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field_->setFixedHeight(40);
    lineLayout->addWidget(field_, 1);
    lineLayout->addWidget(new IconView(QStringLiteral("search"), 22, theme.icon, line->body()));
    column->addWidget(line);

    model_ = new SearchEntriesModel(this);
    model_->set(std::move(params.entries), params.arabic);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("searchList"));
    list_->setModel(model_);
    list_->setItemDelegate(new SearchRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The 100 is taken off the requested height: 450 leaves a list of 350, and a height under 100
    // gives 0 rather than a negative size.
    list_->setFixedHeight(std::max(0, params.listHeight - 100));
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    column->addWidget(list_);
    // Over the empty list, while a typed search finds nothing.
    noResult_ = new BodyText({.text = trKey(QStringLiteral("no_data_found_label")), .textAlign = TextAlign::Center,
                              .maxLine = 1, .fontSize = 14},
                             this);
    noResult_->setObjectName(QStringLiteral("searchNoResult"));
    noResult_->hide();
    // Inserted at the list's index, so the text stands between the search line and the list.
    column->insertWidget(column->indexOf(list_), noResult_);

    if (params.onQueryChanged) connect(field_, &QLineEdit::textChanged, this, params.onQueryChanged);
    // Connected after onQueryChanged, because Qt runs direct connections in the order they were
    // made. If the callback replaces the entries before it returns, the check sees the new row
    // count; for later results setEntries checks again.
    connect(field_, &QLineEdit::textChanged, this, [this] { showNoResult(); });
    // The index counts in the entries last set, not in the whole catalogue, so the owner has to
    // resolve it against that same view.
    if (params.onEntryTap)
        connect(list_, &QListView::clicked, this,
                [tap = params.onEntryTap](const QModelIndex& index) { tap(index.row()); });
    // The field takes the keyboard as soon as the card is shown.
    QTimer::singleShot(0, field_, [f = QPointer<QLineEdit>(field_)] {
        if (f) f->setFocus(Qt::OtherFocusReason);
    });
}

void SearchAlertTile::resizeEvent(QResizeEvent* event) {
    // The card follows the window: the field takes the width of the window
    // it is on now.
    field_->setMaximumWidth(fieldWidthFor(ViewMetrics::windowSize()));
    QWidget::resizeEvent(event);
}

void SearchAlertTile::setEntries(ItemSearchView entries, bool arabic) {
    model_->set(std::move(entries), arabic);
    list_->scrollToTop();
    showNoResult();
}

// An empty list under an empty field shows no message, since nothing has been searched for yet.
void SearchAlertTile::showNoResult() {
    noResult_->setVisible(!field_->text().isEmpty() && model_->rowCount() == 0);
}

// A landscape window gives 400. Otherwise 150 is taken off the width: 800 by 1280 gives 650, and a
// square window follows this second case too.
int SearchAlertTile::fieldWidthFor(QSize window) {
    return window.width() > window.height() ? 400 : window.width() - 150;
}

// An index outside the rows now shown gives an empty string, as the model then makes an invalid
// index.
QString SearchAlertTile::rowText(int index) const {
    return model_->data(model_->index(index), Qt::DisplayRole).toString();
}
int SearchAlertTile::rowCount() const {
    return model_->rowCount();
}

/*
 * Builds the retail search row and turns what the cashier types into cart lines. The constructor
 * gives build() to a RebuildRegion, so each rebuild makes a new row with its own field and
 * completer, while the string model belongs to the view and serves them all. Typing runs through
 * suggest(), which refills suggestions_ and then the model in the same order. That shared order is
 * the rule the rest depends on: the popup's row number is used by pickSuggestion() as an index
 * into suggestions_, and the entry found there goes to the cart.
 */
#include "modules/sales/screens/store_search_view.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_time_component.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// The test is whether tableName holds a value, not whether it has text: a company whose names are
// all missing leaves an empty string there and still counts as chosen.
bool deliveryWithoutCompany(const SalesController& sales) {
    return sales.selectedOrderType == QLatin1String("delivery_label") && !sales.orderRequest.tableName.has_value();
}

// The room kept on each side of a type button's label.
constexpr int kTypeButtonInset = 8;

QWidget* typeButton(const char* name, const QString& labelKey, const QString& icon, const QColor& color, bool on,
                    std::function<void()> onTap) {
    // The fraction is cut off, not rounded: a 1366 window gives 95, and an 800 window gives 56,
    // which is raised to 60.
    const int width = std::max(60, int(ViewMetrics::windowWidth() * 0.07));
    auto* button = new ImageIconButtonVertical({.height = StoreSearchView::kButtonHeight,
                                                .width = width,
                                                .text = trKey(labelKey),
                                                .iconSize = 18,
                                                .isIcon = true,
                                                .icon = icon,
                                                .color = color,
                                                .borderColor = on ? std::optional<QColor>(Qt::white) : std::nullopt,
                                                .textColor = Qt::white,
                                                .iconColor = Qt::white,
                                                .onClick = std::move(onTap)});
    // 7% of the window, or as wide as its label where that is wider: the
    // label is never cut ("Pending Order" on a 1366 window); the search field
    // beside it gives way.
    if (auto* label = button->findChild<TextView*>(QStringLiteral("buttonLabel"))) {
        // With 8 on each side, a label 90 wide needs 106, so a button of 95 grows to 106. The
        // width is only ever raised here; a short label keeps the computed one.
        const int needed = label->sizeHint().width() + 2 * kTypeButtonInset;
        if (needed > width) button->setBoxSize(needed, StoreSearchView::kButtonHeight);
    }
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("on", on);
    return button;
}

} // namespace

StoreSearchView::StoreSearchView(bool searchOnly, QWidget* parent)
    : QWidget(parent), searchOnly_(searchOnly), sales_(registered<SalesController>()) {
    setObjectName(QStringLiteral("StoreSearchView"));
    // Owned by the view and not by a row, so it outlasts each rebuild and the next completer can
    // be attached to it.
    model_ = new QStringListModel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    region_ = new RebuildRegion(sales_, {QStringLiteral("cart-update"), QStringLiteral("search-item")},
                                [this] { return build(); }, this);
    layout->addWidget(region_);
}

QWidget* StoreSearchView::build() {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both are emptied together, before the early return below, so the model never offers a row
    // that suggestions_ no longer has.
    suggestions_.clear();
    model_->setStringList({});
    if (!sales_) return row;
    // The field is empty again after every change of the cart.
    sales_->itemSearchText.clear();
    // No field is made in this case. field_ and completer_ become null once the earlier ones are
    // deleted, which is why their users test them first. The stretch takes up the free width in
    // the card's place.
    if (deliveryWithoutCompany(*sales_)) {
        layout->addStretch(1);
    } else {
        const ThemeData& theme = AppTheme::instance().current();
        auto* card = new BoxView(row);
        card->setObjectName(QStringLiteral("storeSearchCard"));
        card->setBoxSize(-1, kFieldHeight);
        card->setRadius(8);
        card->setFill(ThemeColor::Card);
        card->setPadding(Spacing::h(12));
        card->bodyLayout()->setSpacing(8);
        auto* field = new QLineEdit(card->body());
        field_ = field;
        field->setObjectName(QStringLiteral("storeSearchField"));
        field->setFrame(false);
        field->setPlaceholderText(trKey(QStringLiteral("search_label")));
        field->setAlignment(layoutIsRightToLeft() ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, AppColors::argb(0xC1898989));
        palette.setColor(QPalette::Base, Qt::transparent);
        field->setPalette(palette);
        auto* completer = new QCompleter(model_, field);
        completer_ = completer;
        // getSuggestions() has already done the matching, so the completer shows the whole model.
        // A filtering mode would compare the typed text again and could drop entries whose shown
        // text does not begin with it, such as an Arabic name found by other text.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->popup()->setObjectName(QStringLiteral("storeSuggestions"));
        completer->popup()->setStyleSheet(QStringLiteral("QListView{font-size:16px;color:%1;}"
                                                         "QListView::item{border-bottom:1px solid rgba(137,137,137,144);}")
                                              .arg(theme.primaryDark.name()));
        field->setCompleter(completer);
        // textEdited fires for the user's edits but not for setText(), so filling the field from
        // pickSuggestion() starts no new search.
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { suggest(text); });
        // The overload with the index is used because the text alone could not tell apart two
        // items shown under the same name. The index belongs to the completer's own completion
        // model and has to be mapped back before its row fits suggestions_.
        connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
                [this, completer](const QModelIndex& index) {
                    QModelIndex source = index;
                    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(completer->completionModel()))
                        source = proxy->mapToSource(index);
                    pickSuggestion(source.row());
                });
        card->bodyLayout()->addWidget(field, 1);
        auto* icon = new QLabel(card->body());
        icon->setPixmap(AppIcons::icon(AppIcons::kSearch, 22, theme.icon));
        card->bodyLayout()->addWidget(icon);
        layout->addWidget(card, 1);
        // The controller keeps this function and may call it after the row is gone, so it holds a
        // guarded pointer to the field and then does nothing. Each rebuild that makes a field
        // replaces it.
        sales_->focusSearch = [field = QPointer<QLineEdit>(field)] {
            if (field) field->setFocus();
        };
    }
    if (!searchOnly_) {
        // The tap handlers capture this guarded copy instead of the view, so they need only the
        // controller and do nothing once it is destroyed.
        QPointer<SalesController> sales = sales_;
        layout->addSpacing(20);
        layout->addWidget(typeButton("storeDelivery", QStringLiteral("delivery_label"), QStringLiteral("delivery_truck"),
                                     AppColors::argb(0xFF9C27B0), sales_->isDelivery, [sales] {
                                         if (sales) sales_reply::detach(sales->toggleStoreDelivery(), "the delivery button");
                                     }));
        layout->addSpacing(20);
        layout->addWidget(typeButton("storeDriveThru", QStringLiteral("drive_thru_label"), QStringLiteral("car"),
                                     AppColors::argb(0xFFE540A8), sales_->isDriveThru, [sales] {
                                         if (sales) sales->toggleStoreDriveThru();
                                     }));
        layout->addSpacing(20);
        // This button opens something instead of switching a state, so it is passed false and
        // never gets the white border.
        layout->addWidget(typeButton("storePending", QStringLiteral("pending_order_label"),
                                     QStringLiteral("pending_clock"), AppColors::argb(0xFFFF9800), false, [sales] {
                                         if (sales) sales->openStorePending();
                                     }));
        layout->addSpacing(20);
        auto* clock = new TimeComponent(row);
        clock->setObjectName(QStringLiteral("storeClock"));
        layout->addWidget(clock);
    }
    return row;
}

void StoreSearchView::suggest(const QString& text) {
    if (!sales_) return;
    sales_->itemSearchText = text;
    // Empty text gives an empty list without asking the controller. The list must be set before
    // the model, because suggestionTexts() reads it.
    suggestions_ = text.isEmpty() ? QList<StoreItemsModel>() : sales_->getSuggestions(text);
    model_->setStringList(suggestionTexts());
    if (completer_ && !suggestions_.isEmpty()) completer_->complete();
}

// Gives exactly one text per suggestion, an empty one where the name is missing. Skipping blanks
// would shift the later rows, and a tap would then add the wrong item.
QStringList StoreSearchView::suggestionTexts() const {
    QStringList texts;
    texts.reserve(suggestions_.size());
    const bool english = sales_dialogs::englishLayout();
    for (const StoreItemsModel& e : suggestions_)
        texts << (english ? e.searchName.value_or(QString()) : sales_dialogs::byLayout(e.searchName, e.searchNameAr));
    return texts;
}

void StoreSearchView::pickSuggestion(int row) {
    // An invalid index arrives as row -1 and is turned away here, as is a row beyond the present
    // list.
    if (!sales_ || row < 0 || row >= suggestions_.size()) return;
    // A copy, not a reference: a cart update leads to build(), which clears suggestions_ while the
    // entry may still be in use.
    const StoreItemsModel entry = suggestions_[row];
    if (field_) field_->setText(entry.searchName.value_or(QString()));
    // Set by hand because setText() does not pass through suggest().
    sales_->itemSearchText = entry.searchName.value_or(QString());
    sales_reply::detach(sales_->addItemsTocart(entry), "the chosen suggestion");
}

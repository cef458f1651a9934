/*
 * Lets the cashier pick an extra charge or deduction, called a sundry, and put it on the order
 * with a percentage or an amount. The link loads the sundries and opens the dialog; a pick fills
 * sundryDraft in the sales controller, typing updates its figures, and confirm() copies the draft
 * into the order request. The list and the foot are separate regions that redraw on
 * "sundry-alert", while the search and amount texts live in holders owned by the view and so
 * survive each redraw. The calculation type stays in the view until confirm() writes it to the
 * draft.
 */
#include "modules/sales/screens/sub_screens/sundry_list_view.h"

#include "common/components/amount_input.h"
#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/services/app_flags.h"
#include "common/services/feedback_routines.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kAmount = QStringLiteral("AM");
const QString kPercentage = QStringLiteral("PE");
const QString kSundryAlert = QStringLiteral("sundry-alert");
constexpr int kSearchLength = 10;
// The limit is inclusive: 99.99 is accepted, 100 is refused.
constexpr double kMaxPercentage = 99.99;

QString shownName(const BillSundryListResponseModel& sundry) {
    return sales_dialogs::englishLayout() ? sundry.sundryName.value_or(QString()) : SundryListView::arabicName(sundry);
}

} // namespace

// ------------------------------------------------------------ the link

AddSundryTextWidget::AddSundryTextWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AddSundryTextWidget"));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = sales_dialogs::text(trKey(QStringLiteral("add_sundry_label")), 14, 500, AppColors::mainBlue(), 1, this);
    label->setObjectName(QStringLiteral("addSundryText"));
    // The label lets mouse events through, so press and release both reach the link itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
}

void AddSundryTextWidget::mousePressEvent(QMouseEvent* event) {
    // The tap is the link's own; the row under it does not see it.
    event->accept();
}

void AddSundryTextWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release counts only inside the link, so sliding off before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        sales_reply::detach(open(), "opening the sundries");
    }
}

QCoro::Task<> AddSundryTextWidget::open() {
    // A second tap during the load is dropped; without this, two loads would end in two dialogs.
    if (opening_) co_return;
    QPointer<AddSundryTextWidget> self(this);
    QPointer<SalesController> sales(registered<SalesController>());
    if (!sales) co_return;
    // Set after the controller test, so that the early return above cannot leave the link locked.
    opening_ = true;
    // A failed load shows its own failed toast; the dialog then opens empty.
    co_await sales->fetchBillSundryList();
    // The link may have been deleted during the load, and opening_ is a member, so this test has
    // to come first.
    if (!self) co_return;
    opening_ = false;
    if (sales) showSundryListView();
}

// ------------------------------------------------------------ the dialog

bool SundryListView::offered(const BillSundryListResponseModel& sundry) {
    const auto& pos = sundry.billsSundryPosAffectDetails;
    // Both flags must be present with exactly these values. Missing details or a missing flag,
    // which reads as an empty text, keep the sundry off the list.
    return pos && pos->isFixed.value_or(QString()) == QLatin1String("N") &&
           pos->affectAccounting.value_or(QString()) == QLatin1String("Y");
}

QString SundryListView::arabicName(const BillSundryListResponseModel& sundry) {
    // The first entry of the list supplies the name; without entries the name is empty.
    if (!sundry.globalBillsSundry || sundry.globalBillsSundry->isEmpty()) return QString();
    return sundry.globalBillsSundry->first().sundryName.value_or(QString());
}

QList<BillSundryListResponseModel> SundryListView::searchSundries(const QList<BillSundryListResponseModel>& list,
                                                                 const QString& text) {
    const QString lower = text.toLower();
    QList<BillSundryListResponseModel> found;
    for (const BillSundryListResponseModel& sundry : list)
        if (sundry.sundryName.value_or(QString()).toLower().contains(lower) || arabicName(sundry).contains(lower))
            found << sundry;
    return found;
}

std::optional<double> SundryListView::valueOf(const QString& text) { return amount_input::parseAmount(text); }

bool SundryListView::isValidPercentage(const QString& text) {
    const std::optional<double> value = valueOf(text);
    // A text that does not parse gives no value and fails, so an empty field is not a valid
    // percentage, while 0 is.
    return value && *value >= 0 && *value <= kMaxPercentage;
}

SundryListView::SundryListView(SalesController* sales, QWidget* parent) : QWidget(parent), sales_(sales) {
    setObjectName(QStringLiteral("SundryListView"));
    // Each opening starts with nothing picked and no search.
    if (sales_) {
        sales_->selectedSundryName = QStringLiteral("");
        sales_->sundryListCopy.clear();
    }
    // The holders are made once and belong to the view. The foot recreates its amount field on
    // each redraw, and the typed text comes back from the holder.
    searchText_ = new TextHolder(this);
    amountText_ = new TextHolder(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 10);
    column->setSpacing(8);
    auto* top = new QHBoxLayout();
    top->addStretch();
    auto* closeIcon = new TapIcon(AppIcons::kCloseRounded, 24, AppColors::muted(), [this] { close(); }, this);
    closeIcon->setObjectName(QStringLiteral("sundryClose"));
    top->addWidget(closeIcon);
    column->addLayout(top);

    const QSize window = ViewMetrics::windowSize();
    // A window wider than tall gives a fifth of its width, others three tenths: 1280 by 800 makes
    // 256, 400 by 800 makes 120. The maximum below is kept at 50 or more so that it cannot fall
    // under the minimum.
    const int searchWidth = int(window.width() * (window.width() > window.height() ? 0.2 : 0.3));
    auto* searchRow = new QHBoxLayout();
    BoxDecoration borderless;
    borderless.color = Qt::transparent;
    searchField_ = new InputTextNoIcon(trKey(QStringLiteral("search_label")),
                                      {.onChangeFunction = [this](const QString& text) { search(text); },
                                       .width = searchWidth,
                                       .controller = searchText_,
                                       .maxLength = kSearchLength,
                                       .constraints = {.minWidth = 50, .maxWidth = qMax(50, searchWidth)},
                                       .decoration = borderless,
                                       .autofocus = true},
                                      this);
    searchField_->setObjectName(QStringLiteral("sundrySearch"));
    searchRow->addWidget(searchField_);
    searchRow->addWidget(new IconView(AppIcons::kSearch, 24, AppColors::muted(), this));
    searchRow->addStretch();
    column->addLayout(searchRow);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sundryScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The search field stands outside both regions, so it keeps its focus and cursor while the
    // list is redrawn after each typed letter.
    scroll->setWidget(new RebuildRegion(sales_, {kSundryAlert}, [this] { return buildList(); }));
    column->addWidget(scroll, 1);
    column->addWidget(new RebuildRegion(sales_, {kSundryAlert}, [this] { return buildFoot(); }, this));
}

QWidget* SundryListView::buildList() {
    auto* box = new QWidget();
    auto* list = new QVBoxLayout(box);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    if (sales_) {
        const QList<BillSundryListResponseModel>& shown =
            searchText_->text().isEmpty() ? sales_->billSundries : sales_->sundryListCopy;
        int index = 0;
        for (const BillSundryListResponseModel& sundry : shown) {
            if (!offered(sundry)) continue; // takes no room
            auto* card = new BoxView(box);
            // The number counts cards and not list entries: if the second of three sundries is not
            // offered, the third becomes "sundryCard_1".
            card->setObjectName(QStringLiteral("sundryCard_%1").arg(index++));
            card->setBoxSize(-1, 60);
            card->setFixedHeight(60);
            card->setRadius(8);
            card->setPadding(Spacing::h(12));
            auto* name = sales_dialogs::text(shownName(sundry), 14, 500, QColor(), 1, card->body());
            name->setObjectName(QStringLiteral("sundryName"));
            card->bodyLayout()->addWidget(name, 1, Qt::AlignVCenter);
            // The sundry is captured by value, so the card does not depend on the controller's
            // list staying unchanged.
            card->setOnTap([this, sundry] { pick(sundry); });
            list->addWidget(card);
        }
    }
    list->addStretch();
    return box;
}

QWidget* SundryListView::buildFoot() {
    auto* box = new QWidget();
    // Until a sundry is picked the foot is an empty box, with no type buttons or amount field;
    // confirm() is reached from this foot alone.
    if (!sales_ || sales_->selectedSundryName.isEmpty()) return box;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const CounterOrderSundries& draft = sales_->sundryDraft;
    auto* picked = sales_dialogs::text(sales_dialogs::englishLayout() ? draft.billSundryName.value_or(QString())
                                                                      : draft.billSundryNameAr.value_or(QString()),
                                       18, 700, QColor(), 1, box);
    picked->setObjectName(QStringLiteral("pickedSundry"));
    column->addWidget(picked);

    // This region has no controller and no ids, so paintTypeButtons() redraws it by hand. A change
    // of type thus leaves the amount field in place, with its text and focus.
    auto* typeRow = new RebuildRegion(nullptr, {}, [this]() -> QWidget* {
        auto* row = new QWidget();
        auto* buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(0, 0, 0, 0);
        const auto button = [&](const char* key, const QString& type, const char* name) {
            auto* b = new SecondaryColoredButton(
                {.height = 40,
                 .text = trKey(QString::fromLatin1(key)),
                 .padding = Spacing::h(12),
                 .color = calcType_ == type ? AppColors::confirmGreen() : AppColors::muted(),
                 .onClick = [this, type] { setCalcType(type); }},
                row);
            b->setObjectName(QString::fromLatin1(name));
            buttons->addWidget(b);
        };
        button("percentage_label", kPercentage, "percentageButton");
        button("amount_label", kAmount, "amountButton");
        buttons->addStretch();
        return row;
    }, box);
    typeRow_ = typeRow;
    column->addWidget(typeRow);

    auto* valueRow = new QHBoxLayout();
    amountField_ = new InputTextNoIcon(trKey(calcType_ == kAmount ? QStringLiteral("amount_label")
                                                                  : QStringLiteral("percentage_label")),
                                       {.onChangeFunction = [this](const QString& text) { amountChanged(text); },
                                        .width = 160,
                                        .controller = amountText_,
                                        .maxLength = 15,
                                        .inputFormatters = {amount_input::formatter()},
                                        .keyboardType = InputKind::Decimal},
                                       box);
    amountField_->setObjectName(QStringLiteral("sundryAmount"));
    // Submitting the field and tapping the OK button run the same confirm().
    amountField_->setOnSubmit([this] { confirm(); });
    valueRow->addWidget(amountField_);
    auto* ok = new SecondaryColoredButton({.height = 40,
                                           .text = trKey(QStringLiteral("ok_label")),
                                           .padding = Spacing::h(20),
                                           .color = AppColors::mainBlue(),
                                           .onClick = [this] { confirm(); }},
                                          box);
    ok->setObjectName(QStringLiteral("sundryOk"));
    valueRow->addWidget(ok);
    valueRow->addStretch();
    column->addLayout(valueRow);
    return box;
}

void SundryListView::paintTypeButtons() {
    // The foot may not have been drawn yet or may have been replaced, so the row and the field are
    // each tested before use.
    if (auto* region = static_cast<RebuildRegion*>(typeRow_.data())) region->rebuild();
    if (amountField_ && amountField_->lineEdit())
        amountField_->lineEdit()->setPlaceholderText(
            trKey(calcType_ == kAmount ? QStringLiteral("amount_label") : QStringLiteral("percentage_label")));
}

void SundryListView::search(const QString& text) {
    if (!sales_) return;
    // The copy is filled before the update, since the redraw it triggers reads the copy.
    sales_->sundryListCopy = searchSundries(sales_->billSundries, text);
    sales_->update({kSundryAlert});
}

void SundryListView::pick(const BillSundryListResponseModel& sundry) {
    if (!sales_) return;
    CounterOrderSundries& draft = sales_->sundryDraft;
    const QString english = sundry.sundryName.value_or(QString());
    sales_->selectedSundryName = english;
    draft.billSundryName = english;
    draft.billSundryNameAr = arabicName(sundry);
    draft.billSundryId = sundry.billsSundryId;
    draft.sundryType = sundry.sundryType;
    const auto& pos = sundry.billsSundryPosAffectDetails;
    // Without point of sale details the draft starts at value 0 and carries no tax categories.
    draft.sundryCalcValue = pos ? pos->sundryCalcValue : 0.0;
    draft.taxCategories = pos ? pos->taxCategories : std::nullopt;
    // The update comes last: it redraws the list, and the sundry reference belongs to the callback
    // of a card in that list.
    sales_->update({kSundryAlert});
}

void SundryListView::setCalcType(const QString& type) {
    // Tapping the type already chosen changes nothing and skips the redraw.
    if (calcType_ == type) return;
    calcType_ = type;
    paintTypeButtons();
}

void SundryListView::amountChanged(const QString& text) {
    if (!sales_) return;
    CounterOrderSundries& draft = sales_->sundryDraft;
    // A text that is no number yet (a lone point) counts as empty.
    const std::optional<double> value = valueOf(text);
    if (!value) {
        // Figures from an earlier text must not stay behind, so all three are set to zero.
        draft.amount = QStringLiteral("0");
        draft.percentage = QStringLiteral("0");
        draft.sundryCalcValue = 0.0;
        return;
    }
    const QString latin = amount_input::toLatin(text);
    draft.amount = latin;
    draft.percentage = latin;
    draft.sundryCalcValue = *value;
}

void SundryListView::confirm() {
    QPointer<SalesController> sales = sales_;
    // Everything needed from the view is copied before close(), which may lead to its deletion;
    // the code after it works with these locals only. A refused entry therefore shows its toast
    // with the dialog already closed.
    const QString typed = amountText_->text();
    const QString type = calcType_;
    close();
    if (!sales) return;
    // The range test applies to percentages alone; an amount of 250 passes on to the check below.
    if (type == kPercentage && !isValidPercentage(typed)) {
        sales_dialogs::failedToast("amount_not_valid_label");
        return;
    }
    CounterOrderSundries& draft = sales->sundryDraft;
    draft.sundryCalcType = type;
    bool ok = false;
    const double amount = draft.amount.value_or(QStringLiteral("0")).toDouble(&ok);
    // Type "S" needs a figure above zero, other types go through even with 0. For a percentage the
    // test works as well, since amount holds the same typed text: "5" passes, "0" ends in the
    // toast.
    if (draft.sundryType.value_or(QString()) != QLatin1String("S") || (ok && amount > 0)) {
        // The order carries at most this one sundry from the dialog; the cart
        // panel shows what it makes of the order at once.
        sales->orderRequest.counterOrderSundries = QList<CounterOrderSundries>{draft};
        sales->update({QStringLiteral("cart-update")});
        // The customer display's amount due takes the charge in as well.
        sales->showPrsentaion();
        return;
    }
    showOKtoast(trKey(QStringLiteral("amount_should_not_be_exceed_label")), {.toastType = ToastType::FAILED});
}

void SundryListView::close() { sales_dialogs::closePage(page_); }

SundryListView* showSundryListView() {
    auto* sales = registered<SalesController>();
    if (!sales || !WidgetFeedback::current()) return nullptr;
    auto* view = new SundryListView(sales);
    QPointer<SundryListView> guard(view);
    const QSize window = ViewMetrics::windowSize();
    const bool mobile = appIsMobile();
    // On a desktop window of 1280 by 800 the dialog is 384 wide and 750 high; on a mobile one of
    // 390 by 844 it is 360 wide and 744 high.
    QWidget* page = alert(view, {.tapOutsideCloses = true,
                                 .height = window.height() - (mobile ? 100 : 50),
                                 .radius = 12,
                                 .width = mobile ? window.width() - 30 : int(window.width() * 0.3)});
    // The view may be gone once alert() returns, so it is tested before setPage(), which gives
    // close() the page it has to close.
    if (!guard) return nullptr;
    view->setPage(page);
    return view;
}

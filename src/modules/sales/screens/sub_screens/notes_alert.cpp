/*
 * Shows and edits the notes and priced add-ons of one order line. NotesDialogBase lays out the
 * page and draws both lists from a shared ItemNotesAddonModel, while its two subclasses decide
 * which line is edited: the controller's notesLine for a new item, or one of editedLines() for a
 * cart line. A tap changes two places that must stay in step, the selection in the model and the
 * matching entries in the line's itemNotes, and the RebuildRegions then redraw on "add-ons" or
 * "note-alert". NotesAlertView only lists entries. The functions at the end open the dialogs and
 * pass each its page through setPage(), which the close button relies on.
 */
#include "modules/sales/screens/sub_screens/notes_alert.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/screens/empty_screen.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/order_items.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

using sales_dialogs::byLayout;

namespace {

// Notes and add-ons share the one itemNotes list and are told apart by these noteType values.
// Matching an add-on asks for ADDON exactly, but where entries are sorted into two groups,
// whatever is not NOTE counts as an add-on.
const QString kNote = QStringLiteral("NOTE");
const QString kAddon = QStringLiteral("ADDON");

// Lets a missing text and an empty one compare as equal.
QString notesTextOf(const OptText& v) { return v.value_or(QString()); }

// An entry for item 7 without a unit matches item 7 in every unit offered; one that names unit 2
// matches only the row of that unit.
bool sameAddon(const AdditionalNotes& entry, const ItemAddons& addon) {
    if (entry.noteType != kAddon) return false;
    const QString id = addon.addOnItemDetails ? notesTextOf(addon.addOnItemDetails->addOnItemId) : QString();
    const QString unit = addon.addOnUnitDetails ? notesTextOf(addon.addOnUnitDetails->unitId) : QString();
    // One add-on item may be offered in two units: the unit tells them apart
    // when the entry names one.
    return notesTextOf(entry.addOnitemId) == id && (!entry.addOnUnitId || notesTextOf(entry.addOnUnitId) == unit);
}

bool sameNote(const AdditionalNotes& entry, const AdditionalNotesRequestModal& note) {
    // The entry must have an id of its own. Without that test, an entry with no id would equal a
    // note with no id.
    return entry.noteType == kNote && entry.additionalNoteId && entry.additionalNoteId == note.noteId;
}

QWidget* closeRow(std::function<void()> onClose, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto* close = new TapIcon(AppIcons::kCloseRounded, 28, AppColors::muted(), std::move(onClose), row);
    close->setObjectName(QStringLiteral("notesClose"));
    layout->addWidget(close);
    return row;
}

TextView* heading(const QString& text, QWidget* parent) {
    auto* view = sales_dialogs::text(text, 16, 700, AppColors::mainBlue(), 1, parent);
    view->setSpacing(Spacing::hv(4, 6));
    return view;
}

// How wide the notes dialogs stand: most of a desktop window, all of a phone's.
int dialogWidth() {
    const QSize window = ViewMetrics::windowSize();
    // A landscape window 1280 wide gives 640, and one 800 wide gives 420, since half of it falls
    // below the minimum. A portrait or square window 400 wide gives 380.
    return window.width() > window.height() ? std::max(420, int(window.width() * 0.5)) : window.width() - 20;
}

} // namespace

// ---------------------------------------------------------------- the shared look

NotesDialogBase::NotesDialogBase(SalesController* sales, std::shared_ptr<ItemNotesAddonModel> model, int scrollHeight,
                                 QWidget* parent)
    : QWidget(parent), sales_(sales), model_(model ? std::move(model) : std::make_shared<ItemNotesAddonModel>()),
      scrollHeight_(std::max(120, scrollHeight)) {
    // From here on model_ is never null: an empty model replaces a missing one, so the methods
    // below use it unchecked. build() is left to the subclass constructors because it needs their
    // line(), and a virtual call made from this constructor would not reach a subclass.
    sales_dialogs::ensureIcons();
}

void NotesDialogBase::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    // page_ is read when the icon is tapped, not now: the page is known only after the dialog has
    // been built and shown.
    column->addWidget(closeRow([this] { close(); }, this));
    // Stands outside the rebuild regions, so the name and price are read once and do not follow
    // later announcements.
    column->addWidget(itemRow(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("notesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(scrollHeight_);
    auto* inner = new QWidget(scroll);
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    // The add-on rows follow every count change; the notes only their own
    // toggles. The scroll position stays through both.
    innerColumn->addWidget(new RebuildRegion(sales_, {QStringLiteral("add-ons"), QStringLiteral("note-alert")},
                                             [this] { return buildAddons(); }, inner));
    innerColumn->addWidget(new RebuildRegion(sales_, {QStringLiteral("note-alert")}, [this] { return buildNotes(); }, inner));
    innerColumn->addStretch();
    scroll->setWidget(inner);
    column->addWidget(scroll);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    auto* add = new PrimaryButton({.height = 45,
                                   .radius = 8,
                                   .width = 200,
                                   .text = trKey(QStringLiteral("add_to_cart_label")),
                                   .color = AppColors::mainBlue(),
                                   .onClick = [this] { addToCart(); }},
                                  this);
    add->setObjectName(QStringLiteral("addToCartButton"));
    buttonRow->addWidget(add);
    column->addLayout(buttonRow);
}

// Works through page_, so the show functions must have called setPage() first.
void NotesDialogBase::close() { sales_dialogs::closePage(page_); }

// Gives null for a missing list, an index out of range or a note without its additionalNote part.
// A caller that gets a pointer may therefore dereference additionalNote without another test.
ItemNotes* NotesDialogBase::note(int index) {
    if (!model_->itemNotes || index < 0 || index >= model_->itemNotes->size()) return nullptr;
    ItemNotes& n = (*model_->itemNotes)[index];
    return n.additionalNote ? &n : nullptr;
}

// The pointer leads into the model's own list, so changes through it are what the next build
// draws. It holds only as long as that list is not resized or replaced.
ItemAddons* NotesDialogBase::addon(int index) {
    if (!model_->itemAddons || index < 0 || index >= model_->itemAddons->size()) return nullptr;
    return &(*model_->itemAddons)[index];
}

QWidget* NotesDialogBase::itemRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("notesItem"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 4);
    const OrderItems* edited = line();
    const QString name = edited ? byLayout(edited->itemName, edited->itemNamewithtAR) : QString();
    auto* nameView = sales_dialogs::text(name, 17, 700, QColor(), 1, row);
    nameView->setObjectName(QStringLiteral("notesItemName"));
    layout->addWidget(nameView, 1);
    // The line keeps its unit price as text; the catalogue tile shows the same price.
    bool isNumber = false;
    // A missing price, or text that is no number, is shown as zero.
    const double price = edited ? edited->itemPrice.value_or(QString()).toDouble(&isNumber) : 0.0;
    auto* priceView = sales_dialogs::text(fmt2(isNumber ? price : 0.0), 17, 700, AppColors::mainBlue(), 1, row);
    priceView->setObjectName(QStringLiteral("notesItemPrice"));
    layout->addWidget(priceView);
    return row;
}

QWidget* NotesDialogBase::buildAddons() {
    // Runs before the model is read, so that NotesAlert can first copy the line's stored entries
    // into the selection flags and counts drawn below.
    beforeBuild();
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("addonSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const int count = model_->itemAddons ? int(model_->itemAddons->size()) : 0;
    if (count > 0) column->addWidget(heading(trKey(QStringLiteral("add_on_label")), section));
    for (int i = 0; i < count; ++i) {
        const ItemAddons& a = (*model_->itemAddons)[i];
        const bool selected = a.isSelected;
        // An invalid QColor means no special ink; the palette of the count below is changed only
        // for a valid one.
        const QColor ink = selected ? AppColors::white() : QColor();
        auto* row = new BoxView(section);
        row->setObjectName(QStringLiteral("addonRow_%1").arg(i));
        row->setRadius(8);
        row->setPadding(Spacing::hv(10, 6));
        row->setMargin(Spacing::hv(2, 2));
        if (selected) row->setFill(AppColors::mainBlue());
        else row->setFill(ThemeColor::Card);
        // The tap keeps the index and not a reference to the add-on. The handler looks the index
        // up again and checks its range, so no pointer into the list outlives this build.
        row->setOnTap([this, i] { toggleAddon(i); });
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        const auto& d = a.addOnItemDetails;
        const auto& u = a.addOnUnitDetails;
        auto* name = sales_dialogs::text(d ? byLayout(d->addOnItemName, d->addOnItemNameAr) : QString(), 14, 600, ink, 1,
                                         row->body());
        name->setObjectName(QStringLiteral("addonName"));
        texts->addWidget(name);
        auto* unit = sales_dialogs::text(u ? byLayout(u->unitName, u->unitNameAr) : QString(), 12, 400, ink, 1, row->body());
        unit->setObjectName(QStringLiteral("addonUnit"));
        texts->addWidget(unit);
        row->bodyLayout()->addLayout(texts, 1);
        auto* price = sales_dialogs::text(fmt2(a.price.value_or(0.0)), 14, 600, ink, 1, row->body());
        price->setObjectName(QStringLiteral("addonPrice"));
        row->bodyLayout()->addWidget(price);
        row->bodyLayout()->addSpacing(12);
        // Only a selected row gets the minus and plus icons; an unselected add-on is first chosen
        // by a tap on the row, which sets its count to one.
        if (selected) {
            auto* minus = new TapIcon(QStringLiteral("minus"), 26, AppColors::white(), [this, i] { decreseQty(i); },
                                      row->body());
            minus->setObjectName(QStringLiteral("addonMinus"));
            row->bodyLayout()->addWidget(minus);
        }
        // The shown count is the text in qtycontroller, not the number in qty, so code that
        // changes one must set the other as well.
        auto* qty = new QLineEdit(a.qtycontroller.value_or(QStringLiteral("0")), row->body());
        qty->setObjectName(QStringLiteral("addonQty"));
        qty->setReadOnly(true);
        qty->setFocusPolicy(Qt::NoFocus);
        qty->setAlignment(Qt::AlignCenter);
        // A count the buttons change, drawn as a value on the row rather than
        // as an entry box the cashier would try to type into.
        qty->setFrame(false);
        QPalette look = qty->palette();
        look.setColor(QPalette::Base, Qt::transparent);
        if (ink.isValid()) look.setColor(QPalette::Text, ink);
        qty->setPalette(look);
        QFont bold = qty->font();
        bold.setWeight(QFont::DemiBold);
        qty->setFont(bold);
        qty->setFixedWidth(60);
        row->bodyLayout()->addWidget(qty);
        if (selected) {
            auto* plus = new TapIcon(QStringLiteral("plus"), 26, AppColors::white(), [this, i] { increaseQty(i); },
                                     row->body());
            plus->setObjectName(QStringLiteral("addonPlus"));
            row->bodyLayout()->addWidget(plus);
        }
        column->addWidget(row);
    }
    auto* totalRow = new QHBoxLayout();
    totalRow->setContentsMargins(4, 6, 4, 6);
    totalRow->addWidget(sales_dialogs::text(trKey(QStringLiteral("total_label")), 15, 700, QColor(), 1, section));
    totalRow->addStretch();
    const OrderItems* edited = line();
    // The total is read from the line and not added up here, so a handler has to store the new
    // addOntotal before this section is rebuilt.
    auto* total = sales_dialogs::text(fmt2(edited ? edited->addOntotal.value_or(0.0) : 0.0), 15, 700, QColor(), 1, section);
    total->setObjectName(QStringLiteral("addonTotal"));
    totalRow->addWidget(total);
    column->addLayout(totalRow);
    return section;
}

QWidget* NotesDialogBase::buildNotes() {
    beforeBuild();
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("noteSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    const int count = model_->itemNotes ? int(model_->itemNotes->size()) : 0;
    if (count > 0) column->addWidget(heading(trKey(QStringLiteral("additional_note_label")), section));
    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    for (int i = 0; i < count; ++i) {
        const ItemNotes& n = (*model_->itemNotes)[i];
        // A note without its additionalNote part still gets a tile, with empty text. This keeps
        // tile numbers equal to list indexes; a tap on such a tile does nothing, because note()
        // answers null for it.
        const AdditionalNotesRequestModal empty;
        const AdditionalNotesRequestModal& note = n.additionalNote ? *n.additionalNote : empty;
        const bool selected = note.isSelected.value_or(false);
        auto* tile = new BoxView(section);
        tile->setObjectName(QStringLiteral("noteTile_%1").arg(i));
        tile->setRadius(8);
        tile->setPadding(Spacing::hv(10, 8));
        tile->setFill(ThemeColor::Card);
        tile->setOnTap([this, i] { toggleNote(i); });
        auto* label = sales_dialogs::text(byLayout(note.noteEn, note.noteAr), 14, 500, QColor(), 1, tile->body());
        label->setObjectName(QStringLiteral("noteText"));
        tile->bodyLayout()->addWidget(label, 1);
        auto* mark = new IconView(selected ? QStringLiteral("tick") : QStringLiteral("plus"), 22,
                                  selected ? AppColors::confirmGreen() : AppColors::muted(), tile->body());
        mark->setObjectName(selected ? QStringLiteral("noteSelected") : QStringLiteral("noteUnselected"));
        tile->bodyLayout()->addWidget(mark);
        // Fills two columns row by row: note 0 goes to row 0, column 0, and note 3 to row 1,
        // column 1.
        grid->addWidget(tile, i / 2, i % 2);
    }
    column->addLayout(grid);
    return section;
}

void NotesDialogBase::addNoteEntry(OrderItems& line, const AdditionalNotesRequestModal& note) {
    // A line without an entry list is left without one; refreshFlags() then goes by the selections
    // in the model.
    if (!line.itemNotes) return;
    AdditionalNotes entry;
    entry.noteType = kNote;
    entry.additionalNoteId = note.noteId;
    entry.noteEn = note.noteEn;
    entry.noteAr = note.noteAr;
    // Appends without looking for an equal entry, so it is to be called only when a note has just
    // turned from unselected to selected.
    line.itemNotes->append(std::move(entry));
}

void NotesDialogBase::removeNoteEntries(OrderItems& line, const AdditionalNotesRequestModal& note) {
    // Takes out every entry with this note's id, so duplicates go together.
    if (line.itemNotes) line.itemNotes->removeIf([&](const AdditionalNotes& e) { return sameNote(e, note); });
}

void NotesDialogBase::removeAddonEntries(OrderItems& line, const ItemAddons& addon) {
    // Uses the same match as the update below, so an entry that names no unit is removed along
    // with any unit of its item.
    if (line.itemNotes) line.itemNotes->removeIf([&](const AdditionalNotes& e) { return sameAddon(e, addon); });
}

void NotesDialogBase::updateAddonEntries(OrderItems& line, const ItemAddons& addon) {
    if (!line.itemNotes) return;
    for (AdditionalNotes& entry : *line.itemNotes)
        if (sameAddon(entry, addon)) {
            entry.quantity = addon.qty;
            // The entry's total is count times unit price: a count of 3 at 2.50 gives 7.50. A
            // missing count or price counts as zero.
            entry.itemTotal = addon.qty.value_or(0.0) * addon.price.value_or(0.0);
        }
}

// Works out anew whether the line has notes and add-ons, and must run after the entries or
// selections have changed. The line's own entries decide when it has a list, even an empty one;
// the model's selections are used only when it has none.
void NotesDialogBase::refreshFlags(OrderItems& line) const {
    bool notes = false;
    bool addons = false;
    if (line.itemNotes) {
        for (const AdditionalNotes& entry : *line.itemNotes) {
            if (entry.noteType == kNote) notes = true;
            else addons = true;
        }
    } else {
        if (model_->itemNotes)
            for (const ItemNotes& n : *model_->itemNotes)
                notes = notes || (n.additionalNote && n.additionalNote->isSelected.value_or(false));
        if (model_->itemAddons)
            for (const ItemAddons& a : *model_->itemAddons) addons = addons || a.isSelected;
    }
    line.isNoteAvailable = notes;
    line.isAddonAvailable = addons;
}

// ---------------------------------------------------------------- a new item

NotesAlertToCart::NotesAlertToCart(SalesController* sales, std::shared_ptr<ItemNotesAddonModel> model, QWidget* parent)
    : NotesDialogBase(sales, std::move(model), ViewMetrics::windowHeight() - 205, parent) {
    // The scroll area takes the window height less 205: 700 gives 495, and a 300 high window gets
    // the base class's minimum of 120.
    setObjectName(QStringLiteral("NotesAlertToCart"));
    // Called here and not in the base constructor, so that line() already resolves to this class.
    build();
}

// Points at a member of the controller, so the edits go directly into the pending line that
// addToCart() later has added.
OrderItems* NotesAlertToCart::line() { return sales_ ? &sales_->notesLine : nullptr; }

void NotesAlertToCart::toggleNote(int index) {
    ItemNotes* n = note(index);
    OrderItems* edited = line();
    if (!n || !edited) return;
    AdditionalNotesRequestModal& choice = *n->additionalNote;
    // A missing flag counts as unselected, so the first tap selects the note.
    choice.isSelected = !choice.isSelected.value_or(false);
    if (*choice.isSelected) addNoteEntry(*edited, choice);
    else removeNoteEntries(*edited, choice);
    // Comes after the entry was added or removed, since the flags are counted from the entries.
    refreshFlags(*edited);
    sales_->update({QStringLiteral("note-alert"), QStringLiteral("cart-update")});
}

void NotesAlertToCart::toggleAddon(int index) {
    ItemAddons* a = addon(index);
    OrderItems* edited = line();
    if (!a || !edited) return;
    a->isSelected = !a->isSelected;
    if (a->isSelected) {
        // The count is set to one before the entry is made and the total is taken, because both
        // are given this add-on's current state.
        a->qty = 1.0;
        a->qtycontroller = QStringLiteral("1");
        if (edited->itemNotes) edited->itemNotes->append(SalesController::addonEntry(*a));
    } else {
        a->qtycontroller = QStringLiteral("0");
        a->qty = 0.0;
        // Entries are matched by item and unit, not by count, so clearing the count first does not
        // hinder the removal.
        removeAddonEntries(*edited, *a);
    }
    // Computed from the model's whole add-on list, so this add-on's new selection and count must
    // already be in place.
    edited->addOntotal = SalesController::calcualteAddonTotal(model_->itemAddons);
    refreshFlags(*edited);
    sales_->calculateTotalnew();
    sales_->update({QStringLiteral("add-ons")});
}

void NotesAlertToCart::increaseQty(int index) {
    ItemAddons* a = addon(index);
    OrderItems* edited = line();
    // Only a selected add-on can be counted up; an unselected one has no entry to carry the count.
    if (!a || !edited || !a->isSelected) return;
    a->qty = a->qty.value_or(0.0) + 1;
    // Number and text change together: 1 becomes 2 and "2". The total and the entry follow before
    // "add-ons" is announced, because the rebuild reads the text and the total again.
    a->qtycontroller = plainNum(*a->qty);
    edited->addOntotal = SalesController::calcualteAddonTotal(model_->itemAddons);
    updateAddonEntries(*edited, *a);
    sales_->update({QStringLiteral("add-ons")});
}

void NotesAlertToCart::decreseQty(int index) {
    ItemAddons* a = addon(index);
    OrderItems* edited = line();
    // A missing count is treated as zero, and at zero there is nothing to do.
    if (!a || !edited || a->qty.value_or(0.0) <= 0) return;
    // A count of one or less leaves nothing to take away: the add-on goes.
    if (a->qty.value_or(0.0) <= 1) {
        a->isSelected = false;
        a->qtycontroller = QStringLiteral("0");
        a->qty = 0.0;
        removeAddonEntries(*edited, *a);
        refreshFlags(*edited);
    } else {
        // Reached only with a count above one, so qty is known to hold a value. For example 3
        // becomes 2, and 1.5 becomes 0.5, which the next tap removes.
        a->qty = *a->qty - 1;
        a->qtycontroller = plainNum(*a->qty);
        updateAddonEntries(*edited, *a);
    }
    edited->addOntotal = SalesController::calcualteAddonTotal(model_->itemAddons);
    sales_->update({QStringLiteral("add-ons")});
}

void NotesAlertToCart::addToCart() {
    // While the controller is loading the tap is ignored and the dialog stays open.
    if (!sales_ || sales_->isLoading) return;
    // Kept in a local because close() may end this dialog; nothing after that call touches a
    // member.
    SalesController* sales = sales_;
    close();
    // Both notice texts are emptied before "name" is announced, so whatever redraws on that name
    // finds them already cleared.
    sales->qrNoticeEn = QStringLiteral("");
    sales->qrNoticeAr = QStringLiteral("");
    sales->update({QStringLiteral("name")});
    // The task is not awaited: this method returns without waiting for the adding to finish, and
    // the result is not looked at here.
    auto adding = sales->addItemsTocartWithNotes(true);
    Q_UNUSED(adding);
}

// ---------------------------------------------------------------- a cart line

NotesAlert::NotesAlert(SalesController* sales, std::shared_ptr<ItemNotesAddonModel> model, int index, QWidget* parent)
    : NotesDialogBase(sales, std::move(model),
                      ViewMetrics::windowHeight() - (ViewMetrics::windowHeight() > ViewMetrics::windowWidth() ? 205 : 165),
                      parent),
      index_(index) {
    setObjectName(QStringLiteral("NotesAlert"));
    // Must wait until index_ is set, because building the item row already calls line(), which
    // reads it. The base constructor runs before index_ has its value.
    build();
}

OrderItems* NotesAlert::line() {
    if (!sales_) return nullptr;
    QList<OrderItems>& lines = sales_->editedLines();
    // The line is looked up on each call, since a pointer into the list would not survive a change
    // of the list. An index that no longer fits gives null, and the handlers then do nothing.
    return index_ >= 0 && index_ < lines.size() ? &lines[index_] : nullptr;
}

// Copies the line's entries into the model before each build. It only switches selections on and
// never off, so whoever deselects something must also remove its entry, or the next build would
// select it again.
void NotesAlert::beforeBuild() {
    checkNotesSelected();
    checkAddOnsSelected();
}

void NotesAlert::checkNotesSelected() {
    const OrderItems* edited = line();
    if (!edited || !edited->itemNotes || !model_->itemNotes) return;
    for (const AdditionalNotes& entry : *edited->itemNotes)
        for (ItemNotes& n : *model_->itemNotes)
            if (n.additionalNote && sameNote(entry, *n.additionalNote)) n.additionalNote->isSelected = true;
}

void NotesAlert::checkAddOnsSelected() {
    const OrderItems* edited = line();
    if (!edited || !edited->itemNotes || !model_->itemAddons) return;
    for (const AdditionalNotes& entry : *edited->itemNotes) {
        // An entry that names no unit is passed over, because sameAddon() would match it to the
        // item in every unit on offer.
        if (entry.noteType != kAddon || !entry.addOnUnitId) continue;
        for (ItemAddons& a : *model_->itemAddons)
            if (sameAddon(entry, a)) {
                a.isSelected = true;
                // The entry's count overwrites the model's. A changed count must therefore reach
                // the entry before the next rebuild, or the old one comes back.
                a.qty = entry.quantity.value_or(0.0);
                a.qtycontroller = plainNum(*a.qty);
            }
    }
}

void NotesAlert::recompute() {
    // The line's add-on total is brought up to date before the order total is calculated. sales_
    // is not checked here: the callers have obtained a line first, and line() gives none without a
    // controller.
    sales_->calculateAddonTotal(index_);
    sales_->calculateTotalnew();
}

void NotesAlert::toggleNote(int index) {
    ItemNotes* n = note(index);
    OrderItems* edited = line();
    if (!n || !edited) return;
    AdditionalNotesRequestModal& choice = *n->additionalNote;
    // Flag and entry have to change together, as a rebuild selects each note that still has an
    // entry in the line.
    choice.isSelected = !choice.isSelected.value_or(false);
    if (*choice.isSelected) addNoteEntry(*edited, choice);
    else removeNoteEntries(*edited, choice);
    refreshFlags(*edited);
    sales_->update({QStringLiteral("note-alert"), QStringLiteral("cart-update")});
}

void NotesAlert::deselectAddon(ItemAddons& a, OrderItems& edited) {
    a.isSelected = false;
    a.qtycontroller = QStringLiteral("0");
    a.qty = 0.0;
    // This removal is what makes the deselection last: checkAddOnsSelected() would otherwise find
    // the entry and restore the selection with its old count. The flags are counted afterwards,
    // from the entries that remain.
    removeAddonEntries(edited, a);
    refreshFlags(edited);
}

void NotesAlert::updateQty(const ItemAddons& a, OrderItems& edited) {
    // The entry is written before "add-ons" is announced. The rebuild copies counts from the
    // entries to the model, so with a count raised from 2 to 3, announcing first would bring back
    // the 2.
    updateAddonEntries(edited, a);
    sales_->update({QStringLiteral("add-ons")});
}

void NotesAlert::toggleAddon(int index) {
    ItemAddons* a = addon(index);
    OrderItems* edited = line();
    if (!a || !edited) return;
    if (!a->isSelected) {
        a->isSelected = true;
        a->qty = 1.0;
        a->qtycontroller = QStringLiteral("1");
        // The controller receives the add-on with its count already at one, together with the
        // index of the line it belongs to.
        sales_->setAddonData(*a, index_);
        // The line is fetched again because the controller was just handed the work on it; the
        // earlier pointer is not relied on after that call.
        if (OrderItems* again = line()) refreshFlags(*again);
    } else {
        deselectAddon(*a, *edited);
    }
    recompute();
}

void NotesAlert::increaseQty(int index) {
    ItemAddons* a = addon(index);
    OrderItems* edited = line();
    if (!a || !edited || !a->isSelected) return;
    a->qty = a->qty.value_or(0.0) + 1;
    a->qtycontroller = plainNum(*a->qty);
    // Sends the new count to the line's entry first; the totals are recalculated only after that.
    updateQty(*a, *edited);
    recompute();
}

void NotesAlert::decreseQty(int index) {
    ItemAddons* a = addon(index);
    OrderItems* edited = line();
    if (!a || !edited || a->qty.value_or(0.0) <= 0) return;
    // A count of 1 or 0.5 drops the add-on with its entries, while 3 goes down to 2 and keeps
    // them. The totals are recalculated in both cases.
    if (a->qty.value_or(0.0) <= 1) {
        deselectAddon(*a, *edited);
    } else {
        a->qty = *a->qty - 1;
        a->qtycontroller = plainNum(*a->qty);
        updateQty(*a, *edited);
    }
    recompute();
}

// ---------------------------------------------------------------- the read-only list

NotesAlertView::NotesAlertView(QList<AdditionalNotes> entries, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)) {
    setObjectName(QStringLiteral("NotesAlertView"));
    sales_dialogs::ensureIcons();
    // Has to run before the layout below, which draws from notes_ and addons_ and not from
    // entries_.
    separateNotesandAddons();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    column->addWidget(closeRow([this] { sales_dialogs::closePage(page_); }, this));
    // With no entries the page holds only the close icon and the empty screen, and the constructor
    // ends here.
    if (entries_.isEmpty()) {
        column->addWidget(new EmptyScreen({.title = {}, .description = {}, .height = ViewMetrics::windowHeight() - 291}, this));
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 0, 0);
    // The add-on heading appears only when there are notes too. Add-ons alone are listed without
    // one, whereas the notes further down get their heading whenever there are any.
    if (!notes_.isEmpty() && !addons_.isEmpty()) {
        auto* h = heading(QStringLiteral("(+) ") + trKey(QStringLiteral("add_on_label")), inner);
        h->setObjectName(QStringLiteral("addonHeading"));
        list->addWidget(h);
    }
    for (const AdditionalNotes& a : addons_) {
        auto* card = new BoxView(inner);
        card->setObjectName(QStringLiteral("addonCard"));
        card->setRadius(8);
        card->setPadding(Spacing::hv(10, 6));
        card->setMargin(Spacing::hv(2, 3));
        card->setFill(ThemeColor::Card);
        auto* texts = new QVBoxLayout();
        texts->addWidget(sales_dialogs::text(byLayout(a.addOnItemName, a.addOnItemNameAr), 14, 700, QColor(), 1, card->body()));
        texts->addWidget(sales_dialogs::text(byLayout(a.addOnUnitName, a.addOnUnitNameAr), 12, 400, QColor(), 1, card->body()));
        card->bodyLayout()->addLayout(texts, 1);
        // Shows the price as the entry holds it, with the count beside it; the two are not
        // multiplied here.
        auto* price = sales_dialogs::text(fmt2(a.price.value_or(0.0)), 14, 600, QColor(), 1, card->body());
        price->setObjectName(QStringLiteral("addonPrice"));
        card->bodyLayout()->addWidget(price);
        card->bodyLayout()->addSpacing(20);
        auto* qty = sales_dialogs::text(plainNum(a.quantity.value_or(0.0)), 14, 600, QColor(), 1, card->body());
        qty->setObjectName(QStringLiteral("addonQuantity"));
        card->bodyLayout()->addWidget(qty);
        list->addWidget(card);
    }
    if (!notes_.isEmpty()) {
        auto* h = heading(QStringLiteral("(-) ") + trKey(QStringLiteral("additional_note_label")), inner);
        h->setObjectName(QStringLiteral("noteHeading"));
        list->addWidget(h);
    }
    for (const AdditionalNotes& n : notes_) {
        auto* row = new QHBoxLayout();
        row->addWidget(new IconView(QStringLiteral("tick"), 20, AppColors::confirmGreen(), inner));
        auto* label = sales_dialogs::text(byLayout(n.noteEn, n.noteAr), 14, 500, QColor(), 2, inner);
        label->setObjectName(QStringLiteral("noteText"));
        row->addWidget(label, 1);
        list->addLayout(row);
    }
    list->addStretch();
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
}

void NotesAlertView::separateNotesandAddons() {
    // Both lists are emptied first, so a second call would not double them. Entries keep their
    // order within each group, and anything that is not NOTE lands among the add-ons.
    notes_.clear();
    addons_.clear();
    for (const AdditionalNotes& entry : entries_) (entry.noteType == kNote ? notes_ : addons_).append(entry);
}

// ---------------------------------------------------------------- entries

void bindNotesToCartDialog(SalesController* sales) {
    if (!sales) return;
    // The callback holds a guarded pointer, so it does not write to a controller that was
    // destroyed in the meantime.
    QPointer<SalesController> guard(sales);
    sales->openNotesToCart = [guard](std::shared_ptr<ItemNotesAddonModel> model) {
        NotesAlertToCart* dialog = showNotesAlertToCart(std::move(model));
        // Also stores null when no dialog could be shown, so the controller does not keep a
        // pointer to an earlier one.
        if (guard) guard->notesToCartDialog = dialog;
    };
}

NotesAlertToCart* showNotesAlertToCart(std::shared_ptr<ItemNotesAddonModel> model) {
    auto* sales = registered<SalesController>();
    if (!sales || !WidgetFeedback::current()) return nullptr;
    auto* dialog = new NotesAlertToCart(sales, std::move(model));
    QPointer<NotesAlertToCart> guard(dialog);
    // A tap outside closes it, and the line is not added.
    QWidget* page = alert(dialog, {.tapOutsideCloses = true,
                                   .height = ViewMetrics::windowHeight() - 60,
                                   .radius = 12,
                                   .width = dialogWidth()});
    // The dialog may have been destroyed during alert(), so the guard is tested before the raw
    // pointer is used again.
    if (!guard) return nullptr;
    dialog->setPage(page);
    return dialog;
}

NotesAlert* showNotesAlert(std::shared_ptr<ItemNotesAddonModel> model, int index) {
    auto* sales = registered<SalesController>();
    if (!sales || !WidgetFeedback::current()) return nullptr;
    auto* dialog = new NotesAlert(sales, std::move(model), index);
    QPointer<NotesAlert> guard(dialog);
    // A tap outside does not close this dialog. The taps on notes and add-ons write straight into
    // the cart line, so closing it does not take them back.
    QWidget* page = alert(dialog, {.tapOutsideCloses = false,
                                   .height = ViewMetrics::windowHeight() - 20,
                                   .radius = 12,
                                   .width = dialogWidth()});
    if (!guard) return nullptr;
    dialog->setPage(page);
    return dialog;
}

NotesAlertView* showNotesAlertView(const QList<AdditionalNotes>& entries) {
    if (!WidgetFeedback::current()) return nullptr;
    auto* view = new NotesAlertView(entries);
    QPointer<NotesAlertView> guard(view);
    // The list stands at least 300 high and at most 500 wide: a landscape window of 1280 by 720
    // gives 500 by 520, since half the width, 640, is over the limit.
    QWidget* page = alert(view, {.tapOutsideCloses = false,
                                 .height = std::max(300, ViewMetrics::windowHeight() - 200),
                                 .radius = 12,
                                 .width = std::min(dialogWidth(), 500)});
    if (!guard) return nullptr;
    view->setPage(page);
    return view;
}

QCoro::Task<> openNotesAlertForLine(int index) {
    // The controller can be destroyed while the fetch is awaited, so it is held by a guarded
    // pointer and tested again after the wait.
    QPointer<SalesController> sales(registered<SalesController>());
    if (!sales) co_return;
    QList<OrderItems>& lines = sales->editedLines();
    // An index outside the list ends the call before any request is made. The reference to the
    // lines is not used after the await, when the list may have changed.
    if (index < 0 || index >= lines.size()) co_return;
    Json body = {{"itemId", lines[index].itemId.value_or(QString()).toStdString()}, {"languageId", "3"}};
    // The call is made before the await: no temporary argument may live across it.
    QCoro::Task<bool> fetching = sales->fetchNoteListaddon(std::move(body));
    const bool fetched = co_await std::move(fetching);
    // Nothing opens when the controller is gone, the fetch failed or the response has no data. The
    // index is not tested again here, because NotesAlert::line() checks it at each use.
    if (!sales || !fetched || !sales->notesAddonResponse.data) co_return;
    // The dialog gets a model object of its own, so a later response stored in the controller does
    // not replace the one being shown.
    showNotesAlert(std::make_shared<ItemNotesAddonModel>(*sales->notesAddonResponse.data), index);
}

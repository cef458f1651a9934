#pragma once

#include "modules/sales/models/add_notes.h"
#include "modules/sales/models/order_line_parts.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <qcorotask.h>

class SalesController;
struct OrderItems;

// The two dialogs that choose a restaurant line's kitchen notes and priced
// add-ons share their look: a close glyph, a scrolling area with the add-on
// rows and their total, then the grid of notes, and "Add To Cart" at the end;
// the item itself, its name and price, heads the dialog.
// The choices live in the item's notes and add-ons (selected flags and
// counts) and in the line's entry list; every price goes through the engine.
class NotesDialogBase : public QWidget {
    Q_OBJECT
public:
    // The page alert() answered for this dialog, so that it closes itself.
    void setPage(QWidget* page) { page_ = page; }
    const std::shared_ptr<ItemNotesAddonModel>& model() const { return model_; }

    virtual void toggleNote(int index) = 0;
    virtual void toggleAddon(int index) = 0;
    virtual void increaseQty(int index) = 0;
    virtual void decreseQty(int index) = 0;
    virtual void addToCart() = 0;
    void close();

protected:
    NotesDialogBase(SalesController* sales, std::shared_ptr<ItemNotesAddonModel> model, int scrollHeight,
                    QWidget* parent);
    // Builds the content; called by the final constructors.
    void build();
    // The line the dialog edits; none when it is gone.
    virtual OrderItems* line() = 0;
    // Runs before each build of the sections (marks choices from the line).
    virtual void beforeBuild() {}

    ItemNotes* note(int index);
    ItemAddons* addon(int index);
    // Appends the entry of a chosen note to the line's list (when it has one).
    static void addNoteEntry(OrderItems& line, const AdditionalNotesRequestModal& note);
    static void removeNoteEntries(OrderItems& line, const AdditionalNotesRequestModal& note);
    static void removeAddonEntries(OrderItems& line, const ItemAddons& addon);
    // Every entry of this add-on takes its count and total.
    static void updateAddonEntries(OrderItems& line, const ItemAddons& addon);
    // The line's note and add-on flags say whether it still carries an entry
    // of that kind (a line without an entry list: whether one is chosen).
    void refreshFlags(OrderItems& line) const;

    QPointer<SalesController> sales_;
    std::shared_ptr<ItemNotesAddonModel> model_;

private:
    // The item the dialog is about: its name and its unit price.
    QWidget* itemRow(QWidget* parent);
    QWidget* buildAddons();
    QWidget* buildNotes();
    int scrollHeight_;
    QPointer<QWidget> page_;
};

// The dialog of a new restaurant item: it edits SalesController::notesLine,
// which enters the cart only through "Add To Cart". Closing it any other way
// (close glyph, a tap outside) leaves the cart as it was.
class NotesAlertToCart : public NotesDialogBase {
    Q_OBJECT
public:
    NotesAlertToCart(SalesController* sales, std::shared_ptr<ItemNotesAddonModel> model, QWidget* parent = nullptr);
    void toggleNote(int index) override;
    void toggleAddon(int index) override;
    void increaseQty(int index) override;
    void decreseQty(int index) override;
    // Ignored while an order call runs: the line would join an order being sent.
    void addToCart() override;

protected:
    OrderItems* line() override;
};

// The dialog of a line already in the cart (a new order's line, or a line
// being added to a saved order): every tap changes that line at once; the
// button only closes the dialog.
class NotesAlert : public NotesDialogBase {
    Q_OBJECT
public:
    NotesAlert(SalesController* sales, std::shared_ptr<ItemNotesAddonModel> model, int index, QWidget* parent = nullptr);
    void toggleNote(int index) override;
    void toggleAddon(int index) override;
    void increaseQty(int index) override;
    void decreseQty(int index) override;
    void addToCart() override { close(); }
    // Marks the notes and add-ons that the edited line carries.
    void checkNotesSelected();
    void checkAddOnsSelected();

protected:
    OrderItems* line() override;
    void beforeBuild() override;

private:
    void deselectAddon(ItemAddons& addon, OrderItems& line);
    void updateQty(const ItemAddons& addon, OrderItems& line);
    void recompute();
    int index_;
};

// The read-only list of the notes and add-ons a saved line carries; only its
// close glyph closes it.
class NotesAlertView : public QWidget {
    Q_OBJECT
public:
    explicit NotesAlertView(QList<AdditionalNotes> entries, QWidget* parent = nullptr);
    void setPage(QWidget* page) { page_ = page; }
    // The notes and the add-ons of the entries, each in its order.
    void separateNotesandAddons();
    const QList<AdditionalNotes>& notes() const { return notes_; }
    const QList<AdditionalNotes>& addons() const { return addons_; }

private:
    QList<AdditionalNotes> entries_;
    QList<AdditionalNotes> notes_;
    QList<AdditionalNotes> addons_;
    QPointer<QWidget> page_;
};

// Entries the screens call.
// Sets the engine's openNotesToCart hook so that a restaurant item offering
// notes or add-ons opens NotesAlertToCart.
void bindNotesToCartDialog(SalesController* sales);
// Shows the dialogs; each answers its dialog (null when no window shows dialogs).
NotesAlertToCart* showNotesAlertToCart(std::shared_ptr<ItemNotesAddonModel> model);
NotesAlert* showNotesAlert(std::shared_ptr<ItemNotesAddonModel> model, int index);
NotesAlertView* showNotesAlertView(const QList<AdditionalNotes>& entries);
// The cart panel's notes glyph of line index of the edited list: fetches the
// item's notes and add-ons and opens NotesAlert (a failed fetch shows the
// engine's toast and opens nothing).
QCoro::Task<> openNotesAlertForLine(int index);

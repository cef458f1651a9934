// The dialog that adds or changes a network ESC/POS printer.

#include "modules/home/screens/sub_screens/printer_setup_alerts.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_drop_down_tile.h"
#include "common/components/common_input_field.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/models/network_printer_entry.h"
#include "modules/home/models/paper_width_model.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

namespace sd = settings_dialogs;

// What the dialog holds while it is open.
struct NetworkPrinterForm {
    // The working copy: the form's fields and choices write into it at once, so saving and test
    // printing read it and not the widgets. The kitchen groups are the exception, as their marks
    // live in the controller.
    NetworkPrinterEntry entry;
    // Which stored printer is being changed, with its address and port as they were at opening.
    // Empty while a new printer is added.
    std::optional<HomeController::SavedNetworkPrinter> editing;
    bool busy = false; // a save, test print or removal runs
    // Null before the dialog opens and again once its page is destroyed, which is how a finished
    // save notices that the dialog was closed.
    QPointer<QWidget> page;
    QPointer<TextView> problem;
};
using FormPtr = std::shared_ptr<NetworkPrinterForm>;

// No problem clears and hides the line. After the dialog is gone the label pointer is null and the
// call does nothing.
void showProblem(const FormPtr& form, std::optional<NetworkPrinterProblem> problem) {
    if (!form->problem) return;
    form->problem->setText(problem ? trKey(networkPrinterProblemKey(*problem)) : QString());
    form->problem->setVisible(problem.has_value());
}

// The entry with the kitchen groups the cashier marked; after a failed
// category request the printer keeps the groups it had.
NetworkPrinterEntry entryToSave(const FormPtr& form, const HomeController& home) {
    NetworkPrinterEntry entry = form->entry;
    if (home.printerCategoriesFailed) return entry;
    // The list is rebuilt from the marks, not merged. If the entry held 3 and 7 and the controller
    // now offers 3 unmarked and 5 marked, only 5 is saved. Groups without an id are skipped.
    entry.categoryIds.clear();
    for (const PrinterCategoryResponse& group : home.printerCategories)
        if (group.isSelected && group.itemgroupId) entry.categoryIds << *group.itemgroupId;
    return entry;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references could dangle across the await. The form thus stays alive even when the dialog is
// closed during the save.
QCoro::Task<> saveThenReopen(QPointer<HomeController> home, FormPtr form) {
    if (!home || form->busy) co_return;
    // Set before the first suspension, so a second tap during the save ends at the check above.
    form->busy = true;
    const std::optional<NetworkPrinterProblem> problem =
        co_await home->saveNetworkPrinter(entryToSave(form, *home), form->editing);
    // Cleared before the result is looked at, so that after a refused entry the cashier can
    // correct it and save again.
    form->busy = false;
    if (problem) {
        showProblem(form, problem);
        co_return;
    }
    if (!form->page) co_return; // closed meanwhile: the printer is saved all the same
    sd::closeDialog(form->page);
    co_await savedPrintersAlert();
}

// Prints with the entry as typed, without saving it. Only the network address is checked first,
// and a passed check also removes an older message from the dialog.
QCoro::Task<> testPrint(QPointer<HomeController> home, FormPtr form) {
    if (!home || form->busy) co_return;
    const std::optional<NetworkPrinterProblem> problem = checkNetworkAddress(form->entry.normalised());
    showProblem(form, problem);
    if (problem) co_return;
    form->busy = true;
    co_await home->testNetworkPrinter(form->entry);
    form->busy = false;
}

QCoro::Task<> removeThenReopenSaved(QPointer<HomeController> home, FormPtr form) {
    if (!home || form->busy || !form->editing) co_return;
    form->busy = true;
    // Uses the address and port from the opening, not the typed ones, so edits in the fields
    // cannot change which printer is removed.
    co_await home->updateLocalSavedPrinter(form->editing->address, form->editing->port);
    form->busy = false;
    sd::closeDialog(form->page);
    co_await savedPrintersAlert();
}

QWidget* dialogButton(const char* key, const QColor& color, const char* name, std::function<void()> onClick) {
    auto* button = new SecondaryColoredButton({.height = 42,
                                               .radius = 8,
                                               .text = trKey(QString::fromLatin1(key)),
                                               .padding = Spacing::h(18),
                                               .color = color,
                                               .onClick = std::move(onClick)});
    button->setObjectName(QString::fromLatin1(name));
    // A phone's window shares the row out, but never below the button's
    // longest word: its label may take two lines, never split a word.
    const QFontMetrics metrics(button->label()->textFont());
    int widest = 0;
    for (const QString& word : button->label()->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // The longest word plus the 18 pixel padding on both sides and 4 to spare: a word of 60 pixels
    // gives a minimum of 100. The 18 repeats the padding passed above, so change both together.
    button->setMinimumWidth(widest + 2 * 18 + 4);
    return button;
}

// One labelled field of the form.
InputText* formField(QGridLayout* grid, int row, const char* labelKey, const char* name, const QString& value,
                     InputText::Params params, std::function<void(const QString&)> onChange, QWidget* parent) {
    auto* label = sd::text(trKey(QString::fromLatin1(labelKey)), 15, 600, QColor(), parent);
    grid->addWidget(label, row, 0);
    // params is the caller's own copy, and the callback, height and margin set here replace
    // whatever it held for them. Callers choose the rest, such as the length limit and keyboard.
    params.onChangeFunction = std::move(onChange);
    params.height = 44;
    params.margin = {};
    auto* field = new InputText(trKey(QString::fromLatin1(labelKey)), params, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setText(value);
    grid->addWidget(field, row, 1);
    return field;
}

} // namespace

QPointer<QWidget> networkPrinterAlert(int index, const Json& list) {
    HomeController* homePtr = ensureRegistered<HomeController>();
    if (!homePtr) return nullptr;
    QPointer<HomeController> home(homePtr);
    // Shared by the callbacks and running tasks, and freed with the last of them. It refers to
    // widgets only through QPointer, so it neither owns the dialog nor forms a cycle with it.
    auto form = std::make_shared<NetworkPrinterForm>();
    // An index outside the list means a new printer: with two saved printers 0 and 1 edit, while
    // -1 and 2 add. So does a list that is not an array.
    const bool editing = list.is_array() && index >= 0 && index < int(list.size());
    if (editing) {
        const Json& record = list[size_t(index)];
        form->entry = NetworkPrinterEntry::fromRecord(record);
        form->editing = HomeController::SavedNetworkPrinter{index, printer_list::address(record), printer_list::port(record)};
    } else {
        // Receipts come to the first printer of a till that has none for them.
        form->entry.isDefault = !printer_list::defaultPrinter(list.is_array() ? list : Json::array());
    }

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("NetworkPrinterAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString title = trKey(editing ? QStringLiteral("network_printer_label") : QStringLiteral("add_new_printer_label"));
    // Closing from the title bar is not held back by busy, unlike Back; a running task then
    // finishes on its own share of the form.
    column->addWidget(sd::titleBar(QStringLiteral("printer"), title, [form] { sd::closeDialog(form->page); }, content));
    auto* body = new QVBoxLayout();
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(10);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    formField(grid, 0, "printer_name_label", "printerNameField", form->entry.name,
              {.maxLength = NetworkPrinterEntry::kNameLength}, [form](const QString& v) { form->entry.name = v; }, content);
    formField(grid, 1, "ip_label", "printerIpField", form->entry.address, {.maxLength = 45},
              [form](const QString& v) { form->entry.address = v; }, content);
    // A port is typed in digits (an Arabic keyboard's too) and checked on save.
    formField(grid, 2, "port_label", "printerPortField", form->entry.port,
              {.maxLength = 5, .keyboardType = InputKind::Number}, [form](const QString& v) { form->entry.port = v; },
              content);
    grid->addWidget(sd::text(trKey(QStringLiteral("paper_size_label")), 15, 600, QColor(), content), 3, 0);
    // The paper region is rebuilt on its own tag: the drop-down shows the choice.
    auto paperTag = QStringLiteral("network-printer-paper");
    grid->addWidget(new RebuildRegion(home, {paperTag}, [home, form, paperTag]() -> QWidget* {
        // A width without a known name is shown as 80 mm, but the entry keeps its own value until
        // a choice is made.
        const QString shown = PaperWidthModel::getPaperName(form->entry.paperWidth).value_or(QStringLiteral("80 mm"));
        auto* drop = new DropDownTile(shown, {QStringLiteral("58 mm"), QStringLiteral("72 mm"), QStringLiteral("80 mm")},
                                      [home, form, paperTag](const QString& choice) {
                                          // A choice that maps to no width leaves the entry as it
                                          // was.
                                          if (const auto width = PaperWidthModel::getPaperWidth(choice))
                                              form->entry.paperWidth = *width;
                                          // The entry is changed first, since the rebuild
                                          // triggered here reads the shown name from it.
                                          if (home) home->update({paperTag});
                                      });
        drop->setObjectName(QStringLiteral("paperSizeDropDown"));
        return drop;
    }, content), 3, 1, Qt::AlignLeading);
    body->addLayout(grid);

    auto receiptTag = QStringLiteral("network-printer-receipts");
    body->addWidget(new RebuildRegion(home, {receiptTag}, [home, form, receiptTag]() -> QWidget* {
        return sd::checkRow(trKey(QStringLiteral("receipt_printer_label")), form->entry.isDefault,
                            QStringLiteral("receipt"), [home, form, receiptTag] {
                                // Flips the flag in the form only; the stored printers change with
                                // a save.
                                form->entry.isDefault = !form->entry.isDefault;
                                if (home) home->update({receiptTag});
                            });
    }, content));
    body->addWidget(sd::heading(trKey(QStringLiteral("kitchen_groups_label")), content));
    // The marks made in this region are kept in the controller's printerCategories, from where
    // entryToSave collects them.
    body->addWidget(printerCategoryRegion(home, content), 1);

    auto* problem = sd::text(QString(), 14, 500, AppColors::dangerRed(), content);
    problem->setObjectName(QStringLiteral("networkPrinterProblem"));
    problem->setVisible(false);
    // Handed to the form so that the save and test tasks can report here.
    form->problem = problem;
    body->addWidget(problem);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch();
    if (editing) {
        buttons->addWidget(dialogButton("remove_printer_label", AppColors::dangerRed(), "removePrinterButton", [home, form] {
            sales_reply::detach(removeThenReopenSaved(home, form), "removing a printer");
        }));
    }
    buttons->addWidget(dialogButton("test_print_label", AppColors::mainBlue(), "testPrintButton", [home, form] {
        sales_reply::detach(testPrint(home, form), "a test print");
    }));
    buttons->addWidget(dialogButton("back_label", AppColors::secondaryOrange(), "backButton", [form] {
        // Ignored while a task runs. A removal opens the saved printers itself when it ends, so
        // going back in between would open that list twice.
        if (form->busy) return;
        sd::closeDialog(form->page);
        sales_reply::detach(savedPrintersAlert(), "opening the saved printers");
    }));
    buttons->addWidget(dialogButton("save_printer_label", AppColors::confirmGreen(), "savePrinterButton", [home, form] {
        sales_reply::detach(saveThenReopen(home, form), "saving a network printer");
    }));
    buttons->addStretch();
    body->addLayout(buttons);
    column->addLayout(body, 1);
    // Stored last, once the content is complete; the callbacks above read form->page when tapped
    // and so find this page.
    form->page = sd::openDialog(content, sd::printerDetailSize);
    return form->page;
}

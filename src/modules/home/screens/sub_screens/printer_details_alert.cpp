// The detail dialog of one saved printer.

#include "modules/home/screens/sub_screens/printer_setup_alerts.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_drop_down_tile.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/models/paper_width_model.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/printer/model/printer_model.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {

namespace sd = settings_dialogs;

// The fixed label of the barcode checkbox, alike in both languages.
const QString kBarcodeLabel = QStringLiteral("Barcode label print");

// The record of the dialog: the entry at index of the home controller's list
// when it is still the printer at the address, else the one at the address.
Json* recordOf(HomeController* home, const QString& address, int index) {
    // The index is only a hint, tried first; the address decides. With the list [A, B], index 1
    // and address B, the second entry is answered at once. If A has gone since, 1 is out of range
    // and the scan finds B at 0. Among entries that share the address the one at index wins, else
    // the first. The pointer reaches into the controller's own array, so use it at once and don't
    // keep it across a co_await or a change of the list.
    if (!home || !home->printerList.is_array()) return nullptr;
    Json& list = home->printerList;
    if (index >= 0 && index < int(list.size()) && printer_list::address(list[size_t(index)]) == address)
        return &list[size_t(index)];
    for (Json& record : list)
        if (printer_list::address(record) == address) return &record;
    return nullptr;
}

// The button is made without a parent; the layout or region that receives it takes it over. The
// name becomes its object name, by which the widget can be found.
QWidget* coloredButton(const char* key, const QColor& color, const char* name, std::function<void()> onClick) {
    auto* button = new SecondaryColoredButton({.height = 42,
                                               .radius = 8,
                                               .text = trKey(QString::fromLatin1(key)),
                                               .padding = Spacing::h(22),
                                               .color = color,
                                               .onClick = std::move(onClick)});
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The arguments are taken by value because the coroutine runs on after the tap handler has
// returned. The dialog stays open while the update runs. The saved-printers dialog reads the
// stored list as it opens, so the update has to finish first or the old list would be shown.
QCoro::Task<> removeThenReopen(QPointer<HomeController> home, QString address, QPointer<QWidget> page) {
    if (!home) co_return;
    co_await home->updateLocalSavedPrinter(address);
    sd::closeDialog(page);
    co_await savedPrintersAlert();
}

// The barcode step, then the category step, which sees the list the first stored.
QCoro::Task<> savePrinter(QPointer<HomeController> home, QString address) {
    if (!home) co_return;
    // The flag is read here, as the task starts, so a later change of isBarcodeOn doesn't reach
    // this save.
    co_await home->saveBarcodePrinter(address, home->isBarcodeOn);
    // The controller may have gone during the wait, so the guarded pointer is tested again before
    // its next use.
    if (!home) co_return;
    co_await home->getSelectedCategory(address);
}

} // namespace

QWidget* printerCategoryRegion(QPointer<HomeController> home, QWidget* parent) {
    return new RebuildRegion(home, {QStringLiteral("printer-category-details")}, [home]() -> QWidget* {
        if (!home) return nullptr;
        // Loading is tested before failure, so a failure left from an earlier load isn't shown
        // while a new one runs. The rows are built only when neither flag is set.
        if (home->isPrinterLoading) {
            auto* loading = new LodingScreen(14);
            loading->setObjectName(QStringLiteral("categoryLoading"));
            return loading;
        }
        if (home->printerCategoriesFailed) {
            auto* failed = sd::text(trKey(QStringLiteral("failed_label")), 15, 500, AppColors::dangerRed());
            failed->setObjectName(QStringLiteral("categoryFailed"));
            failed->setAlignment(Qt::AlignCenter);
            return failed;
        }
        auto* rows = new QWidget();
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        const bool arabic = layoutIsRightToLeft();
        for (int i = 0; i < home->printerCategories.size(); ++i) {
            const PrinterCategoryResponse& group = home->printerCategories[i];
            rowsLayout->addWidget(sd::checkRow(group.nameFor(arabic), group.isSelected, QStringLiteral("category"), [home, i] {
                // The row knows its group by position only. The list may have become shorter since
                // the row was built, so the position is checked again at the tap. The flip changes
                // the controller's copy, and the update then has this region rebuilt from it.
                if (!home || i >= home->printerCategories.size()) return;
                home->printerCategories[i].isSelected = !home->printerCategories[i].isSelected;
                home->update({QStringLiteral("printer-category-details")});
            }));
            rowsLayout->addWidget(sd::divider(rows));
        }
        // The stretch takes the spare height, so a few rows stay at the top instead of spreading
        // out.
        rowsLayout->addStretch();
        return sd::verticalScroll(rows);
    }, parent);
}

QPointer<QWidget> savedPrinterDetails(const QString& address, int index, const Json& list) {
    Q_UNUSED(list); // the record is read from the home controller's list, which the dialog edits
    HomeController* homePtr = ensureRegistered<HomeController>();
    if (!homePtr) return nullptr;
    QPointer<HomeController> home(homePtr);
    // The checkbox starts from the record: exactly "Y" turns it on, and another value or no record
    // turns it off. This has to come before the barcode region is built, since the region shows
    // the controller's flag, which may still hold the value of the printer opened before.
    if (const Json* record = recordOf(home, address, index))
        home->isBarcodeOn = printer_list::text(*record, "isBarcodePrinter") == QLatin1String("Y");
    else
        home->isBarcodeOn = false;

    // The handlers below are made before the dialog exists, so they share this holder instead of
    // the page itself. It is filled by openDialog at the end, and each handler reads it when
    // tapped.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto busy = std::make_shared<bool>(false); // Remove or SAVE has started
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("SavedPrinterDetails"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sd::titleBar(QStringLiteral("printer"), trKey(QStringLiteral("printer_label")),
                               [page] { sd::closeDialog(*page); }, content));
    auto* body = new QVBoxLayout();
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(12);

    // Network Printer, Set as Default.
    auto* first = new QHBoxLayout();
    first->addWidget(sd::text(trKey(QStringLiteral("network_printer_label")), 16, 600, QColor(), content), 1);
    first->addWidget(new RebuildRegion(home, {QStringLiteral("default-printer")}, [home, address]() -> QWidget* {
        return coloredButton("set_as_default_label", AppColors::confirmGreen(), "setDefaultButton", [home, address] {
            // The task is detached, so the dialog stays usable while the default is being stored.
            if (home) sales_reply::detach(home->setdefaultPrinter(address), "setting the default printer");
        });
    }, content));
    body->addLayout(first);

    // Paper Size: stored the moment it is chosen.
    auto* second = new QHBoxLayout();
    second->addWidget(sd::text(trKey(QStringLiteral("paper_size_label")), 16, 600, QColor(), content), 1);
    second->addWidget(new RebuildRegion(home, {QStringLiteral("page-types")}, [home, address, index]() -> QWidget* {
        if (!home) return nullptr;
        auto* drop = new DropDownTile(home->paperWidthName, {QStringLiteral("58 mm"), QStringLiteral("72 mm"), QStringLiteral("80 mm")},
                                      [home, address, index](const QString& choice) {
                                          if (!home) return;
                                          // A choice that has no stored width, or a printer that
                                          // is no longer in the list, ends here with nothing
                                          // changed. The record is looked up anew at each choice
                                          // because the list may have been replaced while the
                                          // dialog was open.
                                          const std::optional<QString> width = PaperWidthModel::getPaperWidth(choice);
                                          Json* record = recordOf(home, address, index);
                                          if (!width || !record) return;
                                          // Both the shown name and the record are changed before
                                          // setPrinterPaperWidth, which is given no argument: the
                                          // new width reaches it through the controller's state
                                          // alone.
                                          home->paperWidthName = choice;
                                          (*record)["paperWidth"] = wire::toStd(*width);
                                          sales_reply::detach(home->setPrinterPaperWidth(), "storing a paper size");
                                          home->update({QStringLiteral("page-types")});
                                      });
        drop->setObjectName(QStringLiteral("paperSizeDropDown"));
        return drop;
    }, content));
    body->addLayout(second);

    body->addWidget(sd::heading(trKey(QStringLiteral("category_label")), content));
    auto* categories = printerCategoryRegion(home, content);
    // The stretch factor gives the categories the height that the fixed rows around them leave
    // over.
    body->addWidget(categories, 1);

    body->addWidget(new RebuildRegion(home, {QStringLiteral("barcode")}, [home]() -> QWidget* {
        if (!home) return nullptr;
        return sd::checkRow(kBarcodeLabel, home->isBarcodeOn, QStringLiteral("barcode"), [home] {
            if (!home) return;
            // The flip is held in the controller only. It goes to the store when SAVE hands it to
            // saveBarcodePrinter, so leaving by Back stores nothing of it.
            home->isBarcodeOn = !home->isBarcodeOn;
            home->update({QStringLiteral("barcode")});
        });
    }, content));

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(coloredButton("remove_printer_label", AppColors::dangerRed(), "removePrinterButton",
                                     [home, address, page, busy] {
                                         // Remove keeps the dialog open while it works, so a
                                         // second tap could start a second removal. The shared
                                         // flag stops that, and it blocks Back and SAVE in the
                                         // same time.
                                         if (*busy) return;
                                         *busy = true;
                                         sales_reply::detach(removeThenReopen(home, address, *page), "removing a printer");
                                     }));
    buttons->addWidget(coloredButton("back_label", AppColors::secondaryOrange(), "backButton", [page, busy] {
        // Back tests the flag so that it can't open the saved printers while a removal is about to
        // open them too.
        if (*busy) return;
        sd::closeDialog(*page);
        sales_reply::detach(savedPrintersAlert(), "opening the saved printers");
    }));
    buttons->addWidget(coloredButton("save_label", AppColors::confirmGreen(), "saveButton", [home, address, page, busy] {
        if (*busy) return;
        *busy = true;
        // SAVE closes the dialog first and stores afterwards. The task carries its own copies of
        // the controller pointer and the address and needs nothing of the closed dialog.
        sd::closeDialog(*page);
        sales_reply::detach(savePrinter(home, address), "saving a printer");
    }));
    buttons->addStretch();
    body->addLayout(buttons);
    column->addLayout(body, 1);
    *page = sd::openDialog(content, sd::printerDetailSize);
    return *page;
}

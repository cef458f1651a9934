// The saved-printers dialog and the discovery dialog.

#include "modules/home/screens/sub_screens/printer_setup_alerts.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/common_loading.h"
#include "common/components/flow_layout.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/models/paper_width_model.h"
#include "modules/home/screens/sub_screens/home_settings_alert.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/home/screens/sub_screens/settings_tile.h"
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

// These sizes serve to place the default badge on a printer tile, in pixels from the tile's own
// corner.
constexpr int kTileWidth = 150;
constexpr int kTileMargin = 6;
constexpr int kBadgeSize = 22;

// A record's kitchen categories; a record without them has none.
QStringList categoryIdsOf(const Json& record) {
    // Entries that aren't strings are passed over, so ["3", 4, "7"] gives 3 and 7. A record that
    // is no object, or whose categoryids is missing or no array, gives an empty list.
    QStringList ids;
    if (!record.is_object()) return ids;
    const auto it = record.find("categoryids");
    if (it == record.end() || !it->is_array()) return ids;
    for (const Json& id : *it)
        if (id.is_string()) ids << wire::toQString(id.get<std::string>());
    return ids;
}

// Both dialogs of this file use this button; what Back does is left to the caller's action.
QWidget* backButton(std::function<void()> onClick, QWidget* parent) {
    auto* button = new SecondaryColoredButton({.height = 42,
                                               .radius = 8,
                                               .text = trKey(QStringLiteral("back_label")),
                                               .padding = Spacing::h(28),
                                               .color = AppColors::secondaryOrange(),
                                               .onClick = std::move(onClick)},
                                              parent);
    button->setObjectName(QStringLiteral("backButton"));
    return button;
}

// A printer tile's tap: its categories are loaded before its detail dialog
// opens. A second tap while they load is ignored.
QCoro::Task<> openPrinterDetails(QPointer<QWidget> page, int index, Json list) {
    QPointer<HomeController> home = ensureRegistered<HomeController>();
    // The controller's loading flag serves as the lock against a second tap. The tiles themselves
    // keep no state for it.
    if (!home || home->isPrinterLoading) co_return;
    // This reference stays good across the wait below because list is a by-value parameter and
    // lives in the coroutine's own frame. With a reference parameter it could dangle once the tap
    // handler returned.
    const Json& record = list[size_t(index)];
    const QString paperWidth = printer_list::paperWidthText(record);
    // The detail dialog's drop-down shows this name, so it is set before that dialog opens. A
    // width without a known name is shown as 80 mm.
    home->paperWidthName = PaperWidthModel::getPaperName(paperWidth).value_or(QStringLiteral("80 mm"));
    co_await home->fetchPrinterCategory(categoryIdsOf(record));
    if (!home) co_return;
    // The list dialog is closed only now, so it stays on screen while the categories load and
    // there is no gap before the next dialog. If the controller has gone, the task ends above and
    // leaves the dialog open.
    sd::closeDialog(page);
    // A network printer is changed where it was entered: its address and
    // port can be mended there.
    if (printer_list::type(record) == QLatin1String("NP"))
        networkPrinterAlert(index, list);
    else
        savedPrinterDetails(printer_list::address(record), index, list);
}

// The tile that adds a network printer: the item groups first, then its dialog.
QCoro::Task<> openNewNetworkPrinter(QPointer<QWidget> page, Json list) {
    QPointer<HomeController> home = ensureRegistered<HomeController>();
    if (!home || home->isPrinterLoading) co_return;
    // A new printer has no categories yet, so the item groups are fetched with an empty selection.
    co_await home->fetchPrinterCategory({});
    if (!home) co_return;
    sd::closeDialog(page);
    networkPrinterAlert(-1, list);
}

// The add tile's tap: discovery, then its dialog.
QCoro::Task<> openDiscovery(QPointer<QWidget> page) {
    QPointer<HomeController> home = ensureRegistered<HomeController>();
    if (!home || home->isPrinterLoading) co_return;
    // Unlike the two tasks above, this one closes the dialog before it waits. The discovery dialog
    // follows only when the search has ended, so neither of the two is on screen meanwhile.
    sd::closeDialog(page);
    co_await home->discoverWindowsMacPrinters();
    if (!home) co_return;
    scanPrinterAlert();
}

QWidget* printerTile(const Json& record, std::function<void()> onTap, QWidget* parent) {
    auto* tile = new SettingsTile({.title = printer_list::text(record, "printerName"),
                                   .onTap = std::move(onTap),
                                   .icon = QStringLiteral("printer"),
                                   .picture = {}},
                                  parent);
    tile->setObjectName(QStringLiteral("savedPrinterTile"));
    // The test is for "not N", so a value other than "N" counts as default and gets the badge.
    if (printer_list::text(record, "defaultFlag") != QLatin1String("N")) {
        auto* badge = new IconView(AppIcons::kCheckCircle, kBadgeSize, AppColors::confirmGreen(), tile);
        badge->setObjectName(QStringLiteral("defaultBadge"));
        // In the top corner at the end of the reading direction.
        const int inset = kTileMargin + 6;
        // The badge is placed by hand, outside the tile's layout, so the reading direction has to
        // be handled here. Left to right, x is 6 + 150 - 6 - 22 = 128, and the badge ends at 150,
        // 6 short of the tile face's end at 156. Right to left, x is 6 + 6 = 12, the same 6 inside
        // the other edge. The top is 12 in both cases.
        badge->move(layoutIsRightToLeft() ? inset : kTileMargin + kTileWidth - 6 - kBadgeSize, inset);
    }
    return tile;
}

} // namespace

QCoro::Task<> savedPrintersAlert() {
    QPointer<HomeController> home = ensureRegistered<HomeController>();
    if (!home) co_return;
    // The list is read before any widget is made, so the dialog appears complete, and no
    // half-built content is left over if the controller goes away during the wait.
    Json list = co_await home->getSavedPrinters();
    if (!home) co_return;
    // The loop below indexes the list by number, which the JSON library refuses on an object.
    // Anything but an array is therefore taken as an empty list, and the dialog then shows just
    // the tiles for adding.
    if (!list.is_array()) list = Json::array();

    // The holder is shared by the tap handlers, which are made before the dialog is. It is empty
    // until openDialog fills it at the end.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("SavedPrintersAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sd::titleBar(QStringLiteral("printer"), trKey(QStringLiteral("printer_label")),
                               [page] { sd::closeDialog(*page); }, content));
    auto* body = new QVBoxLayout();
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(10);
    body->addWidget(sd::heading(trKey(QStringLiteral("saved_printers_label")), content));

    // The tiles region ("saved-printers"): nothing announces it; the dialog
    // shows the list as read when it opened.
    auto* tilesRegion = new RebuildRegion(home, {QStringLiteral("saved-printers")}, [page, list]() -> QWidget* {
        auto* tiles = new QWidget();
        auto* flow = new FlowLayout(tiles, 12);
        auto* add = new SettingsTile({.title = trKey(QStringLiteral("add_printer_label")),
                                      .onTap = [page] { sales_reply::detach(openDiscovery(*page), "printer discovery"); },
                                      .icon = QStringLiteral("printer_add"),
                                      .picture = {}},
                                     tiles);
        add->setObjectName(QStringLiteral("addPrinterTile"));
        flow->addWidget(add);
        auto* addNetwork = new SettingsTile({.title = trKey(QStringLiteral("add_new_printer_label")),
                                             .onTap = [page, list] {
                                                 sales_reply::detach(openNewNetworkPrinter(*page, list),
                                                                     "adding a network printer");
                                             },
                                             .icon = QStringLiteral("printer_add"),
                                             .picture = {}},
                                            tiles);
        addNetwork->setObjectName(QStringLiteral("addNetworkPrinterTile"));
        flow->addWidget(addNetwork);
        for (int i = 0; i < int(list.size()); ++i) {
            // The position and the list are captured together, so i always fits the list it is
            // used on, even if the controller's list has changed in the meantime. The page is read
            // from the holder at the tap and handed on as a guarded pointer.
            flow->addWidget(printerTile(list[size_t(i)], [page, i, list] {
                sales_reply::detach(openPrinterDetails(*page, i, list), "opening a printer");
            }, tiles));
        }
        return sd::verticalScroll(tiles);
    }, content);
    body->addWidget(tilesRegion, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(backButton([page] {
        // This dialog is closed before the settings dialog opens, as only one may be open at a
        // time.
        sd::closeDialog(*page);
        homeSettingsAlert();
    }, content));
    buttons->addStretch();
    body->addLayout(buttons);
    column->addLayout(body, 1);
    *page = sd::openDialog(content, sd::settingsDialogSize);
}

QPointer<QWidget> scanPrinterAlert() {
    HomeController* home = ensureRegistered<HomeController>();
    if (!home) return nullptr;
    // The handlers and the region's builder may run after the controller has gone, so they hold
    // this guarded pointer and not the plain one.
    QPointer<HomeController> guard(home);
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("ScanPrinterAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sd::titleBar(QStringLiteral("printer_scan"), trKey(QStringLiteral("scan_printer_label")),
                               [page] { sd::closeDialog(*page); }, content));
    auto* body = new QVBoxLayout();
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(10);
    body->addWidget(sd::heading(trKey(QStringLiteral("printer_label")), content));

    auto* listRegion = new RebuildRegion(home, {QStringLiteral("printer-list")}, [guard]() -> QWidget* {
        if (!guard) return nullptr;
        // The loading flag is looked at before the list, so an empty list is reported as "no
        // printer" only when no search is running.
        if (guard->isPrinterLoading) {
            auto* loading = new LodingScreen(14);
            loading->setObjectName(QStringLiteral("printersLoading"));
            return loading;
        }
        if (guard->discoveredPrinters.isEmpty()) {
            auto* none = sd::text(trKey(QStringLiteral("no_printer_available_label")), 15, 500);
            none->setObjectName(QStringLiteral("noPrinterAvailable"));
            none->setAlignment(Qt::AlignCenter);
            return none;
        }
        auto* rows = new QWidget();
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(6);
        for (int i = 0; i < guard->discoveredPrinters.size(); ++i) {
            const PrinterModel& printer = guard->discoveredPrinters[i];
            auto* row = new QWidget(rows);
            row->setObjectName(QStringLiteral("discoveredRow"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 4, 0, 4);
            auto* texts = new QVBoxLayout();
            texts->setSpacing(2);
            auto* system = sd::text(printer.printerIp, 12, 400, AppColors::muted(), row);
            system->setObjectName(QStringLiteral("discoveredName"));
            texts->addWidget(system, 0, Qt::AlignLeading);
            // A name field as the dialog offers it; what is typed is not used.
            auto* field = new InputText(printer.printerName,
                                        {.prefixIcon = QStringLiteral("edit"),
                                         .width = 300,
                                         .height = 44,
                                         .maxLength = 40,
                                         .margin = {}},
                                        row);
            field->setObjectName(QStringLiteral("discoveredField"));
            texts->addWidget(field, 0, Qt::AlignLeading);
            line->addLayout(texts, 1);
            // An added printer shows a check in place of the button, so its row offers no second
            // Add.
            if (printer.isSelected) {
                auto* check = new IconView(AppIcons::kCheckCircle, 28, AppColors::confirmGreen(), row);
                check->setObjectName(QStringLiteral("addedCheck"));
                line->addWidget(check, 0, Qt::AlignVCenter);
            } else {
                auto* add = new SecondaryColoredButton({.height = 38,
                                                        .radius = 8,
                                                        .text = trKey(QStringLiteral("add_label")),
                                                        .padding = Spacing::h(20),
                                                        .color = AppColors::confirmGreen(),
                                                        .onClick = [guard, i] {
                                                            // The row keeps only its position, and Back empties
                                                            // the list, so the position is tested against the
                                                            // present size before the entry is touched.
                                                            if (!guard || i >= guard->discoveredPrinters.size()) return;
                                                            PrinterModel& entry = guard->discoveredPrinters[i];
                                                            // A tap that arrives before the region has been
                                                            // rebuilt finds the mark already set and stores
                                                            // nothing twice.
                                                            if (entry.isSelected) return;
                                                            // The mark is set before storing starts, so the
                                                            // check appears with the update below, without
                                                            // waiting for the store to finish.
                                                            entry.isSelected = true;
                                                            sales_reply::detach(guard->storePrintertoShared(entry),
                                                                                "storing a printer");
                                                            // The first part of the storing task runs within the
                                                            // call above, so the pointer is tested once more
                                                            // before the region is told to rebuild.
                                                            if (guard) guard->update({QStringLiteral("printer-list")});
                                                        }},
                                                       row);
                add->setObjectName(QStringLiteral("addPrinterButton"));
                // The fixed policy keeps the button at its own size, and the texts beside it take
                // the rest of the row.
                add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                line->addWidget(add, 0, Qt::AlignVCenter);
            }
            rowsLayout->addWidget(row);
            rowsLayout->addWidget(sd::divider(rows));
        }
        rowsLayout->addStretch();
        return sd::verticalScroll(rows);
    }, content);
    body->addWidget(listRegion, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(backButton([page, guard] {
        // The finds are dropped before the saved-printers dialog opens, so a result of this search
        // isn't carried into the next visit. Closing and reopening go on even when the controller
        // has gone.
        if (guard) {
            guard->discoveredPrinters.clear();
            guard->update({QStringLiteral("printer-list")});
        }
        sd::closeDialog(*page);
        sales_reply::detach(savedPrintersAlert(), "opening the saved printers");
    }, content));
    buttons->addStretch();
    body->addLayout(buttons);
    column->addLayout(body, 1);
    *page = sd::openDialog(content, sd::settingsDialogSize);
    return *page;
}

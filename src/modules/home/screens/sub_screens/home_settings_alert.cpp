/*
 * Builds the settings dialog as a title bar above a flow of tiles, each leading to another dialog.
 * The tiles are made before the dialog has a page, so they share a holder that is filled last. A
 * tap closes this dialog first and then starts the next one.
 */
#include "modules/home/screens/sub_screens/home_settings_alert.h"

#include "common/components/flow_layout.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/customerscreen/screen/sub_screens/customer_settings.h"
#include "modules/home/screens/sub_screens/change_password_alert.h"
#include "modules/home/screens/sub_screens/printer_setup_alerts.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/home/screens/sub_screens/settings_tile.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QVBoxLayout>
#include <memory>

namespace {

// Exactly two displays are required: one or three hide the tile, as does a missing controller.
bool customerScreenOffered() {
    AuthController* auth = registered<AuthController>();
    return auth && auth->isPresentationEnabled && auth->displays.size() == 2;
}

} // namespace

QPointer<QWidget> homeSettingsAlert() {
    using namespace settings_dialogs;
    // A shared cell, still null here. Callbacks that copied the bare QPointer would keep that
    // null; through the cell they see the page stored at the end.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto closeThis = [page] { closeDialog(*page); };

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("HomeSettingsAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar(QStringLiteral("settings"), trKey(QStringLiteral("settings_label")), closeThis, content));

    auto* tiles = new QWidget(content);
    auto* flow = new FlowLayout(tiles, 16);
    flow->setContentsMargins(16, 24, 16, 16);
    const auto addTile = [&](const char* name, const char* key, const char* icon, std::function<void()> next) {
        // The stored callback copies page and next, since addTile's references end with this
        // function.
        auto* tile = new SettingsTile({.title = trKey(QString::fromLatin1(key)),
                                       .onTap = [page, next] {
                                           closeDialog(*page);
                                           next();
                                       },
                                       .icon = QString::fromLatin1(icon),
                                       .picture = {}},
                                      tiles);
        tile->setObjectName(QString::fromLatin1(name));
        flow->addWidget(tile);
    };
    // savedPrintersAlert is awaited work, so it is detached; the other tiles call their dialogs
    // directly.
    addTile("printerTile", "printer_label", "printer",
            [] { sales_reply::detach(savedPrintersAlert(), "opening the saved printers"); });
    addTile("passwordTile", "change_password_label", "password_key", [] { changePasswordAlert(); });
    if (customerScreenOffered()) addTile("customerScreenTile", "customer_screen_label", "customer_screen", [] { customerSetings(); });
    column->addWidget(tiles);
    column->addStretch();

    *page = openDialog(content, settingsDialogSize);
    return *page;
}

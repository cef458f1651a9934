/*
 * Supplies the printers, order lines and settings from which kitchen tickets are routed and
 * printed. The free functions only build records; KitchenTill's methods put them where the
 * controllers look: the settings store, the merchant's settings and the sales controller's current
 * order. None of them routes anything, so a test stores its printers, sets the counts and the
 * order, and then has the lines categorised itself.
 */
#pragma once

// A signed-in till whose saved printers carry kitchen categories, with the
// Sunmi service and the native helper recorded and no waits before captures.

#include "support/sales_till_fixture.h"

#include "common/components/app_fonts.h"
#include "common/services/shared_preferences.h"
#include "modules/printer/model/printer_model.h"
#include "platform/device_channels/native_helper_channel.h"
#include "platform/device_channels/sunmi_printer_service.h"

#include <QStringList>
#include <chrono>

namespace kitchen_fixture {

// A printer record as the setup dialogs store it.
inline Json printer(const QString& address, const QString& type, const QString& port, const QString& width,
                    const QStringList& groups, bool withCategories = true) {
    Json r = Json::object();
    // The address serves as name and IP alike.
    r["printerName"] = address.toStdString();
    r["printerIp"] = address.toStdString();
    r["printerType"] = type.toStdString();
    r["printerPort"] = port.toStdString();
    r["defaultFlag"] = "N";
    r["paperWidth"] = width.toStdString();
    r["isBarcodePrinter"] = "N";
    // Without categories the key is missing altogether, which is not the same record as one with
    // an empty list.
    if (withCategories) {
        r["categoryids"] = Json::array();
        for (const QString& g : groups)
            r["categoryids"].push_back(g.toStdString());
    }
    return r;
}

// An order line of an item in that group (none: no group).
inline OrderItems line(const QString& name, const QString& group = {},
                       const QString& count = QStringLiteral("1")) {
    OrderItems l;
    l.itemName = name;
    l.purchaseCount = count;
    UnitDetails unit;
    unit.unitName = QStringLiteral("Plate");
    l.unitDetails = unit;
    // With no group the item details stay unset, rather than present with an empty id.
    if (!group.isEmpty()) {
        ItemDetails item;
        SelectedGroup g;
        g.itemgroupId = group;
        item.selectedGroup = g;
        l.itemDetails = item;
    }
    return l;
}

// A line without a name gives an empty string, so positions still match the lines.
inline QStringList names(const QList<OrderItems>& lines) {
    QStringList out;
    for (const OrderItems& l : lines)
        out << l.itemName.value_or(QString());
    return out;
}

} // namespace kitchen_fixture

class KitchenTill : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest<SalesController>::SetUp();
        AppFonts::install();
        // The services are handed pointers to this fixture's members, so TearDown must take them
        // back before the members are destroyed.
        SunmiPrinterService::setInstance(&sunmi);
        NativeHelperChannel::setInstance(&helper);
        sales->categoryPrintWait = std::chrono::milliseconds(0);
        sales->categoryCaptureDelay = std::chrono::milliseconds(0);
        // One copy at order time and none after payment, unless a test sets its own counts.
        setCounts(1, 0);
    }
    void TearDown() override {
        SunmiPrinterService::setInstance(nullptr);
        NativeHelperChannel::setInstance(nullptr);
        SalesTillTest<SalesController>::TearDown();
    }

    // Replaces the whole setting, so other fields set earlier are lost. A nullopt leaves that
    // count or the language missing, which is distinct from 0.
    void setCounts(std::optional<qint64> atOrder, std::optional<qint64> afterPayment,
                   std::optional<QString> language = QStringLiteral("EN")) {
        Setting s;
        s.printLanguage = language;
        s.categoryPrintCountInPos = atOrder;
        s.categoryPrintCountAfterPaymentInPos = afterPayment;
        auth->merchantDetailsModel.setting = s;
    }
    // Overwrites the saved list, so pass all the printers a test needs in one call.
    static void storePrinters(const Json& list) {
        SettingsStore::instance().setString(QString::fromLatin1(printer_list::kSettingsKey),
                                            printer_list::encode(list));
    }
    // The engine's current order: that display id and those lines.
    void useOrder(const QString& displayId, const QList<OrderItems>& lines) {
        OrderInitResponseModel o;
        o.displayOrderId = displayId;
        o.tokenNo = QStringLiteral("12");
        o.deliveryType = QStringLiteral("PFS");
        o.orderItemList = lines;
        sales->orderResponse.data = o;
    }

    RecordingSunmiPrinterService sunmi;
    RecordingNativeHelperChannel helper;
};

#pragma once

// The cart tools on a signed-in till with a real window: the number pad, the
// stock dialog, the save button and the bill sundries, against the backend
// double, in the language a test picks.

#include "sales_dialogs/dialogs_fixture.h"

#include "modules/home/controllers/home_controller.h"

#include <QLineEdit>

class CartToolsTest : public SalesDialogsTest {
protected:
    void beforeSales() override {
        home = Registry::instance().putPermanent<HomeController>(new HomeController());
        common->isMobile = false;
    }

    // A priced line of the demo catalogue (stock records exist for 1001/U1).
    static OrderItems line(const char* itemId, const char* quantity, const char* stockEffect = "N") {
        OrderItems l;
        l.itemId = itemId;
        l.unitId = "U1";
        l.itemName = "Kebab";
        l.itemNamewithtAR = "كباب";
        l.unit = "Plate";
        l.itemNameUnittAR = "طبق";
        l.itemPrice = "10.0";
        l.taxAmount = 0.0;
        l.purchaseCount = quantity;
        l.totalAmount = 10.0 * QString(quantity).toDouble();
        l.stockEffect = stockEffect;
        l.itemNotes = QList<AdditionalNotes>();
        return l;
    }

    int posts(const QString& path) const { return int(backend->requestsTo(path).size()); }
    TestBackend::Json lastBody(const QString& path) const {
        const auto requests = backend->requestsTo(path);
        return requests.isEmpty() ? TestBackend::Json() : requests.last().json();
    }
    // Waits until no call runs and the engine is idle.
    bool settled() {
        return waitUntil([&] { return DioServices::transfersInFlight() == 0 && !sales->isLoading; });
    }
    QStringList failedToasts() const { return widgets->failedToasts(); }
    void clearToasts() {
        widgets->okToasts.clear();
        widgets->failed.clear();
    }
    // A tap on a widget found anywhere under root (not only in a dialog).
    static void tapIn(QWidget* root, const QString& name) {
        QWidget* w = root->findChild<QWidget*>(name);
        ASSERT_TRUE(w) << "no " << name.toStdString();
        tapWidget(w);
    }
    // The translated text of a key in the current language.
    static QString t(const char* key) { return trKey(QString::fromLatin1(key)); }

    HomeController* home = nullptr;
};

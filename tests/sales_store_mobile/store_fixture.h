#pragma once

// The retail store page and the mobile sales pages of a signed-in cashier
// against the backend double: the desktop sales page's fixture with a store
// merchant's list loaded on demand, and readers of what the cashier sees.

#include "sales_page/page_fixture.h"

#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/controllers/language_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/screens/sales_store.h"
#include "modules/sales/screens/store_lines.h"
#include "modules/sales/screens/store_search_view.h"
#include "platform/barcode_listener.h"

#include <QLineEdit>
#include <QTest>
#include <utility>

class StoreTest : public SalesPageTest {
protected:
    void SetUp() override {
        SalesPageTest::SetUp();
        if (HasFatalFailure()) return;
        // The language controller reads the stored language when it is first
        // made (an order save makes it): made now, so the test's language stays.
        ensureRegistered<LanguageController>();
        flush();
        useLanguage(QStringLiteral("en_EN"));
    }

    // A store merchant with its list loaded (one entry per sale unit).
    void becomeStore() {
        auth->merchantType = QStringLiteral("STORE");
        if (sales->storeUnitItems.size() >= 3) return;
        runTask(sales->fetchProductItems());
        ASSERT_TRUE(waitUntil([this] { return sales->storeUnitItems.size() >= 3; }));
    }
    // Adds the store entry at index to the cart (a new order's line, or an
    // added line of a saved order).
    void addEntry(int index) {
        runTask(sales->addItemsTocart(sales->storeUnitItems[index]));
        flush();
    }
    // The page's search field with the first letters of the second entry's
    // name typed into it key by key, as a cashier types them: its view (null
    // when the page shows none) and the letters typed.
    std::pair<StoreSearchView*, QString> typeInSearch(QWidget* page) {
        const QString typed = sales->storeUnitItems[1].itemName.value_or(QString()).left(4);
        auto* view = shownChild<StoreSearchView>(page, QStringLiteral("StoreSearchView"));
        if (!view) return {nullptr, typed};
        view->field()->setFocus();
        QTest::keyClicks(view->field(), typed);
        return {view, typed};
    }
    // Saves the cart as an order against the backend.
    void saveOrder() {
        runTask(sales->intOrder());
        ASSERT_EQ(sales->orderRequest.orderStatus.value_or(QString()), QStringLiteral("SAVEORDER"));
        flush();
    }

    // The text views under a widget, joined, in creation order.
    static QString joined(QWidget* w) {
        QStringList parts;
        for (TextView* t : w->findChildren<TextView*>())
            if (!t->text().isEmpty()) parts << t->text();
        return parts.join(QLatin1Char('|'));
    }

    // The shown line rows of the retail table, top to bottom: number, name,
    // quantity, and "x" when the row has a delete button.
    QStringList tableRows(QWidget* root) {
        flush();
        QList<QWidget*> rows;
        for (QWidget* w : root->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("storeLine_")) && w->isVisibleTo(window.get())) rows << w;
        std::sort(rows.begin(), rows.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(window.get(), QPoint()).y() < b->mapTo(window.get(), QPoint()).y();
        });
        QStringList out;
        for (QWidget* r : rows) {
            auto* number = r->findChild<TextView*>(QStringLiteral("lineNumber"));
            auto* name = r->findChild<TextView*>(QStringLiteral("lineName"));
            auto* qty = r->findChild<QWidget*>(QStringLiteral("lineQty"));
            QString row = number->text() + " " + name->text() + " q" + qty->findChild<TextView*>()->text();
            if (r->findChild<QWidget*>(QStringLiteral("lineDelete"))) row += " x";
            out << row;
        }
        return out;
    }

    // The action button's label as shown; "" when there is none.
    QString actionLabel(QWidget* root) {
        flush();
        auto* button = shownChild<SecondaryButton>(root, QStringLiteral("storeAction"));
        return button ? button->label()->text() : QString();
    }

    // The class name of what the store page's body shows.
    static QString bodyOf(SalesStore* page) {
        flush();
        QWidget* content = page->bodySlot()->content();
        return content ? QString::fromLatin1(content->metaObject()->className()) : QString();
    }
};

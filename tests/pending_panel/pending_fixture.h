/*
 * Gives the tests a signed-in till whose panel can be put into a chosen state without a backend
 * call. A test first fills the lists in sales with useInvoices or usePending, then passes a new
 * view to show, and after that finds, reads and taps the widgets by object name. The order
 * matters, because a view is built from the state it finds. The shown view hangs under host, which
 * is replaced by the next show and removed before the till is taken down.
 */
#pragma once

// The pending panel, the tables grid and their dialogs in a real window of a
// signed-in till against the backend double, in either language.

#include "sales_dialogs/dialogs_fixture.h"

#include "common/components/box_view.h"
#include "modules/authentication/models/user_data.h"
#include "modules/sales/screens/sales_pending.h"
#include "modules/sales/screens/sub_screens/table_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

class PendingPanelTest : public SalesDialogsTest {
protected:
    void SetUp() override {
        SalesDialogsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so auth and common
        // may not be usable here.
        if (HasFatalFailure()) return;
        Setting setting;
        setting.userDateFormat = QStringLiteral("dd/MM/yyyy");
        setting.userDateTimeFormat = QStringLiteral("yyyy.MM.dd");
        auth->merchantDetailsModel.setting = setting;
        common->isMobile = false;
    }
    void TearDown() override {
        // The view goes first, while the objects it was built on still exist.
        delete host;
        SalesDialogsTest::TearDown();
    }

    // Shows view as the window's one content.
    template <typename V> V* show(V* view) {
        // Destroys the earlier view with all its widgets, so pointers obtained from it must not be
        // used after the next show. Deleting null is harmless the first time.
        delete host;
        host = new QWidget(&window);
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout hands the view to host, which owns it from here on; callers must not delete
        // it.
        layout->addWidget(view);
        host->resize(window.size());
        host->show();
        flush();
        return view;
    }
    // Gives null both when nothing is shown and when no widget of that type has the name, so tests
    // also use it to check for absence.
    template <typename W = QWidget> W* in(const QString& name) {
        flush();
        return host ? host->findChild<W*>(name) : nullptr;
    }
    // The visible texts of the named widgets under the window's content, in order.
    QStringList textsOf(const QString& name) {
        flush();
        QStringList out;
        if (!host) return out;
        // Judged relative to host, so a text hidden itself or inside a hidden parent is left out.
        for (TextView* t : host->findChildren<TextView*>(name))
            if (t->isVisibleTo(host)) out << t->text();
        return out;
    }
    // Types text into a field as the keyboard would (any script).
    static void typeInto(QLineEdit* edit, const QString& text) {
        for (const QChar ch : text) {
            // keyClick takes a plain char, so letters beyond ASCII, such as Arabic, are put in
            // with insert.
            if (ch.unicode() < 128) QTest::keyClick(edit, ch.toLatin1());
            else edit->insert(QString(ch));
        }
    }
    QString firstText(const QString& name) {
        const QStringList all = textsOf(name);
        return all.isEmpty() ? QString() : all.first();
    }
    // The assertion leaves only this helper; the calling test goes on after a missing widget.
    void tapIn(const QString& name) {
        QWidget* w = in(name);
        ASSERT_TRUE(w) << "no " << name.toStdString();
        tapWidget(w);
    }
    void saveWindow(const QString& name) {
        flush();
        EXPECT_TRUE(window.grab().save(galleryPath(name)));
    }

    static InvoiceListModel invoiceRow(const QString& no, const QString& type, double amount = 12.5) {
        InvoiceListModel row;
        row.orderNo = no;
        row.orderId = "ORD-" + no;
        row.deliveryType = type;
        row.addDate = QStringLiteral("2024-05-12T12:00:00");
        row.payableAmount = amount;
        row.isSelected = false;
        return row;
    }
    static PendingOrderLiteModel pendingRow(const QString& no, const QString& type, double amount = 8) {
        PendingOrderLiteModel row;
        row.orderNo = no;
        row.orderId = "ORD-" + no;
        row.deliveryType = type;
        row.addDate = QStringLiteral("2024-05-13T09:30:00");
        row.payableAmount = amount;
        row.isSelected = false;
        return row;
    }
    // Fills the loaded and the shown list alike and empties the pending ones. Loading, error and
    // table-order flags are left as they were, so a test that sets them must reset them.
    void useInvoices(const QList<InvoiceListModel>& rows) {
        sales->invoiceListMode = true;
        sales->showPendingList = false;
        sales->invoices = rows;
        sales->invoicesShown = rows;
        sales->pendingOrders.clear();
        sales->pendingOrdersShown.clear();
        sales->orderListResponse.data = Json::array();
    }
    // The mirror of useInvoices. It switches the pending list on, so a test of table orders must
    // turn showPendingList off afterwards.
    void usePending(const QList<PendingOrderLiteModel>& rows) {
        sales->invoiceListMode = false;
        sales->showPendingList = true;
        sales->pendingOrders = rows;
        sales->pendingOrdersShown = rows;
        sales->invoices.clear();
        sales->invoicesShown.clear();
        sales->orderListResponse.data = Json::array();
    }

    using BJson = TestBackend::Json;
    QWidget* host = nullptr;
};

#pragma once

// The reservation module of a signed-in till against the backend double,
// with a real window for its dialog and panels. The backend's day is fixed
// to 2026-12-15 (its demo reservations fall on that day and the next), and
// the module's clock reads a time the test sets.

#include "sales_dialogs/dialogs_fixture.h"

#include "crenn/crenn.h"
#include "modules/reservation/controllers/reservation_controller.h"

#include <QVBoxLayout>

class ReservationModuleTest : public SalesDialogsTest {
protected:
    void SetUp() override {
        SalesDialogsTest::SetUp();
        if (HasFatalFailure()) return;
        backend->state()["live_orders"]["day"] = "2026-12-15";
        common->isMobile = false;
        reservations = Registry::instance().put<ReservationController>(new ReservationController());
        reservations->clock = [this] { return clockNow; };
        backend->clearLog();
    }
    void TearDown() override {
        delete host;
        host = nullptr;
        SalesDialogsTest::TearDown();
    }

    static QDateTime at(const QString& text) { return QDateTime::fromString(text, Qt::ISODate); }

    // The bodies sent to a path, as JSON texts, in order.
    QStringList bodiesTo(const QString& path) const {
        QStringList out;
        for (const auto& request : backend->requestsTo(path)) out << QString::fromStdString(request.json().dump());
        return out;
    }
    QStringList listedIds() const {
        QStringList out;
        for (const ReservationListModel& r : reservations->reservationList) out << r.reservationId.value_or("-");
        return out;
    }
    // The reservations kept for offline use of the demo cashier.
    QList<ReservationListModel> storedReservations() {
        auto box = runTask(Crenn().openBox<ReservationListModel>(QStringLiteral("reslistbox501")));
        const auto values = box->values();
        return QList<ReservationListModel>(values.begin(), values.end());
    }
    static QString listBody(const char* day) {
        return QStringLiteral(R"({"companyCode":"C101","branchCode":"B01","status":"A","reservationDate":"%1"})")
            .arg(QString::fromLatin1(day));
    }

    // Shows view as the window's one content.
    template <typename V> V* show(V* view) {
        delete host;
        host = new QWidget(&window);
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        host->resize(window.size());
        host->show();
        flush();
        return view;
    }
    // The visible texts of the named text views under the window's content, in order.
    QStringList textsIn(const QString& name) {
        flush();
        QStringList out;
        if (!host) return out;
        for (TextView* t : host->findChildren<TextView*>(name))
            if (t->isVisibleTo(host)) out << t->text();
        return out;
    }
    void saveWindow(const QString& name) {
        flush();
        EXPECT_TRUE(window.grab().save(galleryPath(name)));
    }

    static inline const QString kListPath = QStringLiteral("api/online/counter/reservation/list");
    static inline const QString kCancelPath = QStringLiteral("api/online/counter/auth/reservation/order/cancel");

    QDateTime clockNow = at(QStringLiteral("2026-12-15T10:52:00"));
    ReservationController* reservations = nullptr;
    QWidget* host = nullptr;
};

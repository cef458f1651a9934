#pragma once

// The reservation module with the home controller whose module code the
// planner and the form hand the cashier over with, and helpers that read
// the planner's grid and blocks and fill the form as a cashier does.

#include "reservation/reservation_fixture.h"

#include "common/components/box_view.h"
#include "common/components/common_input_field.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/reservation/components/reservation_right_view.h"
#include "modules/reservation/reservation_home.h"
#include "support/typing.h"

#include <QLineEdit>

class ReservationPlannerTest : public ReservationModuleTest {
protected:
    void SetUp() override {
        ReservationModuleTest::SetUp();
        if (HasFatalFailure()) return;
        home = Registry::instance().put<HomeController>(new HomeController());
        home->moduleCode.set(QStringLiteral("RESERV"));
        common->isReservationOrder = true;
    }

    static ReservationListModel entry(const QString& id, const QString& from, const QString& to,
                                      OptText type, const QString& name, OptText table = {}) {
        ReservationListModel r;
        r.reservationId = id;
        r.reservationFromDateTime = from;
        r.reservationToDateTime = to;
        r.deliveryType = type;
        r.customerName = name;
        r.tableName = table;
        r.displayOrderId = QStringLiteral("#");
        return r;
    }
    void useList(QList<ReservationListModel> list) {
        reservations->prossesReservationTime(list);
        reservations->reservationList = list;
    }

    // The planner's blocks, in the order they were made (rows top down, list order).
    QList<BoxView*> blocks() {
        flush();
        QList<BoxView*> out;
        if (!host) return out;
        for (BoxView* b : host->findChildren<BoxView*>(QStringLiteral("reservationBlock")))
            if (b->isVisibleTo(host)) out << b;
        return out;
    }
    BoxView* block(const QString& id) {
        for (BoxView* b : blocks())
            if (b->property("reservationId").toString() == id) return b;
        return nullptr;
    }
    static int rowOf(QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (p->property("row").isValid()) return p->property("row").toInt();
        return -1;
    }
    static QStringList linesOf(QWidget* w) {
        QStringList out;
        for (TextView* t : w->findChildren<TextView*>()) out << t->text();
        return out;
    }
    QWidget* row(int r) {
        flush();
        return host ? host->findChild<QWidget*>(QStringLiteral("plannerRow%1").arg(r)) : nullptr;
    }
    // A tap on the row's end, beside its blocks.
    void tapRow(int r) {
        QWidget* w = row(r);
        ASSERT_TRUE(w) << "no row " << r;
        const QPoint at = layoutIsRightToLeft() ? QPoint(5, 20) : QPoint(w->width() - 5, 20);
        QWidget* target = w->childAt(at);
        if (!target) target = w;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, at));
        flush();
    }
    // The colour the quarter-line band b is drawn in (beside its line).
    QColor bandColour(int b) {
        flush();
        QWidget* lines = host->findChild<QWidget*>(QStringLiteral("plannerLines"));
        if (!lines) return {};
        // At the end of the line, away from the blocks that start it.
        const int x = layoutIsRightToLeft() ? 2 : lines->width() - 6;
        const QImage image = lines->grab(QRect(x, (b - 1) * 30 + 3, 4, 4)).toImage();
        return image.pixelColor(1, 1);
    }

    InputText* field(const QString& name) {
        flush();
        return host ? host->findChild<InputText*>(name) : nullptr;
    }
    // Replaces the field's text key by key, as the cashier types.
    void retype(const QString& name, const QString& text) {
        InputText* f = field(name);
        ASSERT_TRUE(f) << "no " << name.toStdString();
        QLineEdit* edit = f->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
        flush();
    }
    QWidget* named(const QString& name) {
        flush();
        return host ? host->findChild<QWidget*>(name) : nullptr;
    }
    void tapNamed(const QString& name) {
        QWidget* w = named(name);
        ASSERT_TRUE(w) << "no " << name.toStdString();
        tapWidget(w);
    }
    // The chosen range, as a row tap or the time dialog leaves it.
    void chooseRange(const QString& from, const QString& to) {
        sales->orderRequest.reservationFromDateAndTime = from;
        sales->orderRequest.reservationToDateAndTime = to;
        reservations->fromDateTime = from;
        reservations->toDateTime = to;
    }
    QStringList plainToasts() {
        QStringList out;
        for (QWidget* t : toasts->toasts())
            if (t->objectName() == QLatin1String("reservationPlainToast")) out << linesOf(t);
        return out;
    }

    static inline const QString kTablesPath = QStringLiteral("api/auth/erp/counter/table/list");
    HomeController* home = nullptr;
};

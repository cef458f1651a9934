/*
 * Draws a back button over a two-column summary of the reservation selected in the sales
 * controller. The reservation is copied during construction, so a later selection needs a new
 * widget. Desktop and mobile differ only in how the label and value columns are spread.
 */
#include "modules/reservation/components/reservation_empty_screen.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/texts.h"
#include "common/controllers/common_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QBoxLayout>

namespace {

// The desktop layout's gap between the labels and the values.
constexpr int kReservationDetailsGap = 50;

// Labels and values go through this same function with one line per text, equal spacing and equal
// font size, which is what keeps a label level with its value. An empty text still takes its line,
// so a missing value does not shift the ones below it.
QVBoxLayout* reservationDetailsColumn(const QStringList& texts, const QString& name, QWidget* parent) {
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const QString& text : texts) {
        auto* line = new BodyText({.text = text, .maxLine = 1, .fontSize = 15}, parent);
        line->setObjectName(name);
        column->addWidget(line);
    }
    // Spare height goes under the last line, so the lines stay together at the top.
    column->addStretch();
    return column;
}

} // namespace

ReservationEmptyScreen::ReservationEmptyScreen(const QString& buttonText, std::function<void()> onPressed,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ReservationEmptyScreen"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* top = new QHBoxLayout();
    auto* button = new PrimaryButton({.height = 40, .width = 150, .text = buttonText, .color = AppColors::mainBlue(),
                                      .onClick = std::move(onPressed)},
                                     this);
    button->setObjectName(QStringLiteral("reservationBack"));
    top->addWidget(button);
    top->addStretch();
    column->addLayout(top);

    // Without a sales controller this stays a default reservation, and its absent fields are shown
    // as empty texts.
    ReservationListModel reservation;
    if (Registry::instance().isRegistered<SalesController>())
        if (SalesController* sales = registered<SalesController>()) reservation = sales->selectedReservation;
    const QStringList labels = {trKey(QStringLiteral("name_label")), trKey(QStringLiteral("mobile_label")),
                                trKey(QStringLiteral("from_date_label")), trKey(QStringLiteral("to_date_label"))};
    // The order must match the labels above, since the two lists are paired by position alone.
    const QStringList values = {reservation.customerName.value_or(QString()), reservation.mobileShown(),
                                reservation.reservationFromDateTime.value_or(QString()),
                                reservation.reservationToDateTime.value_or(QString())};
    CommonController* common =
        Registry::instance().isRegistered<CommonController>() ? registered<CommonController>() : nullptr;
    // Without a common controller the desktop layout is used.
    const bool mobile = common && common->isMobile;
    auto* details = new QHBoxLayout();
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(0);
    details->addLayout(reservationDetailsColumn(labels, QStringLiteral("reservationLabel"), this));
    // The mobile layout spreads the columns to the two sides.
    if (mobile) details->addStretch(1);
    else details->addSpacing(kReservationDetailsGap);
    // On desktop the value column takes the spare width, which holds it at the fixed gap from the
    // labels. On mobile it takes none, because the stretch between the columns already has it.
    details->addLayout(reservationDetailsColumn(values, QStringLiteral("reservationValue"), this), mobile ? 0 : 1);
    column->addLayout(details, 1);
}

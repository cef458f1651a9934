/*
 * Takes the reservation's start and end from the reservation controller once, at construction, and
 * shows them as two chips beside a button. The values are copied into strings and no update is
 * subscribed to, so a later change appears only in a newly built view. The common controller's
 * isMobile flag picks one of two layouts. Both use the same object names for the button and the
 * chips, so a lookup by name works in either.
 */
#include "modules/reservation/screens/reservation_type_view.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QBoxLayout>

namespace {

const QString kReservationEntryIcon = QStringLiteral("calendar");

// One time of the reservation in a bordered chip.
BoxView* reservationTimeChip(const QString& text, const QString& name, QWidget* parent) {
    // The caller's name goes on the chip, while the label inside has the same name in both chips;
    // a particular label is therefore found through its chip.
    auto* chip = new BoxView(parent);
    chip->setObjectName(name);
    chip->setRadius(8);
    chip->setBorder(AppColors::mainBlue(), 1);
    chip->setPadding(Spacing{8, 4, 8, 4});
    // Fixed in both directions, so the chip stays at the size its text and padding ask for and
    // spare room goes elsewhere in the row.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* label = new BodyText({.text = text, .maxLine = 1, .fontSize = 13}, chip->body());
    label->setObjectName(QStringLiteral("reservationChipText"));
    chip->bodyLayout()->addWidget(label);
    return chip;
}

} // namespace

ReservationTypeView::ReservationTypeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReservationTypeView"));
    // As high as its button and chips, whatever room the strip offers.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ReservationController* reservations = ensureRegistered<ReservationController>();
    // A missing controller or an unset time gives an empty text: the chips are still built, only
    // with less in them.
    const QString fromDay = reservations ? reservations->fromDateText : QString();
    const QString fromTime = reservations ? reservations->fromTime.value_or(QString()) : QString();
    const QString toDay = reservations ? reservations->toDateText : QString();
    const QString toTime = reservations ? reservations->toTime.value_or(QString()) : QString();
    // Looked up only if already registered, so building this view does not create the controller.
    // Without one the desktop layout is used.
    CommonController* common =
        Registry::instance().isRegistered<CommonController>() ? registered<CommonController>() : nullptr;
    const bool mobile = common && common->isMobile;

    auto* row = new QHBoxLayout(this);
    // Only the desktop row keeps 25 free below it; the mobile row ends flush with its content.
    row->setContentsMargins(0, 0, 0, mobile ? 0 : 25);
    row->setSpacing(10);
    const QString caption = trKey(QStringLiteral("reservation_label"));
    if (mobile) {
        // The width is 22% of the window's, cut to a whole pixel: 390 gives 85.
        auto* button = new ImageIconButtonVertical({.height = 72,
                                                    .width = int(ViewMetrics::windowWidth() * 0.22),
                                                    .text = caption,
                                                    .iconSize = 22,
                                                    .isIcon = true,
                                                    .icon = kReservationEntryIcon,
                                                    .color = AppColors::mainBlue(),
                                                    .textColor = AppColors::white(),
                                                    .iconColor = AppColors::white()},
                                                   this);
        button->setObjectName(QStringLiteral("reservationEntryButton"));
        row->addWidget(button);
        // The inner layout is owned by the row once it is added, but the chips in it are children
        // of this view, passed as their parent.
        auto* chips = new QVBoxLayout();
        chips->setSpacing(6);
        // The blanks are joined in whether or not a day or time is set, so a start with no time
        // shows the day followed by blanks.
        chips->addWidget(reservationTimeChip(fromDay + QLatin1Char(' ') + fromTime + QLatin1Char(' '),
                                             QStringLiteral("reservationFromChip"), this));
        chips->addWidget(reservationTimeChip(toDay + QLatin1Char(' ') + toTime, QStringLiteral("reservationToChip"), this));
        row->addLayout(chips);
    } else {
        auto* button = new ImageIconButtonExpanded({.height = 35,
                                                    .text = caption,
                                                    .iconSize = 20,
                                                    .isIcon = true,
                                                    .icon = kReservationEntryIcon,
                                                    .color = AppColors::mainBlue(),
                                                    .textColor = AppColors::white(),
                                                    .iconColor = AppColors::white()},
                                                   this);
        button->setObjectName(QStringLiteral("reservationEntryButton"));
        // Holds the button at its own size, so it does not widen into the room meant for the
        // stretch at the end.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(button);
        row->addWidget(reservationTimeChip(fromDay + QStringLiteral("   ") + fromTime + QLatin1Char(' '),
                                           QStringLiteral("reservationFromChip"), this));
        row->addWidget(reservationTimeChip(toDay + QLatin1Char(' ') + toTime, QStringLiteral("reservationToChip"), this));
    }
    // Takes the width left over in both layouts, which keeps the button and chips together at the
    // leading edge.
    row->addStretch();
}

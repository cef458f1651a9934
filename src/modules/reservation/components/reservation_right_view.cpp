/*
 * Builds the reservation form and the dialog that picks its start and end, with the reservation
 * controller holding the state they share. Widgets are built from the controller's current values
 * and are not edited in place: a handler writes to the controller, then announces an id such as
 * "reserv-right", "reserv-alert" or "delivery-type", and the RebuildRegion listening for that id
 * builds its part anew. A change therefore shows after the matching id is announced, so values
 * must be stored before the call to update. Slow steps run as detached coroutines that hold the
 * controller weakly and test it before use. The customer's name and mobile number are also copied
 * into the sales order as they are typed.
 */
#include "modules/reservation/components/reservation_right_view.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/month_calendar_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/time_picker_dialog.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMouseEvent>

namespace {

// fromRgba reads the number as alpha, red, green, blue: 0xFF is full opacity, then red 15, green
// 123, blue 207.
const QColor kFormBlue = QColor::fromRgba(0xFF0F7BCF);

// Asks whether a CommonController is registered before fetching it. Without one the answer is
// false, so the form takes the desktop widths and has no Back button.
bool formLayoutIsPhone() {
    CommonController* common =
        Registry::instance().isRegistered<CommonController>() ? registered<CommonController>() : nullptr;
    return common && common->isMobile;
}

// A name keeps Latin and Arabic letters, digits and blanks; anything else
// typed or pasted is dropped.
InputFormatter reservationNameFilter() {
    // Ignores the previous text and filters the whole new text character by character, so a paste
    // is cleaned in the same way as a key press: "Ali-2!" becomes "Ali2".
    return [](const QString&, const QString& typed) {
        QString kept;
        for (QChar c : typed) {
            const ushort u = c.unicode();
            // The blank is the plain space alone; a tab or a line break is dropped. Accented
            // letters such as "é" lie outside these ranges too.
            const bool latin = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ';
            // The ranges skip the lengthening stroke at 0x0640 and the vowel marks from 0x064B on,
            // so a name pasted with vowel marks keeps its letters and loses the marks.
            const bool arabic = (u >= 0x0621 && u <= 0x063A) || (u >= 0x0641 && u <= 0x064A) ||
                                (u >= 0x0671 && u <= 0x06D3);
            if (latin || arabic) kept.append(c);
        }
        return kept;
    };
}

// A chip of one line of text; tappable when onTap is given.
BoxView* reservationFormChip(const QString& text, const QColor& fill, const QColor& textColor, const QString& name,
                             std::function<void()> onTap, QWidget* parent) {
    auto* chip = new BoxView(parent);
    chip->setObjectName(name);
    chip->setFill(fill);
    chip->setShadows({});
    chip->setRadius(8);
    chip->setPadding(Spacing{10, 6, 10, 6});
    // A fixed policy holds the chip at its size hint, so a grid cell wider than the text does not
    // stretch the coloured box.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* label = new BodyText({.text = text, .color = textColor, .maxLine = 1, .fontSize = 14}, chip->body());
    // The label's object name is derived from the chip's, for example "reservationToChip" gives
    // "reservationToChipText", so the two stay findable as a pair.
    label->setObjectName(name + QStringLiteral("Text"));
    chip->bodyLayout()->addWidget(label);
    // Passing {} for onTap leaves the chip without a tap handler, which is how the plain "from"
    // and "to" labels are made.
    if (onTap) chip->setOnTap(std::move(onTap));
    return chip;
}

// Today or a later day, as "yyyy-MM-dd".
bool reservationDayNotPast(const QString& day, const QDateTime& now) {
    // Text that does not parse gives an invalid date and so false, the same answer as for a past
    // day. Only dates are compared: at 23:59 today still passes.
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() && date >= now.date();
}

// The body of the reservation time dialog: its chips, OK and, over them,
// the calendar of the start or end day while one is unfolded.
class ReservationTimeBody : public QWidget {
public:
    // Takes a snapshot of the controller: chip texts and the unfolded calendar are fixed here.
    // Handlers do not touch these widgets; they announce "reserv-alert", and the region set up in
    // showAlertFn then builds a new body.
    explicit ReservationTimeBody(ReservationController* reservations, std::function<void()> close,
                                 QWidget* parent = nullptr)
        : QWidget(parent), reservations_(reservations) {
        setObjectName(QStringLiteral("reservationTimeBody"));
        const QColor label = AppTheme::instance().current().primaryDark;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* grid = new QGridLayout();
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(12);
        const QString fromTime = reservations->fromTime.value_or(QString());
        const QString toTime = reservations->toTime.value_or(QString());
        // The handlers below capture this weak pointer because they may run after the controller
        // is gone; each tests it first.
        QPointer<ReservationController> c(reservations);
        grid->addWidget(reservationFormChip(trKey(QStringLiteral("from_date_label")), Qt::transparent, label,
                                            QStringLiteral("timeDialogFromLabel"), {}, this),
                        0, 0);
        grid->addWidget(reservationFormChip(trKey(QStringLiteral("to_date_label")) + QStringLiteral("     "),
                                            Qt::transparent, label, QStringLiteral("timeDialogToLabel"), {}, this),
                        1, 0);
        grid->addWidget(reservationFormChip(reservations->fromDateText, kFormBlue, Qt::white,
                                            QStringLiteral("timeDialogFromDate"),
                                            [c] {
                                                // Toggles its own calendar and folds the other, so a
                                                // tap on a date chip leaves at most one unfolded. A
                                                // second tap on the same chip folds it again.
                                                if (!c) return;
                                                c->showFromCalendar = !c->showFromCalendar;
                                                c->showToCalendar = false;
                                                c->update({QStringLiteral("reserv-alert")});
                                            },
                                            this),
                        0, 1);
        grid->addWidget(reservationFormChip(reservations->toDateText, kFormBlue, Qt::white,
                                            QStringLiteral("timeDialogToDate"),
                                            [c] {
                                                if (!c) return;
                                                c->showToCalendar = !c->showToCalendar;
                                                c->showFromCalendar = false;
                                                c->update({QStringLiteral("reserv-alert")});
                                            },
                                            this),
                        1, 1);
        grid->addWidget(reservationFormChip(fromTime, kFormBlue, Qt::white, QStringLiteral("timeDialogFromTime"),
                                            [c] {
                                                if (!c) return;
                                                // The picker opens at the present time, not at the
                                                // time chosen earlier. Its answer comes later, so
                                                // the controller is tested again, and it is passed
                                                // on as it comes, even when empty.
                                                showTimePicker(c->now().time(), [c](std::optional<QTime> t) {
                                                    if (c) c->setPickedFromTime(t);
                                                });
                                            },
                                            this),
                        0, 2);
        grid->addWidget(reservationFormChip(toTime, kFormBlue, Qt::white, QStringLiteral("timeDialogToTime"),
                                            [c] {
                                                if (!c) return;
                                                showTimePicker(c->now().time(), [c](std::optional<QTime> t) {
                                                    if (c) c->setPickedToTime(t);
                                                });
                                            },
                                            this),
                        1, 2);
        // Column 3 holds nothing and takes all the spare width, which keeps the three chip columns
        // together at the reading start.
        grid->setColumnStretch(3, 1);
        column->addLayout(grid);
        column->addStretch(1);
        auto* ok = new PrimaryButton({.height = 40,
                                      .width = 90,
                                      .text = trKey(QStringLiteral("ok_label")).toUpper(),
                                      .color = kFormBlue,
                                      .onClick =
                                          [c, close] {
                                              // OK stores nothing itself, since the pickers have
                                              // already written their choices to the controller.
                                              // It has the dialog and the form redrawn from those
                                              // values, then closes.
                                              if (c)
                                                  c->update({QStringLiteral("reserv-alert"),
                                                             QStringLiteral("reserv-right")});
                                              if (close) close();
                                          }},
                                     this);
        ok->setObjectName(QStringLiteral("timeDialogOk"));
        ok->setFixedWidth(90);
        column->addWidget(ok, 0, Qt::AlignHCenter);

        // The calendar of the day being chosen lies over the chips.
        if (reservations->showFromCalendar || reservations->showToCalendar) {
            // Decides which end the picked day is for. Should both flags be set, the start wins.
            const bool from = reservations->showFromCalendar;
            auto* panel = new BoxView(this);
            panel->setObjectName(from ? QStringLiteral("timeDialogFromCalendar")
                                      : QStringLiteral("timeDialogToCalendar"));
            panel->setFill(Qt::white);
            panel->setShadows({});
            panel->setRadii(CornerRadii{16, 16, 0, 0});
            // The earliest day handed to the calendar is the date 24 hours back: at 14:00 on 10
            // March that is 9 March.
            auto* calendar = new MonthCalendarView(
                {.earliest = reservations->now().addSecs(-86400).date(),
                 .pickedColor = kFormBlue,
                 .onPicked =
                     [c, from](QDate day) {
                         if (!c) return;
                         // The coroutine is a lambda without captures that gets its values as
                         // parameters. Parameters are copied into the coroutine's frame, while
                         // captures would live in the temporary lambda object and dangle after the
                         // first suspension.
                         runDetached(
                             [](QPointer<ReservationController> controller, QDate picked, bool start) -> QCoro::Task<> {
                                 if (!controller) co_return;
                                 // The picked day is passed on as midnight at its start; the time
                                 // of day is chosen separately through the time chips.
                                 if (start) co_await controller->setDate(QDateTime(picked, QTime(0, 0)));
                                 else co_await controller->setTodate(QDateTime(picked, QTime(0, 0)));
                                 // The controller can be destroyed while the call above is
                                 // awaited, so it is tested again before its flags are written.
                                 if (!controller) co_return;
                                 // Both flags are cleared before the announcement; otherwise the
                                 // rebuilt body would unfold the calendar again. "reserv-right"
                                 // also brings the new day into the form behind the dialog.
                                 controller->showFromCalendar = false;
                                 controller->showToCalendar = false;
                                 controller->update({QStringLiteral("reserv-alert"), QStringLiteral("reserv-right")});
                             }(c, day, from),
                             QStringLiteral("choosing the reservation's day"));
                     }},
                panel->body());
            panel->bodyLayout()->addWidget(calendar);
            panel->setFixedSize(260, 200);
            // The panel is in no layout, so the grid does not make room for it. Keeping it here
            // lets resizeEvent place it once the body's size is known.
            overlay_ = panel;
            overlayCentred_ = !from;
            panel->raise();
        }
    }

protected:
    // Places the calendar by hand at every size change; Qt also sends a resize event before a
    // widget is first shown, so the panel has its place from the start.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (!overlay_) return;
        const int x = (width() - overlay_->width()) / 2;
        // The start day's calendar sits at the top edge, the end day's in the middle. In a body of
        // 500 by 300 the 260 by 200 panel goes to x 120 and y 0 or 50. In a body 150 high the
        // middle would be y -25, which is raised to 0 below so that the panel's top stays in view.
        const int y = overlayCentred_ ? (height() - overlay_->height()) / 2 : 0;
        overlay_->move(x, std::max(0, y));
        overlay_->raise();
    }
    // A tap beside the controls folds the calendars.
    void mousePressEvent(QMouseEvent* event) override {
        if (reservations_) {
            reservations_->showFromCalendar = false;
            reservations_->showToCalendar = false;
            reservations_->update({QStringLiteral("reserv-alert")});
        }
        // Accepting the press stops Qt from passing it on to the parent widget.
        event->accept();
    }

private:
    // Weak, because the body does not own the controller and may outlive it.
    QPointer<ReservationController> reservations_;
    // The unfolded calendar, or null when both are folded, in which case resizeEvent has nothing
    // to place. Qt's parent relation owns the panel.
    QPointer<QWidget> overlay_;
    // True for the end day's calendar, false for the start day's; it has a meaning only while
    // overlay_ is set.
    bool overlayCentred_ = false;
};

} // namespace

// Shows a short red message of at most two lines near the bottom for two seconds, asking the host
// to dismiss other toasts.
void showReservationPlainToast(const QString& text) {
    WidgetFeedback* f = WidgetFeedback::current();
    // Tested before the toast is created: it has no parent, so an early return after that point
    // would leak it.
    if (!f || !f->toastHost()) return;
    auto* toast = new BoxView();
    toast->setObjectName(QStringLiteral("reservationPlainToast"));
    toast->setFill(AppColors::dangerRed());
    toast->setShadows({});
    toast->setRadius(8);
    toast->setPadding(Spacing::all(15));
    auto* label = new BodyText({.text = text, .color = Qt::white, .maxLine = 2, .fontSize = 14}, toast->body());
    label->setObjectName(QStringLiteral("reservationPlainToastText"));
    toast->bodyLayout()->addWidget(label);
    ToastHost::Options options;
    options.placement = ToastHost::Placement::BottomCenter;
    options.offset = 50;
    options.durationMs = 2000;
    options.dismissOthers = true;
    f->toastHost()->show(toast, options);
}

// Opens the time dialog. The day test is left to the caller, as in buildForm's openDialog.
void showAlertFn() {
    ReservationController* reservations = ensureRegistered<ReservationController>();
    if (!reservations || !WidgetFeedback::current()) return;
    // The flags live on in the controller after a dialog closes; clearing them before the content
    // is built makes the dialog open with both calendars folded.
    reservations->showFromCalendar = false;
    reservations->showToCalendar = false;
    // Measured once, at opening. Dividing by 2.5 gives 40 percent: a window of 1280 by 800 makes a
    // desktop dialog of 512 by 320, while the phone takes the full width.
    const QSize window = ViewMetrics::windowSize();
    const bool phone = formLayoutIsPhone();
    // The close handler has to exist before the content, but the page is known only once alert
    // returns. The shared slot bridges this: it starts null, is filled at the end, and its
    // QPointer turns null again when the page is deleted, so a late close does nothing.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto close = [page] {
        WidgetFeedback* f = WidgetFeedback::current();
        if (f && f->dialogHost() && *page) f->dialogHost()->close(*page);
    };
    QPointer<ReservationController> c(reservations);
    // The region outlasts the bodies it builds, so the dialog stays open while its content is
    // replaced. If the controller is gone, the builder returns an empty widget in place of a body.
    auto* content = new RebuildRegion(
        reservations, {QStringLiteral("reserv-alert")},
        [c, close]() -> QWidget* { return c ? new ReservationTimeBody(c, close) : new QWidget(); });
    content->setObjectName(QStringLiteral("reservationTimeDialog"));
    *page = alert(content, {.tapOutsideCloses = false,
                            .height = int(window.height() / 2.5),
                            .padding = Spacing::all(25),
                            .width = phone ? window.width() : int(window.width() / 2.5)});
}

// An empty onBack is allowed; the Back button then closes the dialog instead.
ReservationRightView::ReservationRightView(QWidget* parent, std::function<void()> onBack)
    : QWidget(parent), onBack_(std::move(onBack)) {
    setObjectName(QStringLiteral("ReservationRightView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ReservationController* reservations = ensureRegistered<ReservationController>();
    // The builder may capture this because the region is a child of the view and is destroyed with
    // it.
    layout->addWidget(new RebuildRegion(reservations, {QStringLiteral("reserv-right")}, [this] { return buildForm(); },
                                        this));
}

// Builds the pair of order type buttons from the controller's selection. It runs again on
// "delivery-type" and whenever the whole form is rebuilt.
QWidget* ReservationRightView::buildOrderTypes() {
    ReservationController* reservations = ensureRegistered<ReservationController>();
    auto* group = new QWidget();
    group->setObjectName(QStringLiteral("reservationOrderTypes"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    AuthController* auth = Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
    // The merchant type decides the wording only; the index passed on a tap is 0 or 1 in both
    // cases. Without an AuthController the take-out and eat-in labels are used.
    const bool service = auth && auth->merchantType == QLatin1String("SERVICE");
    const QStringList labels = service ? QStringList{QStringLiteral("external_service_label"),
                                                     QStringLiteral("internal_service_label")}
                                       : QStringList{QStringLiteral("take_out_label"), QStringLiteral("eat_in_label")};
    const QSize window = ViewMetrics::windowSize();
    const int groupWidth = formLayoutIsPhone() ? window.width() : int(window.width() / 2.5);
    // A third of the window's height less 115, but at least 40: a height of 768 gives 256 - 115 =
    // 141, and a height of 450 gives 35, raised to 40.
    const int buttonWidth = std::max(window.height() / 3 - 115, 40);
    group->setMaximumWidth(groupWidth);
    QPointer<ReservationController> c(reservations);
    for (int i = 0; i < labels.size(); ++i) {
        // The size test covers a selection list shorter than the labels; a button without an entry
        // is drawn as not chosen.
        const bool chosen = reservations && i < reservations->deliveryTypeSelection.size() &&
                            reservations->deliveryTypeSelection.at(i);
        auto* button = new BoxView(group);
        button->setObjectName(QStringLiteral("reservationOrderType%1").arg(i));
        button->setProperty("chosen", chosen);
        button->setShadows({});
        const qreal r = 8;
        // The group's outer corners are rounded, on the reading side too.
        button->setRadii(i == 0 ? CornerRadii{r, 0, 0, r} : CornerRadii{0, r, r, 0});
        // Qt mirrors the row in a right-to-left layout, so button 0 stands at the right and needs
        // the right-hand corners rounded; the radii set above are swapped for that.
        if (layoutIsRightToLeft()) button->setRadii(i == 0 ? CornerRadii{0, r, r, 0} : CornerRadii{r, 0, 0, r});
        button->setFill(chosen ? kFormBlue : QColor(Qt::transparent));
        button->setBorder(chosen ? kFormBlue : AppColors::muted(), 1);
        button->setMinimumSize(buttonWidth, 40);
        button->setMaximumHeight(40);
        auto* text = new TextBns({.text = trKey(labels.at(i)), .fontSize = 14,
                                  .color = chosen ? QColor(Qt::white) : AppColors::muted()},
                                 button->body());
        text->setObjectName(QStringLiteral("reservationOrderTypeText"));
        text->setAlignment(Qt::AlignCenter);
        button->bodyLayout()->addWidget(text);
        button->setOnTap([c, i] {
            if (!c) return;
            // As with the calendar, the values go in as parameters so that they live as long as
            // the coroutine.
            runDetached(
                [](QPointer<ReservationController> controller, int index) -> QCoro::Task<> {
                    if (!controller) co_return;
                    co_await controller->selectedValueLanguage(index);
                    // Reached after the selection call has finished. The isCreated test comes
                    // first, so nothing is fetched or announced when there is no sales controller
                    // yet.
                    if (Registry::instance().isCreated<SalesController>())
                        if (SalesController* sales = registered<SalesController>())
                            sales->update({QStringLiteral("sales-types")});
                }(c, i),
                QStringLiteral("choosing the reservation's order type"));
        });
        row->addWidget(button);
    }
    // Takes the spare width so that the two buttons stay side by side at the reading start.
    row->addStretch(1);
    return group;
}

// Builds a complete new form at each "reserv-right". Anything that must survive a rebuild has to
// be in the controller, as the typed name and number are.
QWidget* ReservationRightView::buildForm() {
    ReservationController* reservations = ensureRegistered<ReservationController>();
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("reservationForm"));
    // The region still gets a widget when there is no controller, just an empty one.
    if (!reservations) return form;
    QPointer<ReservationController> c(reservations);
    const bool phone = formLayoutIsPhone();
    const ThemeData& theme = AppTheme::instance().current();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    // The time line.
    auto* line = new BoxView(form);
    line->setObjectName(QStringLiteral("reservationTimeLine"));
    line->setFill(Qt::transparent);
    line->setShadows({});
    // A time not yet set counts as empty text, so with neither set the line reads " - "; with
    // "10:00" and "11:30" it reads "10:00 - 11:30".
    auto* times = new BodyText({.text = reservations->fromTime.value_or(QString()) + QStringLiteral(" - ") +
                                        reservations->toTime.value_or(QString()),
                                .color = theme.primaryDark,
                                .maxLine = 1,
                                .fontSize = 25},
                               line->body());
    times->setObjectName(QStringLiteral("reservationTimeLineText"));
    line->bodyLayout()->addWidget(times);
    line->setOnTap([c] {
        if (c) c->update({QStringLiteral("reserv-home")});
    });
    column->addWidget(line);

    // The order types have a region of their own, so choosing one redraws these buttons and leaves
    // the text fields, with their cursor and focus, in place.
    column->addWidget(
        new RebuildRegion(reservations, {QStringLiteral("delivery-type")}, [this] { return buildOrderTypes(); }, form));

    // The customer.
    auto* nameHolder = new TextHolder(form);
    // Refills the new field with what was typed before the rebuild.
    nameHolder->setText(reservations->nameController);
    auto* name = new InputText(trKey(QStringLiteral("name_label")),
                               {.prefixIcon = QStringLiteral("person"),
                                .onChangeFunction =
                                    [c](const QString& text) {
                                        if (!c) return;
                                        // Stored at every change without announcing an id: a
                                        // rebuild here would replace the field while the user is
                                        // typing in it.
                                        c->nameController = text;
                                        if (SalesController* sales = ensureRegistered<SalesController>())
                                            sales->orderRequest.customerName = text;
                                    },
                                .height = 50,
                                .controller = nameHolder,
                                .maxLength = 40,
                                .inputFormatters = {reservationNameFilter()}},
                               form);
    name->setObjectName(QStringLiteral("reservationNameField"));
    column->addWidget(name);
    auto* mobileHolder = new TextHolder(form);
    // Works like the name: the text comes from the controller and goes back to it and to the sales
    // order. The limit of 13 characters fits "+966" followed by nine digits, and the pattern takes
    // at most 12 digits with or without the plus sign.
    mobileHolder->setText(reservations->mobileController);
    // Digits, or a leading "+" for the international Saudi form.
    auto* mobile = new InputText(
        trKey(QStringLiteral("mobile_number_label")),
        {.prefixIcon = QStringLiteral("phone"),
         .onChangeFunction =
             [c](const QString& text) {
                 if (!c) return;
                 c->mobileController = text;
                 if (SalesController* sales = ensureRegistered<SalesController>()) sales->orderRequest.mobile = text;
             },
         .height = 50,
         .controller = mobileHolder,
         .maxLength = 13,
         .inputFormatters = {InputFormatters::allow(QRegularExpression(QStringLiteral("\\+?[0-9]{0,12}")))},
         .keyboardType = InputKind::Phone,
         .action = EnterAction::Done},
        form);
    mobile->setObjectName(QStringLiteral("reservationMobileField"));
    column->addWidget(mobile);

    // The start and end, which open the time dialog for today or a later day.
    auto openDialog = [c] {
        if (!c) return;
        // Judged at the tap, not when the form is built, so a form left open past midnight goes by
        // the new date. For a past or unreadable day the tap does nothing.
        if (!reservationDayNotPast(c->selectedDate, c->now())) return;
        showAlertFn();
    };
    auto* dates = new QGridLayout();
    dates->setHorizontalSpacing(10);
    dates->setVerticalSpacing(10);
    dates->addWidget(reservationFormChip(trKey(QStringLiteral("from_date_label")), Qt::transparent, theme.primaryDark,
                                         QStringLiteral("reservationFromLabel"), {}, form),
                     0, 0);
    dates->addWidget(reservationFormChip(trKey(QStringLiteral("to_date_label")), Qt::transparent, theme.primaryDark,
                                         QStringLiteral("reservationToLabel"), {}, form),
                     1, 0);
    dates->addWidget(reservationFormChip(reservations->fromDateText + QLatin1Char(' ') +
                                             reservations->fromTime.value_or(QString()),
                                         kFormBlue, Qt::white, QStringLiteral("reservationFromChip"), openDialog, form),
                     0, 1);
    dates->addWidget(reservationFormChip(reservations->toDateText + QLatin1Char(' ') +
                                             reservations->toTime.value_or(QString()),
                                         kFormBlue, Qt::white, QStringLiteral("reservationToChip"), openDialog, form),
                     1, 1);
    // The empty column 2 takes the spare width, so the labels and chips are not spread over the
    // form.
    dates->setColumnStretch(2, 1);
    column->addLayout(dates);
    // Takes the spare height and so pushes the buttons down to the bottom edge.
    column->addStretch(1);

    // Back (mobile layout) and Next at the bottom centre.
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    buttons->addStretch(1);
    if (phone) {
        // A copy, so the button's handler does not reach back into the view for its callback.
        std::function<void()> back = onBack_;
        auto* backButton = new PrimaryButton({.height = 42,
                                              .width = 140,
                                              .text = trKey(QStringLiteral("back_label")),
                                              .color = AppColors::secondaryOrange(),
                                              .onClick =
                                                  [back] {
                                                      if (back) back();
                                                      else if (Feedback* f = feedback()) f->closeDialog();
                                                  }},
                                             form);
        backButton->setObjectName(QStringLiteral("reservationBack"));
        buttons->addWidget(backButton);
    }
    auto* next = new PrimaryButton({.height = 42,
                                    .width = 140,
                                    .text = trKey(QStringLiteral("next_label")),
                                    .color = kFormBlue,
                                    .onClick =
                                        [c] {
                                            // Turns away a tap while the controller reports a Next
                                            // still running, so a double tap does not start a
                                            // second one.
                                            if (!c || c->nextRunning) return;
                                            runDetached(
                                                [](QPointer<ReservationController> controller) -> QCoro::Task<> {
                                                    if (!controller) co_return;
                                                    // The controller is not touched after this wait, so
                                                    // no second test is needed; the outcome is a local
                                                    // value.
                                                    const auto outcome = co_await controller->reservationNext();
                                                    // This is the one outcome answered here; for the
                                                    // others the form does nothing further itself.
                                                    if (outcome == ReservationController::NextOutcome::TableNotFree)
                                                        showReservationPlainToast(trKey(QStringLiteral("table_not_free")));
                                                }(c),
                                                QStringLiteral("the reservation's Next"));
                                        }},
                                   form);
    next->setObjectName(QStringLiteral("reservationNext"));
    buttons->addWidget(next);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return form;
}

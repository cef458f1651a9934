/*
 * Builds the parts of the receive-cash form that the desktop and phone screens share: the two
 * terminals, the total line and the request button. The parts that change sit in rebuild regions,
 * which create their content again when the controller announces the matching id. User input goes
 * back to the controller, which holds the state. The callbacks keep guarded pointers, as a widget
 * may outlive the controller.
 */
#include "modules/receivecash/views/receive_cash_form.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_drop_down_tile.h"
#include "common/components/texts.h"
#include "common/services/feedback_routines.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "common/components/rebuild_region.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The chooser while no terminal can be chosen.
class EmptyChooser : public QWidget {
public:
    // It carries the same object name as the real chooser, so a lookup by name finds whichever of
    // the two is on screen.
    EmptyChooser(bool desktop, QWidget* parent) : QWidget(parent), desktop_(desktop) {
        auto* h = new QHBoxLayout(this);
        h->addWidget(new BodyText({.text = trKey(QStringLiteral("select_terminal")), .maxLine = 1}, this));
        setObjectName(QStringLiteral("terminalChooser"));
    }

protected:
    // Only the desktop explains with a toast why nothing can be chosen; on a phone the tap does
    // nothing.
    void mouseReleaseEvent(QMouseEvent*) override {
        if (desktop_)
            showOKtoast(trKey(QStringLiteral("all_terminal_closed")),
                        {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    }

private:
    bool desktop_;
};

// An unset id becomes an empty string, which keeps a place for the terminal in the list of ids.
QString formIdText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }

} // namespace

namespace receive_cash_form {

QWidget* terminals(ReceiveCashController* cash, bool desktop, QWidget* parent) {
    auto* box = new QWidget(parent);
    // Side by side on the desktop; one above the other on a phone, where the
    // names need the whole width.
    QBoxLayout* row = desktop ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    if (!desktop) row->setContentsMargins(0, 0, 0, 0);
    auto* own = new QVBoxLayout();
    own->addWidget(new TitleText({.text = trKey(QStringLiteral("credit_terminal")), .fontSize = 14}, box));
    // This label is read once while the form is built and lies outside the rebuild region, so
    // later changes show only when the whole form is built again. A phone allows it a second line.
    own->addWidget(new BodyText({.text = cash->ownTerminalLabel(), .maxLine = desktop ? 1 : 2}, box));
    auto* other = new QVBoxLayout();
    other->addWidget(new TitleText({.text = trKey(QStringLiteral("debit_terminal")), .fontSize = 14}, box));
    QPointer<ReceiveCashController> guard(cash);
    // Rebuilt on "receive-cash-layout", so the empty chooser gives way to the drop-down once
    // terminals have been loaded and that id is announced.
    other->addWidget(new RebuildRegion(cash, {QStringLiteral("receive-cash-layout")}, [guard, desktop]() -> QWidget* {
        if (!guard) return nullptr;
        if (guard->terminalList.isEmpty()) return new EmptyChooser(desktop, nullptr);
        QStringList labels;
        QStringList ids;
        // The two lists are filled together, so the same index means the same terminal in both;
        // skipping an entry in one of them would shift the choice.
        for (const auto& t : guard->terminalList) {
            labels << ReceiveCashController::terminalLabel(t);
            ids << formIdText(t.posTerminalId);
        }
        // The chosen name serves as the hint, so the choice stays visible after a rebuild, which
        // creates a new drop-down.
        const QString hint = guard->selectedTerminalName.isEmpty() ? trKey(QStringLiteral("select_terminal"))
                                                                    : guard->selectedTerminalName;
        // The tile reports a label, while the controller wants an id: the label's position picks
        // it, so position 1 gives ids.at(1). Both lists are captured by value and thus still match
        // the labels shown if the controller's list changes. An unknown label gives -1 and is
        // ignored.
        auto* chooser = new DropDownTile(hint, labels, [guard, labels, ids](const QString& label) {
            const int at = labels.indexOf(label);
            if (guard && at >= 0) guard->setTerminalData(ids.at(at));
        });
        chooser->setObjectName(QStringLiteral("terminalChooser"));
        // The chosen terminal's name takes its column rather than being cut.
        chooser->setMinimumWidth(0);
        chooser->setMaximumWidth(QWIDGETSIZE_MAX);
        return chooser;
    }, box));
    // Equal stretch gives both columns the same share of the row.
    row->addLayout(own, 1);
    row->addLayout(other, 1);
    return box;
}

QWidget* totalRow(ReceiveCashController* cash, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    auto* label = new TitleText({.text = trKey(QStringLiteral("total_label")), .fontSize = 16}, box);
    // A one-word label is never broken inside its word.
    label->setMinimumWidth(label->sizeHint().width());
    row->addWidget(label);
    QPointer<ReceiveCashController> guard(cash);
    auto* total = new RebuildRegion(cash, {QStringLiteral("total-amount")}, [guard]() -> QWidget* {
        // Shows 0 if the controller has gone by the time the region is rebuilt.
        auto* t = new TitleText({.text = fmt2(guard ? guard->amount : 0.0), .color = AppColors::mainBlue(),
                                 .fontSize = 20});
        t->setObjectName(QStringLiteral("totalAmount"));
        // A sum is never broken over two lines.
        t->setMinimumWidth(t->sizeHint().width());
        return t;
    }, box);
    // The total takes all the spare width, which pushes the reset button to the far end.
    row->addWidget(total, 1);
    row->addWidget(new RebuildRegion(cash, {QStringLiteral("reset-button")}, [guard]() -> QWidget* {
        auto* reset = new SecondaryColoredButton({.text = trKey(QStringLiteral("reset_label")),
                                                  .padding = Spacing::h(20),
                                                  .color = AppColors::secondaryOrange(),
                                                  .onClick = [guard] {
                                                      if (guard) guard->amountReset();
                                                  }});
        reset->setObjectName(QStringLiteral("resetButton"));
        return reset;
    }, box));
    return box;
}

QWidget* requestButton(ReceiveCashController* cash, const QString& key, QWidget* parent) {
    QPointer<ReceiveCashController> guard(cash);
    // The click starts the request and does not wait for it; the outcome has to reach the screen
    // through the controller. This function does not check the amount, so the caller decides when
    // the button exists.
    auto* button = new PrimaryButton({.text = trKey(key), .color = AppColors::confirmGreen(), .onClick = [guard] {
                                          if (!guard) return;
                                          auto running = guard->receiveCashApi();
                                          Q_UNUSED(running);
                                      }},
                                     parent);
    button->setObjectName(QStringLiteral("requestButton"));
    return button;
}

} // namespace receive_cash_form

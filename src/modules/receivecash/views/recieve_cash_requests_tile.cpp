/*
 * Shows the received and sent cash requests and turns an accept or reject tap into an answer
 * passed to the receive-cash controller. A received row is a header over a hidden strip of two
 * buttons: the header toggles the strip, a button opens a yes/no dialog, and its confirmation
 * sends the answer. Sent rows use the same line layout but take no taps. The rows are built once
 * from the lists given to the constructor, so a change in the lists needs a new tile.
 */
#include "modules/receivecash/views/recieve_cash_requests_tile.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/components/widget_feedback.h"
#include "common/components/yes_no_alert.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>

namespace {

// A missing id becomes empty text, not "0", so that it cannot be taken for a real number.
QString tileIdText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }

// A header that opens and closes the row's actions when tapped.
class TapRow : public QWidget {
public:
    explicit TapRow(std::function<void()> onTap, QWidget* parent = nullptr) : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The release point decides, so a press that is dragged off the row and let go outside it does
    // nothing.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

// Lays out one request for both lists: id over name on the left, date over amount on the right.
// Passing onTap makes the line a TapRow; without it the line is a plain widget, which is how sent
// rows stay inert.
QWidget* rowLine(const RecieveCashRequestsResponseModel& row, const QString& who, QWidget* parent,
                 std::function<void()> onTap = {}) {
    QWidget* line = onTap ? new TapRow(std::move(onTap), parent) : new QWidget(parent);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(8, 6, 8, 6);
    auto* left = new QVBoxLayout();
    auto* id = new BodyText({.text = row.requestId, .maxLine = 2, .fontSize = 11}, line);
    left->addWidget(id);
    left->addWidget(new BodyText({.text = who, .maxLine = 1}, line));
    auto* right = new QVBoxLayout();
    right->addWidget(new BodyText({.text = RecieveCashRequestsTile::shortDate(row.modDate), .textAlign = TextAlign::End,
                                   .fontSize = 11},
                                  line));
    right->addWidget(new BodyText({.text = fmt2(row.amount), .textAlign = TextAlign::End,
                                   .color = AppColors::mainBlue()},
                                  line));
    // The left column takes the spare width, which keeps date and amount at the right edge.
    h->addLayout(left, 1);
    h->addLayout(right);
    return line;
}

// The answer is built before the dialog opens, so what is sent describes the row that was tapped
// even if the lists are reloaded while the dialog is up.
void confirmAndAnswer(const RecieveCashRequestsResponseModel& row, bool isAccept) {
    const auto answer = RecieveCashRequestsTile::answerForRow(row, isAccept);
    const QString requestId = row.requestId;
    auto* dialog = alert(new YesNoAlert([answer, requestId, isAccept] {
                             // The dialog is closed before the request starts, so it does not stay
                             // up while the answer is on its way.
                             if (Feedback* f = feedback()) f->closeDialog();
                             // Looked up when the dialog is confirmed instead of being captured,
                             // since the controller may have been replaced in the meantime.
                             auto* cash = ensureRegistered<ReceiveCashController>();
                             if (!cash) return;
                             auto running = cash->acceptOrRejectReciveCashRequest(isAccept, requestId, answer);
                             Q_UNUSED(running);
                         }),
                         {.height = 150, .width = int(ViewMetrics::windowWidth() * 0.3)});
    Q_UNUSED(dialog);
}

// Builds a received row as a box holding the header line and, below it, the accept and reject
// buttons. Each row toggles its own buttons, so several rows can be open at once.
QWidget* receivedRow(const RecieveCashRequestsResponseModel& row, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("receivedRow"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* actions = new QWidget(box);
    actions->setObjectName(QStringLiteral("rowActions"));
    // The buttons' holder is created before the header because the header's callback captures it.
    // The plain pointer holds because both are children of the same box.
    column->addWidget(rowLine(row, RecieveCashRequestsTile::askingLine(row), box, [actions] {
        actions->setVisible(!actions->isVisible());
    }));
    const QSize window = ViewMetrics::windowSize();
    // A wide window gives the buttons 28 percent of its width, a tall or square one half: 1200 by
    // 800 gives 336, 400 by 800 gives 200.
    const int width = int(window.width() * (window.width() > window.height() ? 0.28 : 0.5));
    actions->setFixedSize(width, 50);
    auto* h = new QHBoxLayout(actions);
    h->setContentsMargins(0, 0, 0, 0);
    // Both buttons capture the row by value, because the list it came from is only borrowed by the
    // constructor and may change while the button exists.
    auto* accept = new SecondaryColoredButton({.text = trKey(QStringLiteral("accept_label")),
                                               .color = AppColors::confirmGreen(),
                                               .onClick = [row] { confirmAndAnswer(row, true); }},
                                              actions);
    accept->setObjectName(QStringLiteral("acceptButton"));
    auto* reject = new SecondaryColoredButton({.text = trKey(QStringLiteral("reject_label")),
                                               .color = AppColors::dangerRed(),
                                               .onClick = [row] { confirmAndAnswer(row, false); }},
                                              actions);
    reject->setObjectName(QStringLiteral("rejectButton"));
    h->addWidget(accept);
    h->addWidget(reject);
    // Starts closed; a hidden widget takes no room in the column, so the row is only as tall as
    // its header until it is tapped.
    actions->hide();
    column->addWidget(actions, 0, Qt::AlignHCenter);
    return box;
}

} // namespace

// The giving side's id comes from the row, while its names and cashier come from the terminal
// controller; the asking side is read from the row alone. Ids and names that the row lacks become
// empty text.
ReceiveCashRequestSocketModel RecieveCashRequestsTile::answerForRow(const RecieveCashRequestsResponseModel& row,
                                                                    bool isAccept) {
    auto* terminal = ensureRegistered<TerminalController>();
    ReceiveCashRequestSocketModel answer;
    answer.msgFor = QStringLiteral("CASH_ACCEPT_REJECT");
    answer.isAccept = isAccept;
    answer.requestId = row.requestId;
    answer.amount = plainNum(row.amount);
    answer.fromTerminalId = tileIdText(row.fromTerminal ? row.fromTerminal->posTerminalId : std::nullopt);
    // Without a terminal controller these three fields keep the model's defaults and the answer is
    // still returned.
    if (terminal) {
        answer.fromTerminalName = terminal->terminalNameEnglish;
        answer.fromTerminalNameArabic = terminal->terminalNameArabic;
        answer.cashierName = terminal->cashierName;
    }
    answer.toTerminalId = tileIdText(row.toTerminal ? row.toTerminal->posTerminalId : std::nullopt);
    answer.toTerminalName = row.toTerminal ? row.toTerminal->terminalName.value_or(QString()) : QString();
    // The asking terminal's Arabic name is filled in only for an acceptance; a rejection leaves
    // the model's default.
    if (isAccept) answer.toTerminalNameArabic = row.toTerminal ? row.toTerminal->arabicOrName() : QString();
    return answer;
}

// The cashier text "#" counts as no cashier. In English "Till 2" and "Sam" give "Till 2 - Sam",
// while "#" drops both the dash and the name. Otherwise the Arabic name, or its fallback, is
// followed by two spaces and the cashier, without a dash.
QString RecieveCashRequestsTile::askingLine(const RecieveCashRequestsResponseModel& row) {
    const bool none = row.toTerminalCashier == QLatin1String("#");
    const QString cashier = none ? QString() : row.toTerminalCashier;
    if (receiveCashIsEnglish()) {
        const QString name = row.toTerminal ? row.toTerminal->terminalName.value_or(QString()) : QString();
        return name + QStringLiteral(" ") + (none ? QString() : QStringLiteral("-")) + QStringLiteral(" ") + cashier;
    }
    const QString name = row.toTerminal ? row.toTerminal->arabicOrName() : QString();
    return name + QStringLiteral("  ") + cashier + QStringLiteral(" ");
}

// A row without a giving terminal keeps the separator and the cashier, so "Sam" alone reads " -
// Sam".
QString RecieveCashRequestsTile::givingLine(const RecieveCashRequestsResponseModel& row) {
    QString name;
    if (row.fromTerminal)
        name = receiveCashIsEnglish() ? row.fromTerminal->terminalName.value_or(QString()) : row.fromTerminal->arabicOrName();
    return name + QStringLiteral(" - ") + row.fromTerminalCashier;
}

RecieveCashRequestsTile::RecieveCashRequestsTile(const QList<RecieveCashRequestsResponseModel>& received,
                                                 const QList<RecieveCashRequestsResponseModel>& sent, QWidget* parent)
    : QWidget(parent) {
    ensureRegistered<ReceiveCashController>();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With nothing to list the tile stays an empty widget, without a card or headings.
    if (received.isEmpty() && sent.isEmpty()) return;
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    if (!received.isEmpty()) {
        column->addWidget(new TitleText({.text = trKey(QStringLiteral("cash_requests_label")), .padding = 6,
                                         .color = AppColors::mainBlue(), .fontSize = 16},
                                        body));
        // Walks the list from its end, so of three requests the one at index 2 is on top and index
        // 0 at the bottom.
        for (int i = received.size() - 1; i >= 0; --i) column->addWidget(receivedRow(received.at(i), body));
    }
    if (!sent.isEmpty()) {
        column->addWidget(new TitleText({.text = trKey(QStringLiteral("cash_sent_label")), .padding = 6,
                                         .color = AppColors::mainBlue(), .fontSize = 16},
                                        body));
        // Sent rows keep the list's order and get no tap action, as there is nothing for this side
        // to answer.
        for (const auto& row : sent) {
            auto* card = rowLine(row, givingLine(row), body);
            card->setObjectName(QStringLiteral("sentRow"));
            column->addWidget(card);
        }
    }
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(new CardView({.padding = Spacing::all(6), .height = std::nullopt, .child = scroll}, this));
}

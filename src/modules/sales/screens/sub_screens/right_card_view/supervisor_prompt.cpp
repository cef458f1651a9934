/*
 * Asks for a supervisor's user id and password in a dialog and hands the check to the sales
 * controller. Typed text goes straight into the controller's supervisor fields, and build()
 * recreates the whole content from those fields whenever the state changes, so the widgets hold
 * nothing that must survive. submit() switches to the loading button, awaits the check in a
 * detached coroutine and rebuilds if the prompt still exists. showSupervisorPrompt() creates the
 * prompt, opens it in a page and passes that page back through setPage(), which close() depends
 * on.
 */
#include "modules/sales/screens/sub_screens/right_card_view/supervisor_prompt.h"

#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0x43, 0xA0, 0x47);
const QColor kOrange(0xFF, 0x98, 0x00);
} // namespace

SupervisorPrompt::SupervisorPrompt(SalesController* sales, bool variantB, QWidget* parent)
    : QWidget(parent), sales_(sales), variantB_(variantB) {
    setObjectName(variantB ? QStringLiteral("supervisorPromptB") : QStringLiteral("supervisorPromptA"));
    sales_dialogs::ensureIcons();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

QSize SupervisorPrompt::sizeFor(QSize window) {
    // A window at least as tall as wide gives its width less 50: 390 by 844 makes 340. A wider one
    // gives 500 at most, or half its width when that is 500 or less: 1280 by 800 makes 500, 480 by
    // 320 makes 240.
    int width = window.width() - 50;
    if (window.width() > window.height()) width = window.width() > 500 ? 500 : window.width() / 2;
    return {width, 300};
}

void SupervisorPrompt::build() {
    // build() can run from a tap on a widget inside the old content, such as the eye, so that
    // content is hidden and taken out of the layout now but deleted later, when control is back in
    // the event loop. Deleting it here would destroy the sender during its own callback.
    if (content_) {
        content_->hide();
        layout()->removeWidget(content_);
        content_->deleteLater();
    }
    auto* content = new QWidget(this);
    content_ = content;
    layout()->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(10);
    auto* top = new QHBoxLayout();
    top->addStretch(1);
    // The callbacks hold a guarded pointer, so one that fires after the prompt is gone does
    // nothing.
    QPointer<SupervisorPrompt> self(this);
    auto* close = new TapIcon(QStringLiteral("close_rounded"), 30, QColor(0x75, 0x75, 0x75), [self] {
        if (self) self->close();
    });
    close->setObjectName(QStringLiteral("supervisorClose"));
    top->addWidget(close);
    column->addLayout(top);

    const auto field = [&](const QString& key, const QString& value, const char* name) {
        auto* edit = new QLineEdit(value, content);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(trKey(key));
        edit->setMinimumHeight(40);
        return edit;
    };
    auto* idRow = new QHBoxLayout();
    if (variantB_) idRow->addWidget(new IconView(QStringLiteral("person"), 22, QColor(0x75, 0x75, 0x75), content));
    QLineEdit* id = field(QStringLiteral("user_id_label"), sales_ ? sales_->supervisorUserId : QString(),
                          "supervisorUserId");
    // textEdited fires for the user's typing and not for text set by code. Storing each edit in
    // the controller is what lets the next build() put the same text back into a new field.
    connect(id, &QLineEdit::textEdited, this, [self](const QString& t) {
        if (self && self->sales_) self->sales_->supervisorUserId = t;
    });
    idRow->addWidget(id, 1);
    column->addLayout(idRow);

    auto* pwRow = new QHBoxLayout();
    QLineEdit* pw = field(QStringLiteral("enter_transaction_password_label"),
                          sales_ ? sales_->supervisorPassword : QString(), "supervisorPassword");
    // Prompt A has no eye, so it keeps the password obscured even when the shared visibility flag
    // is on.
    const bool shown = variantB_ && sales_ && sales_->supervisorPasswordVisible;
    pw->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    connect(pw, &QLineEdit::textEdited, this, [self](const QString& t) {
        if (self && self->sales_) self->sales_->supervisorPassword = t;
    });
    connect(pw, &QLineEdit::returnPressed, this, [self] {
        if (self) self->submit();
    });
    pwRow->addWidget(pw, 1);
    if (variantB_) {
        auto* eye = new TapIcon(shown ? QStringLiteral("eye_off") : QStringLiteral("eye"), 22,
                                QColor(0x75, 0x75, 0x75), [self] {
                                    if (self) self->toggleEye();
                                });
        eye->setObjectName(QStringLiteral("supervisorEye"));
        pwRow->addWidget(eye);
    }
    column->addLayout(pwRow);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout();
    if (variantB_) {
        auto* reset = new SecondaryColoredButton({.height = 40,
                                                  .text = trKey(QStringLiteral("reset_label")),
                                                  .color = kOrange,
                                                  .onClick = [self] {
                                                      if (self) self->reset();
                                                  }},
                                                 content);
        reset->setObjectName(QStringLiteral("supervisorReset"));
        buttons->addWidget(reset, 1);
    }
    // checking_ covers this prompt's own check and isLoading a call started elsewhere; submit()
    // refuses on the same two conditions, so the Enter key cannot get past the missing button.
    const bool busy = checking_ || (sales_ && sales_->isLoading);
    if (busy) {
        auto* loading = new SecondaryLoadingButton({.height = 40, .width = 160, .color = kGreen}, content);
        loading->setObjectName(QStringLiteral("supervisorLoading"));
        buttons->addWidget(loading, 1);
    } else {
        auto* go = new SecondaryColoredButton({.height = 40,
                                               .text = trKey(QStringLiteral("continue_label")),
                                               .color = kGreen,
                                               .onClick = [self] {
                                                   if (self) self->submit();
                                               }},
                                              content);
        go->setObjectName(QStringLiteral("supervisorContinue"));
        buttons->addWidget(go, 1);
    }
    column->addLayout(buttons);
}

void SupervisorPrompt::toggleEye() {
    if (!sales_) return;
    sales_->supervisorPasswordVisible = !sales_->supervisorPasswordVisible;
    sales_->update({QStringLiteral("hidepw")});
    // The echo mode and the eye glyph are both chosen in build(), so the new flag shows only after
    // a rebuild.
    build();
}

void SupervisorPrompt::reset() {
    if (!sales_) return;
    sales_->supervisorUserId.clear();
    sales_->supervisorPassword.clear();
    sales_->update({QStringLiteral("transaction-pw-alert")});
    // The fields are made anew from the cleared values; clearing the controller alone would leave
    // the old text on screen.
    build();
}

void SupervisorPrompt::submit() {
    if (!sales_ || checking_ || sales_->isLoading) return;
    // Set before build(), which then draws the loading button in place of the continue button.
    checking_ = true;
    build();
    QPointer<SupervisorPrompt> self(this);
    // The lambda captures nothing on purpose: it is gone when submit() returns, while the
    // coroutine may still be suspended. Parameters are copied into the coroutine's frame, captures
    // would dangle.
    auto run = [](QPointer<SalesController> sales, QPointer<SupervisorPrompt> self) -> QCoro::Task<> {
        co_await sales->getValidateSuperVisor();
        // The prompt may have been closed and deleted during the wait, so no member is touched
        // before this test.
        if (!self) co_return;
        self->checking_ = false;
        self->build();
    };
    sales_reply::detach(run(sales_, self), "the supervisor check");
}

void SupervisorPrompt::close() { sales_dialogs::closePage(page_); }

SupervisorPrompt* showSupervisorPrompt(SalesController* sales, bool variantB) {
    if (!sales || !WidgetFeedback::current()) return nullptr;
    auto* prompt = new SupervisorPrompt(sales, variantB);
    QPointer<SupervisorPrompt> guard(prompt);
    const QSize size = SupervisorPrompt::sizeFor(ViewMetrics::windowSize());
    QWidget* page = alert(prompt, {.tapOutsideCloses = true, .height = size.height(), .radius = 12,
                                   .width = size.width()});
    // The guard is tested before the prompt is used again, because it may already have been
    // destroyed by the time alert() returns.
    if (!guard) return nullptr;
    prompt->setPage(page);
    return prompt;
}

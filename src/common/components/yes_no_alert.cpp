/*
 * Builds the body of a yes/no question as one column: a title, then a row with the red no button
 * first and the green yes button after it. All wiring is done while it is constructed. The no
 * action is fixed here, while the yes action comes from the caller, and nothing here closes the
 * dialog after it has run.
 */
#include "common/components/yes_no_alert.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/texts.h"
#include "platform/feedback.h"
#include "platform/navigation.h"
#include "platform/translator.h"

#include <QBoxLayout>

YesNoAlert::YesNoAlert(std::function<void()> onYesClick, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("YesNoAlert"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(30);
    column->addWidget(new TitleText({.text = trKey(QStringLiteral("alert_title_label")), .padding = 0,
                                     .textAlign = TextAlign::Start, .color = {}, .fontSize = 16},
                                    this));
    column->addSpacing(30);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(50, 0, 50, 0);
    row->setSpacing(0);
    auto button = [this](const QString& key, const QColor& color, std::function<void()> action) {
        return new SecondaryButton({.height = 35, .radius = 8, .text = trKey(key), .padding = Spacing::h(20),
                                    .margin = {}, .color = color, .textColor = AppColors::white(), .onClick = std::move(action)},
                                   this);
    };
    // Back by one step: the dialog, when one is open.
    no_ = button(QStringLiteral("no_label"), AppColors::materialRed(), [] {
        // The feedback's closeDialog is only the fallback for a null nav(); with neither at hand
        // the tap does nothing.
        if (Navigation* n = nav()) n->back();
        else if (Feedback* f = feedback()) f->closeDialog();
    });
    yes_ = button(QStringLiteral("yes_label"), AppColors::materialGreen(), std::move(onYesClick));
    // Equal stretches: a row 400 wide keeps 300 between its margins, 100 for each button and the
    // gap, as far as the buttons' size limits allow.
    row->addWidget(no_, 1);
    row->addStretch(1);
    row->addWidget(yes_, 1);
    column->addLayout(row);
    column->addStretch();
}

/*
 * Stacks a title over a description, held in the middle by equal stretches above and below. The
 * size is worked out once, in the constructor, and serves as maximum, starting size and size hint,
 * so it does not follow later window changes.
 */
#include "common/screens/empty_screen.h"

#include "common/components/texts.h"
#include "platform/translator.h"

#include <QVBoxLayout>

EmptyScreen::EmptyScreen() : EmptyScreen(Params{}) {}

EmptyScreen::EmptyScreen(const Params& p, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EmptyScreen"));
    size_ = QSize(ViewMetrics::windowWidth(), p.height.value_or(ViewMetrics::windowHeight()));
    // Caps the Expanding policy below, so a larger parent layout cannot stretch the screen past
    // size_.
    setMaximumSize(size_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    resize(size_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    // Only an unset title falls back to the translated text; an empty string is kept.
    title_ = new TitleText({.text = p.title.value_or(trKey(QStringLiteral("no_data_found_label"))),
                            .padding = 0,
                            .textAlign = TextAlign::Center,
                            .color = {},
                            .fontSize = 20},
                           this);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addSpacing(15);
    description_ = new BodyText({.text = p.description, .textAlign = TextAlign::Center, .color = {}, .maxLine = 1, .fontSize = {}}, this);
    column->addWidget(description_, 0, Qt::AlignHCenter);
    column->addStretch();
}

/*
 * Builds a page with an icon, a message and a tappable box that runs the caller's callback,
 * centred vertically by a stretch at each end. The background follows the theme through a signal
 * connection, and the message through a style function that is handed the theme. The texts are
 * looked up once, during construction.
 */
#include "common/screens/no_internet_screen.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/texts.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QVBoxLayout>

NoInternetScreen::NoInternetScreen(std::function<void()> onTryAgain, std::optional<QString> message, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("NoInternetScreen"));
    // A page of its own, on the theme's page surface.
    setAutoFillBackground(true);
    // Copies the current palette and replaces only the Window role, the one the automatic
    // background fill uses by default.
    auto repaint = [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, AppTheme::instance().current().scaffoldBackground);
        setPalette(pal);
    };
    // The signal reports later changes only, so the first colour is set by a direct call.
    repaint();
    // Passing this as the context ends the connection with the widget, so the captured pointer is
    // not used after destruction.
    connect(&AppTheme::instance(), &AppTheme::changed, this, repaint);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(new IconView(AppIcons::kNoInternet, 100, AppColors::mainBlue(), this), 0, Qt::AlignHCenter);
    message_ = new TextView(message.value_or(trKey(QStringLiteral("check_your_internet_connection_label"))), this);
    message_->setStyleSource([](const ThemeData& t) { return t.bodyMedium; });
    message_->setAlignment(Qt::AlignCenter);
    column->addWidget(message_, 0, Qt::AlignHCenter);
    column->addSpacing(50);

    retry_ = new BoxView(this);
    retry_->setObjectName(QStringLiteral("tryAgain"));
    retry_->setBoxSize(150, 45);
    retry_->setFill(AppColors::mainBlue());
    retry_->setRadius(10);
    retry_->setShadows({});
    auto* label = new BodyText({.text = trKey(QStringLiteral("try_again")), .textAlign = TextAlign::Center,
                                .color = AppColors::white(), .maxLine = 1, .fontSize = {}},
                               retry_->body());
    retry_->bodyLayout()->addWidget(label, 1, Qt::AlignCenter);
    // Checked before the move below, which leaves the parameter in an unspecified state. An empty
    // callback only logs a warning; the box is still shown.
    if (!onTryAgain) qWarning("NoInternetScreen: no retry was given; the button has nothing to repeat");
    retry_->setOnTap(std::move(onTryAgain));
    column->addWidget(retry_, 0, Qt::AlignHCenter);
    column->addStretch();
}

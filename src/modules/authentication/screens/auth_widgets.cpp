/*
 * Builds the small pieces the sign-in screens share: a tappable text, the logo with its caption,
 * and the header made of a back button and that logo. The two header functions return widgets
 * without a parent, so the caller has to put them in a layout, which then owns them. The caption
 * listens to the language controller, while the other parts are set once when built.
 */
#include "modules/authentication/screens/auth_widgets.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/texts.h"
#include "common/controllers/language_controller.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

void startDetached(QCoro::Task<> task) { runDetached(std::move(task), QStringLiteral("A screen task")); }

// The icon and the text sit in a row of their own, which becomes the body of the box, so a tap on
// either belongs to the one callback. An empty icon name leaves the text alone in the row.
LinkText::LinkText(const QString& text, const QString& icon, std::function<void()> onTap, QWidget* parent)
    : BoxView(parent) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!icon.isEmpty()) layout->addWidget(new IconView(icon, 18, AppColors::mainBlue()));
    auto* label = new BodyText({.text = text, .padding = 0, .textAlign = TextAlign::Start,
                                .color = AppColors::mainBlue(), .maxLine = 1, .fontSize = 13});
    label_ = label;
    layout->addWidget(label);
    bodyLayout()->addWidget(row);
    setPadding(Spacing::all(4));
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(onTap));
}

QWidget* brandHeader(const QSize& logoBox, int captionSize) {
    auto* brand = new QWidget();
    brand->setObjectName(QStringLiteral("brandHeader"));
    auto* column = new QVBoxLayout(brand);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* logo = new QLabel();
    logo->setObjectName(QStringLiteral("brandLogo"));
    logo->setPixmap(AppIcons::asset(AppIcons::kLogoBlueAsset, logoBox));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    auto* caption = new BodyText({.text = trKey(QStringLiteral("pos_label")), .padding = 0,
                                  .textAlign = TextAlign::Center, .color = AppColors::mainBlue(), .maxLine = 1,
                                  .fontSize = captionSize});
    caption->setObjectName(QStringLiteral("brandCaption"));
    column->addWidget(caption);
    // The caption is the one text of the header: it follows a switch of language.
    auto& registry = Registry::instance();
    // Without a registered controller the caption stays in the language it was built with.
    if (registry.isRegistered<LanguageController>()) {
        // The guard turns null when the caption is destroyed, so an update that comes late touches
        // nothing.
        QPointer<BodyText> guard(caption);
        onUpdate(registry.find<LanguageController>(), {QStringLiteral("language")}, caption, [guard] {
            if (guard) guard->setText(trKey(QStringLiteral("pos_label")));
        });
    }
    return brand;
}

QWidget* resetScreenHeader() {
    auto* header = new QWidget();
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* back = new BoxView();
    back->setObjectName(QStringLiteral("backButton"));
    // The arrow points to the start of the reading direction: right in Arabic.
    back->bodyLayout()->addWidget(new IconView(AppIcons::kArrowBack, 24, AppColors::slate()));
    // The 24 pixel icon with 6 on each side makes 36, the spacing added at the far end; change
    // these together.
    back->setPadding(Spacing::all(6));
    back->setCursor(Qt::PointingHandCursor);
    back->setOnTap([] {
        // With no navigation at hand a tap does nothing.
        if (Navigation* n = nav()) n->back();
    });
    layout->addWidget(back, 0, Qt::AlignTop);
    layout->addStretch();
    layout->addWidget(brandHeader(QSize(140, 50), 12));
    layout->addStretch();
    // As wide as the back button, so the brand stands in the middle.
    layout->addSpacing(36);
    return header;
}

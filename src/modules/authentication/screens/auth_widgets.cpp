#include "modules/authentication/screens/auth_widgets.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/texts.h"
#include "platform/navigation.h"
#include "platform/translator.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QCoro::Task<> guardedTask(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qWarning("A screen task failed: %s", e.what());
    } catch (...) {
        qWarning("A screen task failed");
    }
}
} // namespace

void startDetached(QCoro::Task<> task) {
    auto running = guardedTask(std::move(task));
    Q_UNUSED(running);
}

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

QWidget* resetScreenHeader() {
    auto* header = new QWidget();
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* back = new BoxView();
    back->setObjectName(QStringLiteral("backButton"));
    back->bodyLayout()->addWidget(new IconView(QStringLiteral("arrow_back"), 24, AppColors::slate()));
    back->setPadding(Spacing::all(6));
    back->setCursor(Qt::PointingHandCursor);
    back->setOnTap([] {
        if (Navigation* n = nav()) n->back();
    });
    layout->addWidget(back, 0, Qt::AlignTop);
    layout->addStretch();
    auto* brand = new QWidget();
    auto* bl = new QVBoxLayout(brand);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    auto* logo = new QLabel();
    logo->setPixmap(AppIcons::asset(AppIcons::kLogoBlueAsset, QSize(140, 50)));
    bl->addWidget(logo);
    bl->addWidget(new BodyText({.text = trKey(QStringLiteral("pos_label")), .padding = 0, .textAlign = TextAlign::End,
                                .color = AppColors::mainBlue(), .maxLine = 1, .fontSize = 12}));
    layout->addWidget(brand);
    layout->addStretch();
    layout->addSpacing(36);
    return header;
}

/*
 * Builds and opens the settings dialog of the customer display: language choice, picture slider,
 * size hint and a back button. The entry function gives the controller its dialog callbacks, then
 * puts each of the first three rows in a RebuildRegion with its own controller tag, whose builder
 * reads the controller's state whenever it runs. What the user does goes from the widgets back to
 * the controller, and its picture work is started as detached tasks. Reading the stored pictures
 * is started last, after the call that opens the dialog.
 */
#include "modules/customerscreen/screen/sub_screens/customer_settings.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_drop_down_tile.h"
#include "common/components/image_picker_alert.h"
#include "common/components/image_slider.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/models/language_model.h"
#include "modules/customerscreen/controllers/customer_screen_controller.h"
#include "modules/home/screens/sub_screens/home_settings_alert.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The label of a language entry of LanguageModel, by its code.
QString customerLanguageEntry(const QString& code) {
    for (const auto& [entryCode, label] : LanguageModel::fetchLanguages())
        if (entryCode == code) return label;
    // Reached only when no entry carries the code; the language row would then offer an empty
    // option.
    return QString();
}

QWidget* customerLanguageRow(CustomerScreenController* controller) {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("customerLanguageRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto* label = new BodyText({.text = trKey(QStringLiteral("change_language_label")), .color = AppColors::white(),
                                .maxLine = 1, .fontSize = 16},
                               row);
    label->setObjectName(QStringLiteral("customerLanguageLabel"));
    layout->addWidget(label);
    // The Arabic entry in the interface's language, the English one as it is.
    const QStringList options = {trKey(customerLanguageEntry(QStringLiteral("ar"))),
                                 customerLanguageEntry(QStringLiteral("en"))};
    // The pointer turns null when the controller is destroyed, so a choice made after that does
    // nothing.
    QPointer<CustomerScreenController> owner(controller);
    // The current value goes through trKey just as the Arabic option does, so the two texts are
    // equal when displayLanguage holds that entry's label.
    auto* choice = new DropDownTile(trKey(controller->displayLanguage), options,
                                    [owner](const QString& option) {
                                        if (owner) owner->chooseDisplayLanguage(option);
                                    },
                                    row);
    choice->setObjectName(QStringLiteral("customerLanguageChoice"));
    choice->setFixedWidth(160);
    layout->addWidget(choice);
    // Takes the leftover width, so the label and the choice stay together at the leading edge.
    layout->addStretch();
    return row;
}

QWidget* customerPictures(CustomerScreenController* controller) {
    // Read at each build, so a rebuilt slider is sized for the window as it is then.
    const int screenWidth = ViewMetrics::windowWidth();
    QPointer<CustomerScreenController> owner(controller);
    // A window 1280 wide gives pictures 768 wide and 576 - 235 = 341 high. At 640 the height would
    // be 288 - 235 = 53, so the floor of 60 applies.
    return new ImageSlider({.images = controller->carosalImages,
                            .height = std::max(60, int(screenWidth * 0.45) - 235),
                            .width = int(screenWidth * 0.6),
                            .radius = 8,
                            .isLoading = controller->isLoading,
                            .onDelete =
                                [owner](int index) {
                                    // The position refers to the list the slider was built with,
                                    // so the row has to be rebuilt when carosalImages changes. The
                                    // deletion is not waited for here.
                                    if (owner)
                                        runDetached(owner->updateCarosalImage(index),
                                                    QStringLiteral("Deleting a customer display picture"));
                                },
                            .onAdd =
                                [owner] {
                                    if (owner)
                                        runDetached(owner->addCarosalImage(),
                                                    QStringLiteral("Adding customer display pictures"));
                                }});
}

QWidget* customerSizeHint(CustomerScreenController* controller) {
    // The size is written into the text at build time; a later change of imageWidth or imageHeight
    // shows only after a rebuild.
    auto* hint = new BodyText({.text = trKey(QStringLiteral("customer_image_size_hint"))
                                           .arg(controller->imageWidth, controller->imageHeight),
                               .color = AppColors::white(),
                               .maxLine = 1,
                               .fontSize = 14});
    hint->setObjectName(QStringLiteral("customerSizeHint"));
    return hint;
}

// The screens' side of the controller: its confirmation and settings dialogs.
void attachCustomerSettingsViews(CustomerScreenController* controller) {
    // The controller passes the pictures first while the dialog takes the action first, hence the
    // swapped arguments.
    controller->openConfirmation = [](const QList<PickedImages>& pictures, std::function<void()> onAdd) {
        imageListAlertWidget(std::move(onAdd), pictures);
    };
    controller->openSettings = [] { customerSetings(); };
}

} // namespace

void customerSetings() {
    settings_dialogs::ensureIcons();
    CustomerScreenController* controller = customerScreenController();
    // Tested before the controller is touched: without a controller or a current WidgetFeedback no
    // dialog is opened and no callback is set.
    if (!controller || !WidgetFeedback::current()) return;
    // Runs on every opening; assigning replaces the earlier callbacks, so they do not pile up.
    attachCustomerSettingsViews(controller);
    // Comes before the rows are made, because the size hint reads the image size as it is built.
    controller->refreshImageSize();

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("CustomerSettings"));
    auto* column = new QVBoxLayout(content);
    // The dialog's box is its height less 100 and the pictures take all but
    // 235 of it: the rows around them keep to the rest, so the Add button
    // under the pictures is never cut.
    column->setContentsMargins(20, 4, 20, 4);
    column->setSpacing(6);
    // The builder holds the bare pointer, so the controller must still exist whenever a region
    // rebuilds; only the callbacks inside the rows check for it.
    column->addWidget(new RebuildRegion(controller, {CustomerScreenController::kLanguageTag},
                                        [controller] { return customerLanguageRow(controller); }));
    column->addWidget(new RebuildRegion(controller, {CustomerScreenController::kImageTag},
                                        [controller] { return customerPictures(controller); }),
                      0, Qt::AlignHCenter);
    column->addWidget(new RebuildRegion(controller, {CustomerScreenController::kSizeTag},
                                        [controller] { return customerSizeHint(controller); }));
    auto* back = new SecondaryColoredButton({.text = trKey(QStringLiteral("back_label")),
                                             .padding = Spacing::h(24),
                                             .color = AppColors::secondaryOrange(),
                                             .onClick =
                                                 [] {
                                                     // The close comes first: closeDialog() names no
                                                     // dialog, so after homeSettingsAlert() it could hit
                                                     // the one just opened. Without a feedback object the
                                                     // home settings are still opened.
                                                     if (Feedback* f = feedback()) f->closeDialog();
                                                     homeSettingsAlert();
                                                 }},
                                            content);
    back->setObjectName(QStringLiteral("customerBackButton"));
    column->addWidget(back, 0, Qt::AlignLeading);
    // Spare height gathers below the back button instead of spreading the rows apart.
    column->addStretch();

    // Both sides of the dialog follow the window's width: at 1280 it is 832 wide and 576 high. Its
    // box is then 476, of which the pictures take 341, leaving 135 for the other rows, the spacing
    // and the margins.
    const int screenWidth = ViewMetrics::windowWidth();
    WidgetFeedback::GradientAlert options;
    options.isIcon = true;
    options.leadingIcon = new IconView(QStringLiteral("customer_screen"), 40, AppColors::white());
    options.width = int(screenWidth * 0.65);
    topGradientAlert(content, trKey(QStringLiteral("customer_screen_label")), int(screenWidth * 0.45), options);
    // The store is the master copy: the list shown is the one stored.
    runDetached(controller->carosalImageFromLocal(), QStringLiteral("Reading the customer display pictures"));
}

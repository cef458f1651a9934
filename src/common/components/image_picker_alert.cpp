/*
 * Builds the confirmation dialog for picked pictures from the window size at the moment of the
 * call. Each picture becomes a numbered column in a strip, the strip scrolls sideways inside a
 * card, and the button row stands below it. The finished content goes to alert(), whose page is
 * the answer. Sizes are computed once, so a later change of the window size is not followed here.
 */
#include "common/components/image_picker_alert.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/image_slider.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kPickedPictureWidth = 240;

// One column of the strip: the number counts from 1 while index counts from 0. The stretch at the
// end takes spare height, so number and picture stay together at the top.
QWidget* pickedPicture(const PickedImages& picture, int index, int height, QWidget* parent) {
    auto* item = new QWidget(parent);
    item->setObjectName(QStringLiteral("pickedPicture"));
    item->setFixedWidth(kPickedPictureWidth);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* number = new BodyText({.text = QString::number(index + 1), .textAlign = TextAlign::Center, .maxLine = 1,
                                 .fontSize = 14},
                                item);
    number->setObjectName(QStringLiteral("pickedNumber"));
    column->addWidget(number);
    auto* view = new PictureFileView(picture.imageUrl.value_or(QString()), item);
    view->setObjectName(QStringLiteral("pickedView"));
    // A low window can make the height negative: with a window 100 high, the caller's 10 less 24
    // gives -14, which is raised to 1.
    view->setFixedSize(kPickedPictureWidth, std::max(1, height));
    column->addWidget(view);
    column->addStretch();
    return item;
}

} // namespace

QWidget* imageListAlertWidget(std::function<void()> onAdd, const QList<PickedImages>& pictures) {
    const int screenWidth = ViewMetrics::windowWidth();
    const int screenHeight = ViewMetrics::windowHeight();
    const int cardHeight = int(screenHeight * 0.4);

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("ImageListAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Made without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* strip = new QWidget();
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 6, 10, 0);
    row->setSpacing(10);
    // In a window 1000 high the card is 400, this is 370 and each picture gets 346. The 54 left
    // over has to hold the strip's top margin, the number line and its spacing, and the scroll bar
    // when one shows; as vertical scrolling has no bar, content that outgrows the card would be
    // cut off.
    const int pictureHeight = int(screenHeight * 0.4 - 30);
    for (int i = 0; i < pictures.size(); ++i) row->addWidget(pickedPicture(pictures.at(i), i, pictureHeight - 24, strip));
    row->addStretch();
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("pickedList"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The strip is stretched to the viewport when it is narrower, and its last stretch then keeps
    // the few pictures at the start. When the pictures need more width, the strip keeps its
    // minimum and the area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(strip);
    auto* card = new CardView({.height = cardHeight,
                               .radius = 20,
                               .width = int(screenWidth * 0.8),
                               .child = scroll,
                               .color = AppColors::white()},
                              content);
    card->setObjectName(QStringLiteral("pickedCard"));
    column->addWidget(card, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    buttons->addStretch();
    auto* add = new SecondaryColoredButton({.text = trKey(QStringLiteral("add_label")),
                                            .padding = Spacing::h(24),
                                            .color = AppColors::confirmGreen(),
                                            .onClick = std::move(onAdd)},
                                           content);
    add->setObjectName(QStringLiteral("confirmAddButton"));
    auto* cancel = new SecondaryColoredButton({.text = trKey(QStringLiteral("cancel_label")),
                                               .padding = Spacing::h(24),
                                               .color = AppColors::dangerRed(),
                                               .onClick =
                                                   [] {
                                                       // feedback() can answer null; the tap then does
                                                       // nothing.
                                                       if (Feedback* f = feedback()) f->closeDialog();
                                                   }},
                                              content);
    cancel->setObjectName(QStringLiteral("confirmCancelButton"));
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();

    // The frame is transparent, so the card and the buttons seem to float. It is larger than the
    // card by 70 in height, for the button row, and by 10 in width: a window of 1000 by 1000 gives
    // a card of 800 by 400 in a frame of 810 by 470. Changing the card's share of the window means
    // changing it here too.
    AlertFrame frame;
    frame.tapOutsideCloses = false;
    frame.color = QColor(Qt::transparent);
    frame.height = int(screenHeight * 0.4 + 70);
    frame.width = int(screenWidth * 0.8) + 10;
    frame.radius = 20;
    return alert(content, frame);
}

/*
 * Shows picture files, singly and as a scrolling list with delete and add actions. ImageSlider
 * builds its whole content once, in the constructor, as either a waiting indicator or the list;
 * nothing here updates it afterwards, so a changed list or loading state takes a new slider. The
 * pictures themselves are decoded late: PictureFileView keeps only the path until its first paint,
 * then holds the decoded image for the size it was painted at.
 */
#include "common/components/image_slider.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_loading.h"
#include "common/components/texts.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The list's space around each picture, and the close card's distance from
// the picture's top and right edges.
constexpr int kSliderItemSpace = 8;
constexpr int kSliderCloseInset = 10;
constexpr int kSliderCloseSize = 28;
// The list is the card less this much high; the Add button takes the rest.
constexpr int kSliderButtonBand = 50;

// The close icon in its small light card; a tap runs the action.
class SliderCloseCard : public BoxView {
public:
    SliderCloseCard(std::function<void()> onTap, QWidget* parent) : BoxView(parent) {
        setFill(AppColors::lightPanel());
        setRadius(6);
        setBoxSize(kSliderCloseSize, kSliderCloseSize);
        bodyLayout()->addWidget(new IconView(AppIcons::kCloseRounded, 20, AppColors::dangerRed(), body()), 0,
                                Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
        setOnTap(std::move(onTap));
    }
};

// One picture of the list: its number over the picture, the close card laid
// over the picture's top right corner.
QWidget* sliderItem(const PickedImages& picture, int index, int width, int height,
                    const std::function<void(int)>& onDelete, QWidget* parent) {
    // The fixed size gives the strip its total width: three pictures in a card 600 wide make a
    // strip of 1800.
    auto* item = new QWidget(parent);
    item->setObjectName(QStringLiteral("sliderPicture"));
    item->setFixedSize(width, height);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(kSliderItemSpace, kSliderItemSpace, kSliderItemSpace, kSliderItemSpace);
    column->setSpacing(4);
    auto* number = new BodyText({.text = QString::number(index + 1), .textAlign = TextAlign::Center, .maxLine = 1,
                                 .fontSize = 14},
                                item);
    number->setObjectName(QStringLiteral("pictureNumber"));
    column->addWidget(number);
    auto* view = new PictureFileView(picture.imageUrl.value_or(QString()), item);
    view->setObjectName(QStringLiteral("pictureView"));
    column->addWidget(view, 1);
    // The card is a child of the picture view, so it lies over the picture. The action and the
    // index are captured by value and outlive the Params; the index is the position at the time of
    // building.
    auto* close = new SliderCloseCard(
        [onDelete, index] {
            // Calling an empty std::function throws, so a list without a delete action ignores the
            // tap.
            if (onDelete) onDelete(index);
        },
        view);
    close->setObjectName(QStringLiteral("pictureDelete"));
    // No layout manages the card inside the view, so its size is set here; its width is needed
    // when Follow places it.
    close->resize(kSliderCloseSize, kSliderCloseSize);
    // Kept at the picture's top right corner, whatever the picture's size.
    struct Follow : QObject {
        QWidget* close;
        // Owned by the card it moves: the filter is deleted with it, and Qt drops a deleted filter
        // from the watched view.
        explicit Follow(QWidget* c) : QObject(c), close(c) {}
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                auto* host = static_cast<QWidget*>(watched);
                // In a view 584 wide the card's left edge lands at 584 - 10 - 28 = 546.
                close->move(host->width() - kSliderCloseInset - close->width(), kSliderCloseInset);
                close->raise();
            }
            // False lets the view handle its own resize as well.
            return false;
        }
    };
    view->installEventFilter(new Follow(close));
    return item;
}

QWidget* sliderContent(const ImageSlider::Params& p, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // While loading, the images and both actions are left unused: there is no list and no Add
    // button.
    if (p.isLoading) {
        auto* loading = new LodingScreen(10, content);
        loading->setObjectName(QStringLiteral("sliderLoading"));
        column->addWidget(loading, 1);
        return content;
    }
    // A card 300 high gives a list of 250 and pictures of 236. Cards lower than the button band
    // give 0 instead of a negative height.
    const int listHeight = std::max(0, p.height - kSliderButtonBand);
    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("sliderList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(listHeight);
    // The strip keeps its own width and scrolls, instead of being fitted to the viewport.
    scroll->setWidgetResizable(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* strip = new QWidget();
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each picture is as wide as the card; its height leaves room for the
    // horizontal scroll bar.
    const int itemHeight = std::max(0, listHeight - 14);
    for (int i = 0; i < p.images.size(); ++i) row->addWidget(sliderItem(p.images.at(i), i, p.width, itemHeight, p.onDelete, strip));
    // Has to come after the pictures are added: the scroll area does not resize the strip, so it
    // must already have its full size.
    strip->adjustSize();
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll);
    column->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(8, 0, 8, 6);
    buttons->addStretch();
    auto* add = new SecondaryColoredButton({.height = 36,
                                            .text = trKey(QStringLiteral("add_label")),
                                            .padding = Spacing::h(20),
                                            .color = AppColors::confirmGreen(),
                                            .onClick = p.onAdd},
                                           content);
    add->setObjectName(QStringLiteral("sliderAddButton"));
    buttons->addWidget(add);
    column->addLayout(buttons);
    return content;
}

} // namespace

PictureFileView::PictureFileView(const QString& path, QWidget* parent) : QWidget(parent), path_(path) {
    // A tiny minimum lets layouts shrink the view freely, whatever the size of the picture.
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// After a load the answer comes from its result. Before the first paint the file is only probed,
// not decoded, so a damaged file may answer true here and false once it has been painted.
bool PictureFileView::hasPicture() const {
    if (!image_.isNull()) return true;
    if (failed_) return false;
    return QImageReader(path_).canRead();
}

void PictureFileView::load(QSize box) {
    // Noted even when reading fails, so a bad file is not opened again at every paint; a new view
    // size tries once more.
    loadedFor_ = box;
    image_ = QImage();
    failed_ = false;
    QImageReader reader(path_);
    reader.setAutoTransform(true);
    // Usually known without decoding the pixels. A photograph of 4000 by 3000 for a view of 200 by
    // 100 is decoded at 133 by 100. When the format cannot tell its size, the picture is decoded
    // whole.
    const QSize full = reader.size();
    // Large photographs are decoded at the size they are shown.
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    if (!reader.read(&image_)) {
        // Cleared so that a null image alone tells paintEvent() to draw the empty frame.
        image_ = QImage();
        failed_ = true;
    }
}

void PictureFileView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QSize box = size();
    if (box.isEmpty()) return;
    // Decoding happens once per view size: repaints reuse the image, a resize reads the file
    // again.
    if (loadedFor_ != box) load(box);
    if (image_.isNull()) {
        // A file that has gone missing: an empty frame where it stood.
        p.setPen(QPen(AppColors::muted(), 1, Qt::DashLine));
        // drawRect() draws its right and bottom lines one pixel beyond the rectangle, so it is
        // made smaller to keep them in view.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // Small pictures are enlarged too: 50 by 50 in a view of 200 by 100 is drawn at 100 by 100,
    // starting at x 50.
    const QSize shown = image_.size().scaled(box, Qt::KeepAspectRatio);
    const QRect target(QPoint((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2), shown);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image_);
}

// The base gets no child at first, because the content needs body() as its parent and that exists
// only once the base is built.
ImageSlider::ImageSlider(const Params& params, QWidget* parent)
    : CardView({.height = params.height, .radius = params.radius, .width = params.width, .child = nullptr}, parent) {
    setObjectName(QStringLiteral("ImageSlider"));
    bodyLayout()->addWidget(sliderContent(params, body()), 1);
}

/*
 * Shows the first camera's picture in a small dialog, under a shaded overlay with a clear square.
 * One function builds the dialog for its three public openers, which differ in the notice, the
 * shade, the back callback and whether a tap outside closes it. Frames arrive from the video sink,
 * are kept as the latest image and painted with the overlay on top. The camera starts as soon as
 * the view is built and runs until stop(), called by the back button and again by the view's
 * destructor.
 */
#include "modules/sales/mobile_screens/qr_alert_view.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QCamera>
#include <QGridLayout>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

// With no camera the constructor ends early, leaving camera_, session_ and sink_ null, and the
// view has a layout holding the message. With a camera there is no layout, as everything is
// painted.
CameraScannerView::CameraScannerView(QWidget* parent, QColor shade) : QWidget(parent), shade_(shade) {
    setObjectName(QStringLiteral("CameraScannerView"));
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty()) {
        auto* layout = new QVBoxLayout(this);
        auto* none = sales_dialogs::text(trKey(QStringLiteral("no_camera_label")), 14, 500, Qt::white, 2, this);
        none->setObjectName(QStringLiteral("scannerNoCamera"));
        none->setAlignment(Qt::AlignCenter);
        none->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Above the back button, in the clear square.
        layout->addWidget(none, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        return;
    }
    camera_ = new QCamera(cameras.first(), this);
    session_ = new QMediaCaptureSession(this);
    sink_ = new QVideoSink(this);
    session_->setCamera(camera_);
    session_->setVideoSink(sink_);
    // Only the newest frame is kept. update() merely schedules a repaint, so frames that arrive
    // faster than the view paints replace one another instead of queuing up.
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        frame_ = frame.toImage();
        update();
    });
    // Started last, once the session and sink are connected, so the first frames already have a
    // receiver.
    camera_->start();
}

CameraScannerView::~CameraScannerView() {
    stop();
}

bool CameraScannerView::isRunning() const {
    return camera_ && camera_->isActive();
}

// May be called more than once or without a camera: the back button stops it first and the
// destructor calls it again.
void CameraScannerView::stop() {
    if (camera_) camera_->stop();
}

// A negative height counts as 0. The layout exists only in the view without a camera, where the
// margin lifts the message to the middle of the area above the band, in line with the clear
// square.
void CameraScannerView::setReservedBottom(int height) {
    reservedBottom_ = std::max(0, height);
    if (auto* box = layout()) box->setContentsMargins(0, 0, 0, reservedBottom_);
    update();
}

// The smallest limit wins. In a view of 350 by 200 with 60 reserved, 140 remain above the band, so
// the side is min(250, 330, 120) = 120 and the square starts at (115, 10). A view too small for
// the margins gives a side of 0, not a negative one.
QRect CameraScannerView::clearSquare() const {
    const int above = height() - reservedBottom_;
    const int side = std::max(0, std::min({250, width() - 20, above - 20}));
    return QRect((width() - side) / 2, (above - side) / 2, side, side);
}

void CameraScannerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        // Expanding fills the view without distortion and lets the excess hang over the edges. A
        // 640 by 480 frame in a 350 by 200 view becomes 350 by 262, drawn at y = -31.
        const QImage scaled = frame_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    }
    const QRectF square(clearSquare());
    // Subtracting the rounded square from the full rectangle shades the surroundings alone, so the
    // picture inside keeps its brightness.
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath hole;
    hole.addRoundedRect(square, 10, 10);
    p.fillPath(outside.subtracted(hole), shade_);
    QPen pen(Qt::white, 5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // A third of the side at most, so the two marks on one edge never meet: a side of 120 gives
    // 40, a side of 90 gives 30.
    const qreal mark = std::min<qreal>(40, square.width() / 3.0);
    const QPointF corners[4] = {square.topLeft(), square.topRight(), square.bottomRight(), square.bottomLeft()};
    // Same order as corners: each pair holds the two directions that run from that corner along
    // the square's edges.
    const QPointF dirs[4][2] = {{{1, 0}, {0, 1}}, {{-1, 0}, {0, 1}}, {{-1, 0}, {0, -1}}, {{1, 0}, {0, -1}}};
    for (int i = 0; i < 4; ++i) {
        p.drawLine(corners[i], corners[i] + dirs[i][0] * mark);
        p.drawLine(corners[i], corners[i] + dirs[i][1] * mark);
    }
}

namespace {

struct ScannerDialogKind {
    bool withNotice = false;
    bool tapOutsideCloses = false;
    QColor shade = QColor(0, 0, 0, 128);
};

// Builds the content first, then hands it to alert() and returns the resulting page. onBack may be
// empty, and only the back button runs it, not a tap outside.
QWidget* openScanner(const ScannerDialogKind& kind, std::function<void()> onBack) {
    const bool withNotice = kind.withNotice;
    SalesController* sales = registered<SalesController>();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("QrAlertView"));
    // The camera fills the card; the back button has a band of its own at
    // the bottom, below the clear square and its corner marks.
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* view = new CameraScannerView(content, kind.shade);
    // The view spans both rows, so the picture also lies behind the back button. Row 0 takes the
    // spare height and row 1 keeps the button's band.
    grid->addWidget(view, 0, 0, 2, 1);
    grid->setRowStretch(0, 1);
    if (withNotice) {
        QPointer<SalesController> guard(sales);
        // The text is read again at each rebuild, so a notice set later appears once "name" is
        // signalled. It is empty if the controller has gone.
        auto* notice = new RebuildRegion(sales, {QStringLiteral("name")}, [guard]() -> QWidget* {
            const QString text = !guard ? QString()
                                 : sales_dialogs::englishLayout() ? guard->qrNoticeEn.value_or(QString())
                                                                  : guard->qrNoticeAr.value_or(QString());
            auto* label = sales_dialogs::text(text, 14, 500, Qt::white, 2, nullptr);
            label->setObjectName(QStringLiteral("scannerNotice"));
            label->setAlignment(Qt::AlignCenter);
            return label;
        });
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        grid->addWidget(notice, 0, 0, Qt::AlignCenter);
    }
    // The button's callback is made before alert() returns the page, so both share this holder,
    // which is filled at the end. The inner QPointer turns null if the page is destroyed.
    auto page = std::make_shared<QPointer<QWidget>>();
    QPointer<CameraScannerView> camera(view);
    auto* back = new SecondaryButton({.height = 40,
                                      .text = trKey(QStringLiteral("back_label")),
                                      .padding = Spacing::h(20),
                                      .margin = {0, 0, 0, 10},
                                      .color = AppColors::argb(0xFFED8710),
                                      .textColor = Qt::white,
                                      .onClick =
                                          [page, camera, onBack] {
                                              // The caller's callback runs first, while the dialog
                                              // is still open; then the camera is released and the
                                              // page closed.
                                              if (onBack) onBack();
                                              if (camera) camera->stop();
                                              sales_dialogs::closePage(*page);
                                          }},
                                     content);
    back->setObjectName(QStringLiteral("scannerBack"));
    grid->addWidget(back, 1, 0, Qt::AlignBottom | Qt::AlignHCenter);
    // The button (40), the room under it (10) and a gap above it (10).
    constexpr int kBackBand = 60;
    // The grid row and the view's reserved band must use the same height, or the button would
    // overlap the square's corner marks.
    grid->setRowMinimumHeight(1, kBackBand);
    view->setReservedBottom(kBackBand);
    *page = alert(content, {.alignment = Qt::AlignTop | Qt::AlignRight,
                            .tapOutsideCloses = kind.tapOutsideCloses,
                            .color = QColor(Qt::black),
                            .height = 200,
                            .margin = {10, 10, 10, 10},
                            .radius = 10,
                            .width = 350});
    return *page;
}

} // namespace

// The notices are emptied before the dialog is built, so a message left from an earlier scan does
// not show when it opens.
QWidget* qrAlertView(std::function<void()> onBack) {
    if (SalesController* sales = registered<SalesController>()) {
        sales->qrNoticeEn = QString();
        sales->qrNoticeAr = QString();
    }
    return openScanner({.withNotice = true}, std::move(onBack));
}

// Uses the defaults of ScannerDialogKind: no notice, the lighter shade, and closing by the back
// button rather than a tap outside.
QWidget* storeScannerDialog() {
    return openScanner({}, {});
}

QWidget* framedScannerDialog() {
    return openScanner({.tapOutsideCloses = true, .shade = AppColors::argb(0xB0000000)}, {});
}

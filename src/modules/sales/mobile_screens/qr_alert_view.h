#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The camera scanner's view: the picture of the PC's first camera under the
// scanner overlay: white corner marks around a clear square of 250 by 250,
// the rest shaded. Without a camera the view is dark and says so
// ("no_camera_label"). No scanned code is acted on.
class CameraScannerView : public QWidget {
    Q_OBJECT
public:
    explicit CameraScannerView(QWidget* parent = nullptr, QColor shade = QColor(0, 0, 0, 128));
    ~CameraScannerView() override;
    bool hasCamera() const { return camera_ != nullptr; }
    bool isRunning() const;
    // Releases the camera.
    void stop();
    // Keeps a band of that height at the bottom clear of the overlay's
    // square: a control laid over it there never covers the corner marks.
    void setReservedBottom(int height);
    // The clear square, in the view's coordinates: at most 250, centred in
    // the view above its reserved band, 10 clear of every edge.
    QRect clearSquare() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QImage frame_;
    QColor shade_;
    int reservedBottom_ = 0;
};

// Opens the camera scanner dialog (350 by 200 at the top right; a tap
// outside does not close it): the scanner view, the notice of the sales
// controller (qrNoticeEn or qrNoticeAr, emptied first; rebuilt on "name") and
// "back_label", which runs onBack, releases the camera and closes the dialog.
QWidget* qrAlertView(std::function<void()> onBack);
// The same dialog as the retail scan button opens it: no notice.
QWidget* storeScannerDialog();
// The scanner dialog of the payment screen's coupon field and of the return
// screen's invoice field: 350 by 200 at the top right, closed by a tap
// outside it or by "back_label"; the cut-out's surroundings shaded
// 0xB0000000. The screen takes no value from it.
QWidget* framedScannerDialog();

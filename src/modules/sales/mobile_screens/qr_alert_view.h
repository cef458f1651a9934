#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The camera scanner's view: the picture of the PC's first camera (a dark
// area when it has none) under the scanner overlay: white corner marks
// around a clear square of 250 by 250, the rest darkened. No scanned code is
// acted on.
class CameraScannerView : public QWidget {
    Q_OBJECT
public:
    explicit CameraScannerView(QWidget* parent = nullptr);
    ~CameraScannerView() override;
    bool hasCamera() const { return camera_ != nullptr; }
    bool isRunning() const;
    // Releases the camera.
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QImage frame_;
};

// Opens the camera scanner dialog (350 by 200 at the top right; a tap
// outside does not close it): the scanner view, the notice of the sales
// controller (qrNoticeEn or qrNoticeAr, emptied first; rebuilt on "name") and
// "back_label", which runs onBack, releases the camera and closes the dialog.
QWidget* qrAlertView(std::function<void()> onBack);
// The same dialog as the retail scan button opens it: no notice.
QWidget* storeScannerDialog();

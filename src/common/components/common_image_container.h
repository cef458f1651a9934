#pragma once

#include "common/components/view_metrics.h"

#include <QImage>
#include <QWidget>

// How a picture fills its frame.
enum class ImageFit { Cover, Fill, Contain };

// A rounded white frame that cuts a picture at its corners.
class PictureFrame : public QWidget {
    Q_OBJECT
public:
    explicit PictureFrame(QWidget* parent = nullptr);
    void setFrame(int width, int height, int radius, const Spacing& margin);
    void setImage(const QImage& image, ImageFit fit);
    QImage image() const { return image_; }
    ImageFit fit() const { return fit_; }
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    ImageFit fit_ = ImageFit::Cover;
    int radius_ = 0;
    Spacing margin_;
};

// A picture from the network through the picture cache. While it loads, and
// when it cannot be loaded, the frame shows the default picture (loaded
// straight from the network); the default picture itself is shown whole.
class ImageContainer : public PictureFrame {
    Q_OBJECT
public:
    struct Params {
        Spacing margin{};
        int height = 100;
        int radius = 8;
        int width = 100;
        QString url{};
        ImageFit fit = ImageFit::Cover;
        // Shown while loading and on failure; empty: the default picture.
        QString placeholderUrl{};
        // When neither the picture nor the placeholder can be loaded, the
        // application's logo rather than an empty white frame (a merchant's
        // logo box).
        bool appLogoWhenNone = false;
    };
    explicit ImageContainer(const Params& params, QWidget* parent = nullptr);
    // The placeholder's address: the installation's default picture.
    static QString defaultPictureUrl();
    // Set once the picture (or the placeholder after a failure) is in place.
    bool isSettled() const { return settled_; }
    bool showsPlaceholder() const { return placeholder_; }
    // Steps of the loading task.
    void showPlaceholder(const QImage& image);
    void showPicture(const QImage& image, ImageFit fit);

signals:
    void settled();

private:
    void start(Params params);
    bool settled_ = false;
    bool placeholder_ = true;
    bool appLogoWhenNone_ = false;
};

// The application's logo, whole, in a white frame with corner radius 25.
class ImageContainerLocal : public PictureFrame {
    Q_OBJECT
public:
    ImageContainerLocal(int height, int width, QWidget* parent = nullptr);
};

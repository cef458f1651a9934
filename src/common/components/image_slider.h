#pragma once

#include "common/components/common_card.h"
#include "common/models/picked_images.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

// A picture read from a file on this PC, drawn whole and centred in the view
// ("contain"). The file is read once, no larger than the view needs; a file
// that is missing or no picture leaves an empty frame.
class PictureFileView : public QWidget {
    Q_OBJECT
public:
    explicit PictureFileView(const QString& path, QWidget* parent = nullptr);
    QString path() const { return path_; }
    // Whether the file could be read as a picture.
    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load(QSize box);

    QString path_;
    QImage image_;
    QSize loadedFor_;
    bool failed_ = false;
};

// The picture list of the customer display settings: a card of the given
// size and corner radius. While loading it shows a small waiting indicator;
// otherwise a horizontal list of the pictures in order, each as wide as the
// card with its number (position plus one) above it and a close icon at its
// top right that deletes it, and below the list, at the end, the Add button.
class ImageSlider : public CardView {
    Q_OBJECT
public:
    struct Params {
        QList<PickedImages> images{};
        int height = 300;
        int width = 600;
        qreal radius = 8;
        bool isLoading = false;
        std::function<void(int index)> onDelete{};
        std::function<void()> onAdd{};
    };
    explicit ImageSlider(const Params& params, QWidget* parent = nullptr);
};

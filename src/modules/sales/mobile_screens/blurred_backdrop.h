#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QPaintEvent;

// A page's backdrop: one colour, blurred at its edges. The blurred picture is
// made once per size and colour and drawn as it is on every repaint: a blur
// effect on the widget made it again for each repaint of anything over it,
// a window-sized blur per frame while a catalogue loads on a phone.
class BlurredBackdrop : public QWidget {
public:
    static constexpr qreal kBlurRadius = 10;

    BlurredBackdrop(QColor colour, QWidget* parent = nullptr);
    // How many times the blurred picture was made.
    int blurRenders() const { return renders_; }
    // The picture a blur effect on a plain widget of this colour and size
    // draws, at the given pixel ratio.
    static QImage blurredPicture(QColor colour, QSize size, qreal pixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QColor pictureColour_;
    int renders_ = 0;
};

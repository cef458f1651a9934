#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QSize>

// An on/off switch: a track in the given colour when on, grey when off, with
// its knob at the reading end when on (mirrored in Arabic). Callers connect to
// clicked or toggled as their rows need.
class OnOffSwitch : public QAbstractButton {
public:
    OnOffSwitch(bool on, QSize size, QColor onColour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor onColour_;
};

#pragma once

#include <QPainterPath>
#include <QRectF>

class QColor;
class QPainter;

// A frame of pathWidth along the edges of a rectangle whose corners are cut
// by concave quarter circles of radius: the band keeps its width around each
// notch (outer arc radius, inner arc radius + pathWidth).
struct WeirdBorder {
    double radius = 15;
    double pathWidth = 3;

    // The band: the rectangle without its corner circles, less the inset
    // rectangle without the wider circles around the same corners.
    QPainterPath outerPath(const QRectF& rect) const;
    // The same band, filled by the even-odd rule.
    QPainterPath innerPath(const QRectF& rect) const;
    // Fills the band in color.
    void paint(QPainter& painter, const QRectF& rect, const QColor& color) const;
};

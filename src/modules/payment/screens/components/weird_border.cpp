/*
 * Builds a notched frame by path subtraction and fills it: paint asks innerPath, which takes
 * outerPath's band and sets its fill rule.
 */
#include "modules/payment/screens/components/weird_border.h"

#include <QColor>
#include <QPainter>

namespace {
// Four circles of radius r centred on the corners of rect.
QPainterPath bevels(const QRectF& rect, double r) {
    QPainterPath path;
    for (const QPointF& c : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
        path.addEllipse(c, r, r);
    return path;
}
} // namespace

QPainterPath WeirdBorder::outerPath(const QRectF& rect) const {
    QPainterPath whole;
    whole.addRect(rect);
    const QPainterPath outer = whole.subtracted(bevels(rect, radius));
    QPainterPath inset;
    inset.addRect(rect.adjusted(pathWidth, pathWidth, -pathWidth, -pathWidth));
    // The circles stay centred on the outer corners, not on those of the inset. With radius 15 and
    // pathWidth 3 the arcs lie 15 and 18 from one centre, which keeps the band 3 wide round the
    // notch.
    const QPainterPath inner = inset.subtracted(bevels(rect, radius + pathWidth));
    return outer.subtracted(inner);
}

QPainterPath WeirdBorder::innerPath(const QRectF& rect) const {
    QPainterPath path = outerPath(rect);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void WeirdBorder::paint(QPainter& painter, const QRectF& rect, const QColor& color) const {
    // Saving and restoring keeps the antialiasing hint from staying on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(innerPath(rect), color);
    painter.restore();
}

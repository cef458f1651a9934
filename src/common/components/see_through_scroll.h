#pragma once

#include <QScrollArea>
#include <QWidget>

// Lets what a scroll area sits on (its card) show through the area and its
// content, which otherwise fill themselves with the page's backdrop: on the
// phone's coloured page that hid the card behind a block of colour. Call it
// once the content is set.
inline void seeThrough(QScrollArea* area) {
    area->viewport()->setAutoFillBackground(false);
    if (QWidget* content = area->widget()) content->setAutoFillBackground(false);
}

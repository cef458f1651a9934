#pragma once

#include "common/screens/placeholder_screen.h"

#include <QSize>

// The cart panel at the right of the desktop sales page. Its content is the
// cart screens' own; here are its height and the controllers it needs.
class SalesRightView : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit SalesRightView(QWidget* parent = nullptr);
    // The window's height less 280 on the mobile layout; on the desktop less
    // 141 in the English layout and less 144 in the Arabic one.
    static int panelHeightFor(QSize window, bool isMobile, bool english);
    int panelHeight() const { return panelHeight_; }

private:
    int panelHeight_;
};

#include "modules/home/controllers/menu_common.h"

#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "modules/terminal/screens/close_terminal_views.h"

#include <algorithm>

namespace menu_common {

void openSignOutConfirmation(double widthFraction) {
    const QSize window = ViewMetrics::windowSize();
    AlertFrame frame;
    frame.height = std::max(160, int(window.height() * 0.2));
    frame.width = int(window.width() * widthFraction);
    // Only its buttons close it: a stray tap beside it must not leave the
    // cashier wondering whether the sign-out was taken.
    frame.tapOutsideCloses = false;
    alert(new CloseTerminalAlert(true), frame);
}

} // namespace menu_common

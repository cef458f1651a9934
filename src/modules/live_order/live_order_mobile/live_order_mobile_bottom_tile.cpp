#include "modules/live_order/live_order_mobile/live_order_mobile_bottom_tile.h"

#include "common/components/bottom_sheet.h"
#include "modules/live_order/screens/live_order_right_card_view.h"

BottomSheet* bottomSheetLiveMobile() {
    BottomSheetOptions options;
    options.topGap = 120;
    options.tapOnSheetCloses = true;
    return showBottomSheet(new LiveOrderRightView(), options);
}

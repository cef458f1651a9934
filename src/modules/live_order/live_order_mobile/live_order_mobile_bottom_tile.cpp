#include "modules/live_order/live_order_mobile/live_order_mobile_bottom_tile.h"

#include "common/components/bottom_sheet.h"
#include "modules/live_order/screens/live_order_right_card_view.h"

#include <QLayout>
#include <QScrollArea>

BottomSheet* bottomSheetLiveMobile() {
    BottomSheetOptions options;
    options.topGap = 120;
    options.tapOnSheetCloses = true;
    auto* card = new LiveOrderRightView();
    BottomSheet* sheet = showBottomSheet(card, options);
    if (!sheet) return nullptr;
    // The card fills the sheet's scrolling box, which is the sheet less the
    // room of its rounded top: as high as the sheet it would scroll by that
    // much, with a scroll bar beside the card.
    sheet->layout()->activate();
    card->fitHeight(sheet->scrollArea()->height());
    return sheet;
}

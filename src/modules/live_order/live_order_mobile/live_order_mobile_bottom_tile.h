#pragma once

class BottomSheet;

// Opens the live order card in a bottom sheet on the narrow layout and
// returns at once. A tap on the sheet that no control of the card takes
// closes it. Answers the sheet, or null when no window shows dialogs.
BottomSheet* bottomSheetLiveMobile();

#pragma once

class SearchAlertTile;
class QWidget;

// Opens the item search dialog of the sales page over the controller's
// search results (fill them first with SalesController::openItemSearch).
// Typing searches the catalogue; a tap adds the entry and closes the dialog.
// Answers the search card, or null when no dialog could be shown.
SearchAlertTile* openItemSearchDialog();

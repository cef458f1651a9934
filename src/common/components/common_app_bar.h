#pragma once

class QWidget;

// The app bar of the mobile main screens: from the reading start the
// switch-user picture (it opens the saved users), the logo above "POS", and
// the menu button at the far end. Its height follows the window: 70 plus
// half a percent of the window's height.
QWidget* appBarMain(QWidget* parent = nullptr);

#pragma once

class QWidget;

// The app bar of the mobile main screens: from the reading start the
// switch-user picture (it opens the saved users), the logo above "POS", and
// the menu button at the far end. Its height follows the window: 70 plus
// half a percent of the window's height.
QWidget* appBarMain(QWidget* parent = nullptr);

// Paints the phone main pages' backdrop (the theme's splash colour, read at
// each paint so it follows a theme switch) behind page's children, without
// handing that colour down: a page's palette would be inherited by every
// scroll area's content and list under it, which fill themselves with it and
// hid their rows and cards behind a block of colour.
void paintSplashBackdrop(QWidget* page);

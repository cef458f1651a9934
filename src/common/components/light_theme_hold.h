#pragma once

class QWidget;

// A page drawn on fixed light backgrounds (the sign-in and password reset
// pages) holds the light theme from now while it is shown, so that a dark
// theme left from the last session cannot draw light texts, hints and
// buttons on its white card. The theme mode applies again once the page is
// hidden or gone.
void holdLightTheme(QWidget* page);

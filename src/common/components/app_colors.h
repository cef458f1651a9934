#pragma once

#include <QColor>

// Colours by role. Screens pass these to the common views; a view fixes only
// the colours of its own look.
namespace AppColors {
inline QColor argb(quint32 value) { return QColor::fromRgba(value); }

// Main action blue: sign-in, new order, add to cart, save, retry, highlighted titles.
inline const QColor mainBlue() { return argb(0xFF0F7BCF); }
// Confirm green: OK, add, continue, apply, accept, make payment.
inline const QColor confirmGreen() { return argb(0xFF01A87C); }
// Cancel and danger red: cancel, reject, clear, remove.
inline const QColor dangerRed() { return argb(0xFFD84040); }
// Secondary orange: reset and back actions, the search button.
inline const QColor secondaryOrange() { return argb(0xFFED8710); }
// Muted grey-blue: hints, input icons, the drop-down arrow, muted texts, dividers of dialogs.
inline const QColor muted() { return argb(0xFF9096B1); }
// The muted grey made darker for texts on the light theme's pale pages, where
// the muted grey is too faint to read (above 4.5:1 on them).
inline const QColor mutedOnLight() { return argb(0xFF5E6483); }
// Slate: the default colour of TextBns.
inline const QColor slate() { return argb(0xFF31424A); }
inline const QColor white() { return argb(0xFFFFFFFF); }
inline const QColor black() { return argb(0xFF000000); }
// Material red and green of the yes-no dialog.
inline const QColor materialRed() { return argb(0xFFF44336); }
inline const QColor materialGreen() { return argb(0xFF4CAF50); }
// The snack bar's panel.
inline const QColor lightPanel() { return argb(0xFFF1F6FB); }
// The blue title bar of the gradient dialog, left to right.
inline const QColor titleBarStart() { return argb(0xFF010E21); }
inline const QColor titleBarEnd() { return argb(0xFF006CFF); }
} // namespace AppColors

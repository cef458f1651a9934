#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>

class QScrollArea;
class QWidget;
class TextView;

// Pieces the settings, printer and password dialogs share: their sizes, their
// title bar, their frame and the closing of one dialog page.
namespace settings_dialogs {

// Makes the dialogs' own glyphs (printer, add, scan, edit, key, screen)
// available to AppIcons.
void ensureIcons();

// The settings, change-password, saved-printers and discovery dialogs: 0.9 of
// the window's width and 0.6 of its height on the mobile layout; on the
// desktop 0.4 of the width by 0.4 of the width over 1500 wide, else 0.6 by
// 0.55 of the width.
QSizeF settingsDialogSize(QSize window, bool mobile);
// The printer detail dialog: 0.9 of the width by 0.65 of the height plus 109
// on the mobile layout; on the desktop 0.65 by 0.5 of the width over 1500
// wide, else 0.6 of the width by 0.98 of the height.
QSizeF printerDetailSize(QSize window, bool mobile);
// The size for the window and layout in force.
QSizeF currentSettingsDialogSize();
QSizeF currentPrinterDetailSize();

// The title bar: the glyph and the title at the start, the close picture at
// the end ("dialogClose"), a divider under it.
QWidget* titleBar(const QString& icon, const QString& title, std::function<void()> onClose, QWidget* parent = nullptr);

// Shows content in the common dialog at size; a tap outside the card does not
// close it, the back action does. Answers the page (null when no window shows
// dialogs).
QPointer<QWidget> openDialog(QWidget* content, QSizeF size);
// The same at the size sizeOf gives for the window and its layout, taken again
// whenever the window changes size: a dialog opened wide and then made narrow
// (or the reverse) gets the size of the layout it then shows.
using DialogSize = QSizeF (*)(QSize window, bool mobile);
QPointer<QWidget> openDialog(QWidget* content, DialogSize sizeOf);
// Closes the dialog page, when it is still open.
void closeDialog(const QPointer<QWidget>& page);

// A frameless, vertically scrolling area around content (its width follows
// the area's).
QScrollArea* verticalScroll(QWidget* content);
// A plain text in a size, weight and colour (an invalid colour: the theme's).
TextView* text(const QString& value, int size, int weight, const QColor& color = QColor(), QWidget* parent = nullptr);
// A heading at the start of the reading direction.
TextView* heading(const QString& value, QWidget* parent = nullptr);
// A one-pixel divider line.
QWidget* divider(QWidget* parent = nullptr);
// A label and a checkbox ("<name>Row", "<name>Name", "<name>Check"); a tap
// on either runs onFlip. The checkbox shows checked, never its own state:
// the caller rebuilds the row from the state onFlip changes.
QWidget* checkRow(const QString& label, bool checked, const QString& name, std::function<void()> onFlip);

} // namespace settings_dialogs

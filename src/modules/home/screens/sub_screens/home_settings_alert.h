#pragma once

#include <QPointer>
#include <QWidget>

// The settings dialog: the tiles Printer and Change Password and, with the
// customer display on and exactly two displays known, Customer Screen. Each
// tile closes the dialog and opens the dialog of its topic. A tap outside the
// card keeps it open. Built anew at each opening; answers the dialog's page
// (null when no window shows dialogs).
QPointer<QWidget> homeSettingsAlert();

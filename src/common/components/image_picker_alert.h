#pragma once

#include "common/models/picked_images.h"

#include <QList>
#include <functional>

class QWidget;

// The confirmation dialog of freshly picked pictures: a white card with the
// pictures side by side, each numbered, and below it Add (runs onAdd) and
// Cancel (closes the dialog). A tap beside the card leaves it open. Answers
// the dialog's page (null when no window shows dialogs).
QWidget* imageListAlertWidget(std::function<void()> onAdd, const QList<PickedImages>& pictures);

#pragma once

#include "modules/sales/controllers/sales_controller.h"

class QWidget;

// The credit-note view of a layout, made at the paper width under parent;
// null for a layout that has no view here yet.
QWidget* makeCreditNote(SalesController::CreditNoteLayout layout, double width, QWidget* parent = nullptr);

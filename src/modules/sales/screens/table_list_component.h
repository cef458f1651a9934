#pragma once

// The tables grid lives with the other table views.
#include "modules/sales/screens/sub_screens/table_list_view.h"

#pragma once

#include "support/two_till_fixture.h"

// Cash transfers between the two tills.
class CashTransferTest : public TwoTillTest {};

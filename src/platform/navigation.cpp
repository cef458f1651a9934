#include "platform/navigation.h"

namespace {
Navigation* current = nullptr;
}

Navigation* Navigation::instance() { return current; }
void Navigation::setInstance(Navigation* navigation) { current = navigation; }

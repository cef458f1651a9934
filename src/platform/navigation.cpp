/*
 * Keeps one process-wide navigation pointer without owning it: replacing it deletes nothing.
 */
#include "platform/navigation.h"

namespace {
Navigation* currentNavigation = nullptr;
}

Navigation* Navigation::instance() { return currentNavigation; }
void Navigation::setInstance(Navigation* navigation) { currentNavigation = navigation; }

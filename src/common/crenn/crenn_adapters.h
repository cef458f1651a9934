#pragma once

#include <qcorotask.h>

// Registers the type adapter of every box record type (ids 0 to 57, ascending)
// that is not registered yet; a second call registers nothing.
QCoro::Task<> registerAllCrennAdapters();

#pragma once

#include <QStringView>
#include <optional>

// Whether a shared library whose file name starts with name is loaded in this
// process; nullopt where the platform does not tell.
std::optional<bool> isLibraryLoaded(QStringView name);

/*
 * Walks the dynamic linker's list of loaded objects and stops at the first whose file name begins
 * with the given prefix.
 */
#include "platform/loaded_libraries.h"

#include <QFileInfo>
#include <QString>

#if defined(__linux__)
#include <link.h>
#endif

std::optional<bool> isLibraryLoaded(QStringView name) {
#if defined(__linux__)
    struct Search {
        QString name;
        bool found = false;
    } search{name.toString()};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // Only the last path component is compared: /usr/lib/libfoo.so.1 matches libfoo but
            // not /usr.
            if (info->dlpi_name && QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName().startsWith(s->name))
                s->found = true;
            return s->found ? 1 : 0;
        },
        &search);
    return search.found;
#else
    return std::nullopt;
#endif
}

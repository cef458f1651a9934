/*
 * Builds the capability profile that the generator and the printer take by default: a name, a
 * description and four code pages keyed by number.
 */
#include "platform/escpos/escpos_types.h"

CapabilityProfile CapabilityProfile::defaultProfile() {
    CapabilityProfile profile;
    profile.name = QStringLiteral("default");
    profile.description = QStringLiteral("Default ESC/POS profile");
    profile.codePages = {{0, QStringLiteral("CP437")},
                         {2, QStringLiteral("CP850")},
                         {16, QStringLiteral("CP1252")},
                         {22, QStringLiteral("CP864")}};
    return profile;
}

#include "common/crenn/store_feedback.h"

#include "common/services/feedback_routines.h"
#include "crenn/crenn_error.h"
#include "platform/feedback.h"
#include "platform/translator.h"

#include <cerrno>
#include <chrono>

QString storeFailureKey(const std::exception& error) {
    const auto* fileError = dynamic_cast<const CrennFileError*>(&error);
    const int code = fileError ? fileError->systemError() : 0;
    if (code == ENOSPC || code == EDQUOT) return QStringLiteral("disk_full_label");
    if (code == EFBIG) return QStringLiteral("file_too_large_label");
    return QStringLiteral("failed_label");
}

namespace {
// Damage met while no window could tell it (the start-up pass opens boxes
// before the first window exists).
bool& damageUntold() {
    static bool untold = false;
    return untold;
}

void showDamageToast() {
    // Long enough to be read at the counter; the details are in the log.
    showOKtoast(trKey(QStringLiteral("stored_data_damaged_label")),
                {.title = trKey(QStringLiteral("error_label")),
                 .toastType = ToastType::FAILED,
                 .duration = std::chrono::seconds(10)});
}
} // namespace

void tellStoredDataDamaged(const CrennDamage& damage) {
    Q_UNUSED(damage);
    if (!Feedback::instance()) {
        damageUntold() = true;
        return;
    }
    showDamageToast();
}

void tellDamageMetBeforeTheWindow() {
    if (!damageUntold() || !Feedback::instance()) return;
    damageUntold() = false;
    showDamageToast();
}

#include "common/crenn/store_feedback.h"

#include "common/services/feedback_routines.h"
#include "crenn/crenn_error.h"
#include "crenn/storage_backend.h"
#include "platform/feedback.h"
#include "platform/translator.h"

#include <cerrno>
#include <chrono>

QString storeFailureKey(const std::exception& error) {
    if (const auto* refusal = dynamic_cast<const StoreRefusal*>(&error)) return refusal->key();
    const auto* fileError = dynamic_cast<const CrennFileError*>(&error);
    const int code = fileError ? fileError->systemError() : 0;
    if (code == ENOSPC || code == EDQUOT) return QStringLiteral("disk_full_label");
    if (code == EFBIG) return QStringLiteral("file_too_large_label");
    return QStringLiteral("failed_label");
}

namespace {
// Damage met while no window could tell it (the start-up pass opens boxes
// before the first window exists): the key of its notice, empty when none.
QString& damageUntold() {
    static QString untold;
    return untold;
}

void showDamageToast(const QString& key) {
    // Long enough to be read at the counter; the details are in the log.
    showOKtoast(trKey(key), {.title = trKey(QStringLiteral("error_label")),
                             .toastType = ToastType::FAILED,
                             .duration = std::chrono::seconds(10)});
}
} // namespace

void tellStoredDataDamaged(const CrennDamage& damage) {
    // Damage that could not be kept aside (a full disk) stays in its box
    // until an opening can keep it aside.
    const QString key = damage.keptAside.isEmpty() ? QStringLiteral("stored_data_damaged_not_kept_label")
                                                   : QStringLiteral("stored_data_damaged_label");
    if (!Feedback::instance()) {
        // One notice: the damage that was kept aside says the most.
        if (damageUntold().isEmpty() || key == QLatin1String("stored_data_damaged_label")) damageUntold() = key;
        return;
    }
    showDamageToast(key);
}

void tellDamageMetBeforeTheWindow() {
    if (damageUntold().isEmpty() || !Feedback::instance()) return;
    const QString key = damageUntold();
    damageUntold().clear();
    showDamageToast(key);
}

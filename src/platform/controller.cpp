/*
 * Links a callback to a controller's update signal, filtering by tag on each announcement.
 */
#include "platform/controller.h"

QMetaObject::Connection onUpdate(Controller* controller, const QStringList& tags, QObject* context,
                                 std::function<void()> fn) {
    return QObject::connect(controller, &Controller::updated, context,
                            [tags, fn = std::move(fn)](const QStringList& announced) {
                                if (tags.isEmpty()) {
                                    // A listener without tags skips tagged updates.
                                    if (announced.isEmpty()) fn();
                                    return;
                                }
                                for (const auto& t : announced) {
                                    if (tags.contains(t)) {
                                        fn();
                                        // One call per announcement, however many tags match: a
                                        // listener for {a, b} runs once when both are announced.
                                        return;
                                    }
                                }
                            });
}

#pragma once

#include <QObject>
#include <QStringList>

// Base of every controller kept in the Registry. A controller announces
// changes with update tags; a screen region listens for the tags it shows.
class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(QObject* parent = nullptr) : QObject(parent) {}
    ~Controller() override = default;

    // Run once by the registry when the controller is registered or made.
    virtual void onInit() {}
    // Run once by the registry right before the controller is deleted.
    virtual void onClose() {}

    // An empty list is a general update: it reaches the regions that listen
    // without tags only.
    void update(const QStringList& tags = {}) { emit updated(tags); }

signals:
    void updated(const QStringList& tags);
};

// Connects fn to the updates of controller that carry one of tags (or, with no
// tags, to general updates). The connection ends with context.
QMetaObject::Connection onUpdate(Controller* controller, const QStringList& tags, QObject* context,
                                 std::function<void()> fn);

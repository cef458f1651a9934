/*
 * Logs each navigation call as text and edits a list of names, building no screens and checking no
 * route, so to, off and offAll always succeed.
 */
#pragma once

#include "platform/navigation.h"

#include <QStringList>

// Records navigation calls for tests; keeps a plain stack of route names.
class RecordingNavigation : public Navigation {
public:
    bool to(const QString& name, const QVariant& arguments = {}) override {
        calls << QStringLiteral("to ") + name;
        stack << name;
        args_ = arguments;
        return true;
    }
    // With a, b on the stack, off to c leaves a, c; on an empty stack it just adds c.
    bool off(const QString& name, const QVariant& arguments = {}) override {
        calls << QStringLiteral("off ") + name;
        if (!stack.isEmpty()) stack.removeLast();
        stack << name;
        args_ = arguments;
        return true;
    }
    bool offAll(const QString& name, const QVariant& arguments = {}) override {
        calls << QStringLiteral("offAll ") + name;
        stack = QStringList{name};
        args_ = arguments;
        return true;
    }
    // Unlike Navigator::back, this can remove the last route; args_ keeps the arguments of the
    // latest opening.
    void back() override {
        calls << QStringLiteral("back");
        if (!stack.isEmpty()) stack.removeLast();
    }
    QString currentRoute() const override { return stack.isEmpty() ? QString() : stack.last(); }
    QVariant currentArguments() const override { return args_; }

    QStringList calls;
    QStringList stack;

private:
    QVariant args_;
};

#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types text key by key into a widget as a keyboard would, Arabic letters and
// digits included (QTest's own typing knows only Latin keys).
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80) QTest::keyClick(widget, c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

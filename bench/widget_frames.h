#pragma once

// Shared by the benchmark programs that draw widgets offscreen.

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

// Everything queued is done: layouts settled, rebuilt content gone.
inline void settleEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The window drawn as it would be shown.
inline void drawFrame(QWidget* window) {
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&image);
    benchmark::DoNotOptimize(image.bits());
}

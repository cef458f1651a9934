#pragma once

// Shared by the benchmark programs that draw widgets offscreen.

#include "bench_budget.h"
#include "common/components/view_metrics.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QSize>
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

// The program's whole run: an offscreen application (unless another platform
// is asked for) with English texts and a window of the given size, then every
// benchmark asked for on the command line.
inline int runWidgetBenchmarks(int argc, char** argv, QSize window) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Translator::instance().setTables(Languages::keys());
    Translator::instance().setLocale(QStringLiteral("en_EN"));
    ViewMetrics::setWindowSizeOverride(window);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::instance().reset();
    return budgetExitCode();
}

/*
 * Answers how large the window is and which way text runs, for views that need it while they are
 * built. The window is held by a QPointer, so a destroyed one is passed over.
 */
#include "common/components/view_metrics.h"

#include "platform/translator.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<QWidget> g_window;
QSize g_override;
} // namespace

namespace ViewMetrics {
void setWindow(QWidget* window) { g_window = window; }
void setWindowSizeOverride(const QSize& size) { g_override = size; }
QSize windowSize() {
    // A default QSize is -1 by -1 and counts as empty, as does one with a zero side, so either
    // lets the real window through.
    if (!g_override.isEmpty()) return g_override;
    if (g_window) return g_window->size();
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableSize();
    return {1366, 768};
}
} // namespace ViewMetrics

Qt::Alignment toQtAlignment(TextAlign align) {
    switch (align) {
    case TextAlign::Center: return Qt::AlignHCenter;
    case TextAlign::End: return Qt::AlignTrailing;
    case TextAlign::Start: break;
    }
    return Qt::AlignLeading;
}

bool layoutIsRightToLeft() { return trKey(QStringLiteral("01_rtl")) != QLatin1String("left"); }

#pragma once

#include <QMargins>
#include <QSize>
#include <QWidget>

// Sizes the common views read from the application window "at the time of
// building". The root registers its window; tests may fix a size instead.
namespace ViewMetrics {
void setWindow(QWidget* window);
// A fixed window size for views built without a window (tests); empty: none.
void setWindowSizeOverride(const QSize& size);
QSize windowSize();
inline int windowWidth() { return windowSize().width(); }
inline int windowHeight() { return windowSize().height(); }
} // namespace ViewMetrics

// Four lengths around a box: left, top, right, bottom.
struct Spacing {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    static Spacing all(int n) { return {n, n, n, n}; }
    // n on the left and right, none above and below.
    static Spacing h(int n) { return {n, 0, n, 0}; }
    static Spacing hv(int h, int v) { return {h, v, h, v}; }
    QMargins margins() const { return {left, top, right, bottom}; }
    // Start and end follow the reading direction: in right to left the left
    // length stands at the right. Spacing here is always physical.
    bool operator==(const Spacing&) const = default;
};

// Where a text stands in its line; start and end follow the reading direction.
enum class TextAlign { Start, Center, End };
Qt::Alignment toQtAlignment(TextAlign align);

// Whether the current language reads right to left, by the translation of "01_rtl".
bool layoutIsRightToLeft();

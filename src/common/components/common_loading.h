#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;

// The toolkit's activity indicator: a ring of twelve ticks whose brightest
// tick turns once a second. Lying on a surface of one known colour (the box
// it sits in, or a view that fills its background) it paints that colour
// itself, so each turn repaints its own square and nothing under it.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    // No colour: the inactive grey of the theme.
    explicit ActivityIndicator(int radius, std::optional<QColor> color = {}, QWidget* parent = nullptr);
    // The colour read at each paint, so it follows the theme.
    void setColorSource(std::function<QColor()> source);
    int radius() const { return radius_; }
    QColor color() const;
    bool isAnimating() const;
    // Paints its own background (see above).
    bool paintsOwnBackground() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateOwnBackground();
    int radius_;
    std::optional<QColor> color_;
    std::function<QColor()> source_;
    int step_ = 0;
    QTimer* timer_ = nullptr;
};

// The waiting indicator screens show in place of their content while they
// load: the activity indicator of radius, centred, in the theme's dark
// primary colour.
class LodingScreen : public QWidget {
    Q_OBJECT
public:
    explicit LodingScreen(int radius, QWidget* parent = nullptr);
    ActivityIndicator* indicator() const { return indicator_; }

private:
    ActivityIndicator* indicator_;
};

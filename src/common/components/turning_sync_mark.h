#pragma once

#include <QPixmap>
#include <QWidget>

// The sync mark that turns while an offline upload runs: one whole turn per
// half second. The home page, the menus and the sync screens show the same one.
class TurningSyncMark : public QWidget {
public:
    static constexpr int kTurnMs = 500;

    explicit TurningSyncMark(int size = 24, QWidget* parent = nullptr);

    double angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    double angle_ = 0;
};

#pragma once

#include <QCheckBox>

// A checkbox drawn in the theme in force: an empty box outlined in the
// theme's unselected-control colour (black on the light theme, white on the
// dark one), and a box filled blue with a white tick when checked. The
// toolkit's own box derives its outline from the page's colour and is lost
// on the dark theme's pages.
class ThemeCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit ThemeCheckBox(const QString& text = {}, QWidget* parent = nullptr);
    explicit ThemeCheckBox(QWidget* parent) : ThemeCheckBox(QString(), parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QScrollArea;

// How a bottom sheet looks and closes.
struct BottomSheetOptions {
    // The sheet is as high as the window less this gap above it.
    int topGap = 120;
    std::optional<QColor> color{}; // none: the card colour
    int radius = 20;               // of the two top corners
    // A tap on the shade above the sheet closes it.
    bool tapOutsideCloses = true;
    // A tap on the sheet that none of its content's controls takes closes it.
    bool tapOnSheetCloses = false;
    bool backCloses = true;
};

// A panel along the bottom of the window, as wide as the window, whose
// content scrolls inside it. It stays as high as the window less its gap when
// the window changes size.
class BottomSheet : public QWidget {
    Q_OBJECT
public:
    BottomSheet(QWidget* content, const BottomSheetOptions& options, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }
    const BottomSheetOptions& options() const { return options_; }
    // Takes the whole width of the area and its height less the gap.
    void fitInto(const QRect& area);
    // Closes the sheet on the dialog host that shows it.
    void close();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BottomSheetOptions options_;
    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

// Opens content in a bottom sheet over the window of the run's widget
// feedback. Answers the sheet, or null when no window shows dialogs (the
// content is deleted then).
BottomSheet* showBottomSheet(QWidget* content, const BottomSheetOptions& options = {});

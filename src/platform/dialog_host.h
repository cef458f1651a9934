#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

// Shows dialogs as pages over a window: a shaded barrier that covers the
// window and holds the dialog's content. A tap on the page that no control
// takes for itself removes the keyboard focus and closes the dialog when
// tapOutsideCloses is set; the back action (Escape on a PC) closes the top
// dialog when its backCloses is set.
class DialogHost : public QObject {
    Q_OBJECT
public:
    struct Options {
        Qt::Alignment alignment = Qt::AlignCenter;
        QColor barrierColor = QColor(0, 0, 0, 0x8A);
        bool tapOutsideCloses = true;
        // A dialog that ends only through its own buttons clears both.
        bool backCloses = true;
        int margin = 0;
        // Sizes the content for the window's new size before it is placed; a
        // dialog whose size is a share of the window follows it so.
        std::function<void(QSize window)> followWindow;
    };

    explicit DialogHost(QWidget* window);

    void open(QWidget* content, const Options& options);
    // Closes the top dialog; false when none is open.
    bool closeTop();
    // The back action: closes the top dialog unless it refuses the back
    // action; true when a dialog is open (the back action is then taken).
    bool back();
    // Closes the dialog that shows content, wherever it stands; false when
    // that dialog is no longer open.
    bool close(QWidget* content);
    bool isShowing(QWidget* content) const;
    bool isOpen() const { return !pages_.isEmpty(); }
    int count() const { return pages_.size(); }
    QWidget* topContent() const;

signals:
    void closed(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        QPointer<QWidget> barrier;
        QPointer<QWidget> content;
        Options options;
        // The size the content asked for: a window narrower than it squeezes
        // the content, and a wider one gives it back.
        QSize natural;
        // The size it was last given here; another size means its owner
        // resized it since, and that size is what it asks for now.
        QSize placed;
    };
    bool isBackKey(QObject* watched, QEvent* event) const;
    void layoutPage(Page& page);
    bool closeAt(int index);

    QPointer<QWidget> window_;
    QList<Page> pages_;
};

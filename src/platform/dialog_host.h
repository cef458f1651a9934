#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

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
    };
    bool isBackKey(QObject* watched, QEvent* event) const;
    void layoutPage(const Page& page);
    bool closeAt(int index);

    QPointer<QWidget> window_;
    QList<Page> pages_;
};

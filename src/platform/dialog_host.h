#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// Shows dialogs as pages over a window: a shaded barrier that covers the
// window and holds the dialog's content. A tap on the barrier closes the
// dialog only when it is not barrier-dismissible (the rule of the till's
// dialogs); the back action always closes the top dialog.
class DialogHost : public QObject {
    Q_OBJECT
public:
    struct Options {
        Qt::Alignment alignment = Qt::AlignCenter;
        QColor barrierColor = QColor(0, 0, 0, 0x8A);
        bool barrierDismissible = false;
        int margin = 0;
    };

    explicit DialogHost(QWidget* window);

    void open(QWidget* content, const Options& options);
    // Closes the top dialog; false when none is open.
    bool closeTop();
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
    void layoutPage(const Page& page);

    QPointer<QWidget> window_;
    QList<Page> pages_;
};

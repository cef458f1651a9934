#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// A keyboard-wedge barcode scanner types its code as fast keys followed by
// Enter. While its owner widget is shown, this listener watches the keys of
// the owner's window (whichever widget has the focus) and hands a code to
// onScanned when Enter ends a run of keys that came within bufferMs of each
// other. A pause longer than bufferMs starts a new run, so a person typing
// slowly never produces a code. Keys typed into a text field are the field's
// own and are passed over, and so are keys while a dialog covers the owner.
class BarcodeKeyboardListener : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultBufferMs = 100;

    BarcodeKeyboardListener(QWidget* owner, std::function<void(const QString&)> onScanned,
                            int bufferMs = kDefaultBufferMs);
    ~BarcodeKeyboardListener() override;

    // The clock in milliseconds; tests fix it. Without one, a key counts at
    // the time its event carries.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }
    // Whether keys typed into a text field count too (they still reach the
    // field): for a screen whose field takes the scanned code itself.
    void setReadsTextFields(bool reads) { readsTextFields_ = reads; }
    // What has been gathered since the last pause or Enter.
    QString buffer() const { return buffer_; }
    // One key as the window received it: its text, or Enter.
    void feed(const QString& text, bool enter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 now() const;
    void feedAt(const QString& text, bool enter, qint64 at);

    QPointer<QWidget> owner_;
    std::function<void(const QString&)> onScanned_;
    int bufferMs_;
    std::function<qint64()> clock_;
    QString buffer_;
    qint64 lastKeyAt_ = 0;
    bool readsTextFields_ = false;
};

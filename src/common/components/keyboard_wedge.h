#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// Listens for a keyboard-wedge barcode scanner while a screen is shown: the
// characters typed into any part of the screen within gapMs of each other
// make one code (a longer pause starts a new one), and the Enter that ends
// them hands the code on. The keys still reach the focused field.
class KeyboardWedgeListener : public QObject {
public:
    static constexpr int kDefaultGapMs = 100;

    KeyboardWedgeListener(QWidget* screen, std::function<void(const QString&)> onCode, int gapMs = kDefaultGapMs);
    ~KeyboardWedgeListener() override;

    // The characters gathered so far.
    QString pending() const { return code_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> screen_;
    std::function<void(const QString&)> onCode_;
    int gapMs_;
    QString code_;
    QElapsedTimer sinceLast_;
};

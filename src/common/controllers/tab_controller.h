#pragma once

#include <QObject>

// The chosen tab of a row of tabs, shared by a tab bar and the pages under it.
class TabController : public QObject {
    Q_OBJECT
public:
    explicit TabController(int length, QObject* parent = nullptr) : QObject(parent), length_(length) {}

    int length() const { return length_; }
    int index() const { return index_; }
    // Out-of-range indexes are ignored.
    void setIndex(int index) {
        if (index < 0 || index >= length_ || index == index_) return;
        index_ = index;
        emit indexChanged(index);
    }

signals:
    void indexChanged(int index);

private:
    int length_;
    int index_ = 0;
};

#pragma once

#include <QPointer>
#include <QWidget>

// The home page until its own screens are built: the module the home
// controller shows. "SALE" shows the desktop sales page (a store merchant's
// retail page for a "STORE" merchant); any other module its name.
class HomePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit HomePlaceholder(QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    void showModule();
    QPointer<QWidget> content_;
    QString shown_;
};

#pragma once

#include <QWidget>

class OfflineSyncAlertMobile;

// The phone's sync page: the main app bar over a panel with rounded top
// corners that holds the sync view, on the theme's splash colour.
class OfflineSyncMobile : public QWidget {
    Q_OBJECT
public:
    explicit OfflineSyncMobile(QWidget* parent = nullptr);

    OfflineSyncAlertMobile* view() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildView();

    QWidget* panelBody_ = nullptr;
};

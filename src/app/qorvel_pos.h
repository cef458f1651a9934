#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>
#include <qcorotask.h>

class DialogHost;
class Navigator;
class QShowEvent;
class QStackedWidget;
class ToastHost;
class WidgetFeedback;

// The root application: the one window above every screen. It holds the route
// table, the translation tables, the themes and the locale settings, hosts the
// toasts and dialogs, and decides the form factor before the first screen.
class QorvelPos : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kInitialRoute = "/initial";
    static constexpr const char* kFallbackLocale = "ar_SA";

    // Building the root registers HomeController for creation on first lookup
    // and sets up the translations, the locale and the theme mode.
    explicit QorvelPos(const QSize& windowSize, QWidget* parent = nullptr);
    ~QorvelPos() override;

    // The on-init hook: decides the form factor from this window's size; from
    // then on the form factor follows the window.
    QCoro::Task<> onInit();
    // Opens the initial route (its binding, then its screen).
    void openInitialRoute();

    Navigator* navigator() const { return navigator_; }
    QStackedWidget* pages() const { return pages_; }
    ToastHost* toastHost() const { return toastHost_; }
    DialogHost* dialogHost() const { return dialogHost_; }

protected:
    // The first showing tells what the start-up met before any window was there.
    void showEvent(QShowEvent* event) override;

private:
    Navigator* navigator_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ToastHost* toastHost_ = nullptr;
    DialogHost* dialogHost_ = nullptr;
    // The toasts and dialogs on this window, unless the run set its own feedback.
    std::unique_ptr<WidgetFeedback> feedback_;
    bool shown_ = false;
};

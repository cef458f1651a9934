#include "common/components/light_theme_hold.h"

#include "utils/theme_settings/app_theme.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Holds the light theme while its page is shown; lets go when it is hidden
// and when it goes.
class LightThemeHold : public QObject {
public:
    explicit LightThemeHold(QWidget* page) : QObject(page) {
        hold(true);
        page->installEventFilter(this);
    }
    ~LightThemeHold() override { hold(false); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) hold(true);
        else if (event->type() == QEvent::Hide) hold(false);
        return QObject::eventFilter(watched, event);
    }

private:
    void hold(bool on) {
        if (on == holding_) return;
        holding_ = on;
        if (on) AppTheme::instance().holdLight();
        else AppTheme::instance().releaseLight();
    }
    bool holding_ = false;
};

} // namespace

void holdLightTheme(QWidget* page) {
    if (page) new LightThemeHold(page);
}

#include "common/services/installation_settings.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallationSettings::load();
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    return app.exec();
}

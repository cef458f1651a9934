#pragma once

#include "common/controllers/tab_controller.h"
#include "platform/controller.h"

// Owns the two-tab controller of a screen that shows two tabs.
class CommonTabController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    void onInit() override;
    void onClose() override;

    int length = 2;
    TabController* controller = nullptr;
};

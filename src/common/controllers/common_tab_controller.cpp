/*
 * Builds the tab controller at init, then deletes and nulls it at close.
 */
#include "common/controllers/common_tab_controller.h"

void CommonTabController::onInit() {
    Controller::onInit();
    controller = new TabController(length, this);
}

void CommonTabController::onClose() {
    delete controller;
    controller = nullptr;
}

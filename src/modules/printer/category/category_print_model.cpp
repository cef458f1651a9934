/*
 * Builds a ticket with its own capture controller, which copies of the ticket share; the order
 * stays null until it is assigned.
 */
#include "modules/printer/category/category_print_model.h"

#include "modules/printer/capture/screenshot_controller.h"

// The controller's full type is needed here, as the header only declares it.
CategoryPrintModel::CategoryPrintModel(QList<OrderItems> items, QString paperWidth,
                                       OptText printerIp, QString printerPort,
                                       OptText printerType)
    : printerIp(std::move(printerIp)), printerType(std::move(printerType)),
      printerPort(std::move(printerPort)), items(std::move(items)), paperWidth(std::move(paperWidth)),
      captureController(std::make_shared<ScreenshotController>()) {}

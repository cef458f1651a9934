#pragma once

class QWidget;
class HomeController;

// The popup of incoming cash requests and answers, on the run's dialog host.
void openReceiveCashPopup();
// Its scrolling content, rebuilt on "receive-cash-socket".
QWidget* buildReceiveCashPopupContent(HomeController* home);

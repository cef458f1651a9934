#pragma once

#include <QFont>
#include <QWidget>

// The day-close printout, laid out at the paper's width in black on white,
// from the report, the counter, the cashier and the two balance texts of the
// registered terminal controller. The English layout prints English texts;
// the Arabic one prints Arabic texts, right to left.
struct PrintTextStyles {
    QFont normal;
    QFont bold;
    QFont title;
    // Regular 18, bold 18, bold 30.
    static PrintTextStyles standard();
};

class CloseTerminalReportLayout : public QWidget {
    Q_OBJECT
public:
    CloseTerminalReportLayout(bool arabic, int paperWidth, const PrintTextStyles& styles, QWidget* parent = nullptr);
    bool isArabic() const { return arabic_; }

private:
    bool arabic_;
};

class CloseTerminalReportEnglish : public CloseTerminalReportLayout {
    Q_OBJECT
public:
    CloseTerminalReportEnglish(int paperWidth, const PrintTextStyles& styles, QWidget* parent = nullptr)
        : CloseTerminalReportLayout(false, paperWidth, styles, parent) {}
};

class CloseTerminalReportArabic : public CloseTerminalReportLayout {
    Q_OBJECT
public:
    CloseTerminalReportArabic(int paperWidth, const PrintTextStyles& styles, QWidget* parent = nullptr)
        : CloseTerminalReportLayout(true, paperWidth, styles, parent) {}
};

#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class SalesController;

// The supervisor's authorisation of a cancel: the user id and the obscured
// transaction password (SalesController's supervisor fields) and "continue_label",
// which asks the engine to check them; the engine closes the prompt and
// cancels when the backend accepts them, and says why otherwise (the prompt
// stays open). Prompt B (the add-more bar) adds a person glyph, the eye that
// shows the password and "reset_label".
class SupervisorPrompt : public QWidget {
    Q_OBJECT
public:
    SupervisorPrompt(SalesController* sales, bool variantB, QWidget* parent = nullptr);
    void setPage(QWidget* page) { page_ = page; }

    // The prompt's size in a window of that size.
    static QSize sizeFor(QSize window);

    void toggleEye();
    void reset();
    void submit();
    void close();

private:
    void build();
    QPointer<SalesController> sales_;
    bool variantB_;
    bool checking_ = false;
    QPointer<QWidget> page_;
    QPointer<QWidget> content_;
};

// Opens the prompt; null when no window shows dialogs.
SupervisorPrompt* showSupervisorPrompt(SalesController* sales, bool variantB);

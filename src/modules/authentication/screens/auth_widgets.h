#pragma once

#include "common/components/box_view.h"

#include <QSize>
#include <QString>
#include <functional>
#include <qcorotask.h>

class TextView;

// Runs a task of a screen on its own; a failure goes to the console.
void startDetached(QCoro::Task<> task);

// A tappable text in the main blue, with an optional icon before it.
class LinkText : public BoxView {
    Q_OBJECT
public:
    LinkText(const QString& text, const QString& icon, std::function<void()> onTap, QWidget* parent = nullptr);
    TextView* label() const { return label_; }

private:
    TextView* label_ = nullptr;
};

// The logo (scaled into logoBox) with the name of the till centred under it;
// the name follows a switch of language.
QWidget* brandHeader(const QSize& logoBox, int captionSize);

// The top of the reset screens: a back button that closes the screen, and
// the logo with the name of the till.
QWidget* resetScreenHeader();

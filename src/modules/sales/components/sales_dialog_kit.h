#pragma once

#include "modules/sales/models/model_codec.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <functional>

class TextView;

// Small pieces the sales dialogs share: their glyphs, the name a layout
// shows, a tappable glyph, plain texts and the closing of one dialog page.
namespace sales_dialogs {

// Makes the dialogs' own glyphs (plus, minus, tick, backspace, delete)
// available to AppIcons.
void ensureIcons();

// Whether the interface shows English names (the layout reads left to right).
bool englishLayout();
// The English text on English screens, else the Arabic one, falling back to
// the English text when the Arabic one is absent or empty.
QString byLayout(const OptText& english, const OptText& arabic);

// A plain text in a size, weight and colour (an invalid colour: the theme's).
TextView* text(const QString& text, int size, int weight, const QColor& color, int maxLines, QWidget* parent);

// The failed toast titled "error_label" with the translation of key.
void failedToast(const char* key);

// Closes the dialog page that alert() answered, when it is still open.
void closePage(const QPointer<QWidget>& page);

} // namespace sales_dialogs

// A glyph that runs an action when tapped, and takes the tap for itself (a
// row under it does not see it). A glyph that points follows the layout.
class TapIcon : public QLabel {
    Q_OBJECT
public:
    TapIcon(const QString& name, int size, const QColor& color, std::function<void()> onTap, QWidget* parent = nullptr);
    QString iconName() const { return name_; }
    bool isMirrored() const { return mirrored_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    QString name_;
    int size_;
    QColor color_;
    bool mirrored_ = false;
    std::function<void()> onTap_;
};

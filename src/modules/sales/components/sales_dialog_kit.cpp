/*
 * Holds the helpers the sales dialogs build on, and a label that acts as a small button. TapIcon
 * registers the glyph resource through ensureIcons before it first draws, and draws again when the
 * layout direction changes. A tap is a press and a release that both reach the glyph, with the
 * release inside it.
 */
#include "modules/sales/components/sales_dialog_kit.h"

#include "common/components/app_icons.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/services/feedback_routines.h"
#include "platform/dialog_host.h"
#include "platform/translator.h"

#include <QEvent>
#include <QMouseEvent>

// The resource lives in the static library; name it so the linker keeps it.
static void initSalesDialogResources() { Q_INIT_RESOURCE(sales_dialogs); }

namespace sales_dialogs {

// The static's initialiser runs on the first call only, so each TapIcon can call this freely. The
// helper it calls stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
void ensureIcons() {
    static const bool done = [] {
        initSalesDialogResources();
        return true;
    }();
    Q_UNUSED(done);
}

bool englishLayout() { return !layoutIsRightToLeft(); }

// On a right-to-left layout an Arabic text that is absent or empty gives the English one; when
// both are absent the answer is an empty string.
QString byLayout(const OptText& english, const OptText& arabic) {
    const QString en = english.value_or(QString());
    if (englishLayout()) return en;
    const QString ar = arabic.value_or(QString());
    return ar.isEmpty() ? en : ar;
}

TextView* text(const QString& value, int size, int weight, const QColor& color, int maxLines, QWidget* parent) {
    auto* view = new TextView(value, parent);
    // The lambda holds size, weight and colour by value, since it outlives this call. An invalid
    // colour is looked up in the theme it is given, so it follows that theme.
    view->setStyleSource([=](const ThemeData& theme) {
        ThemeTextStyle style{size, weight, color};
        if (!color.isValid()) style.color = theme.bodyMedium.color;
        return style;
    });
    view->setMaxLines(maxLines);
    view->setElide(true);
    return view;
}

void failedToast(const char* key) {
    showOKtoast(trKey(QString::fromLatin1(key)),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

// The QPointer is null once the page is deleted, so closing a page a second time after that does
// nothing.
void closePage(const QPointer<QWidget>& page) {
    WidgetFeedback* f = WidgetFeedback::current();
    if (f && f->dialogHost() && page) f->dialogHost()->close(page);
}

} // namespace sales_dialogs

TapIcon::TapIcon(const QString& name, int size, const QColor& color, std::function<void()> onTap, QWidget* parent)
    : QLabel(parent), name_(name), size_(size), color_(color), onTap_(std::move(onTap)) {
    sales_dialogs::ensureIcons();
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    render();
}

void TapIcon::render() {
    mirrored_ = layoutDirection() == Qt::RightToLeft && AppIcons::pointsAlongTheLine(name_);
    setPixmap(AppIcons::icon(name_, size_, color_, layoutDirection()));
}

// Accepting the press keeps it from the parent and makes this label receive the matching release,
// even when the pointer has moved off it.
void TapIcon::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TapIcon::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A release outside the glyph cancels the tap, and a glyph built without an action ignores it.
    if (!onTap_ || !rect().contains(event->position().toPoint())) return;
    // The action may delete this glyph (a rebuild): run a copy.
    auto action = onTap_;
    action();
}

void TapIcon::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) render();
}

#include "common/components/bottom_sheet.h"

#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "utils/theme_settings/app_theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

BottomSheet::BottomSheet(QWidget* content, const BottomSheetOptions& options, QWidget* parent)
    : QWidget(parent), options_(options), content_(content) {
    setObjectName(QStringLiteral("BottomSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, options_.radius / 2, 0, 0);
    column->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("bottomSheetScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the sheet paints: its rounded top shows through the scroll view.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    if (content_) scroll_->setWidget(content_);
    column->addWidget(scroll_, 1);
}

void BottomSheet::fitInto(const QRect& area) {
    const int height = std::max(0, area.height() - options_.topGap);
    setGeometry(area.x(), area.y() + area.height() - height, area.width(), height);
}

void BottomSheet::close() {
    if (auto* feedback = WidgetFeedback::current(); feedback && feedback->dialogHost())
        feedback->dialogHost()->close(this);
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = options_.color.value_or(AppTheme::instance().current().card);
    const qreal r = options_.radius;
    QPainterPath path;
    path.moveTo(0, height());
    path.lineTo(0, r);
    path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    path.lineTo(width() - r, 0);
    path.arcTo(QRectF(width() - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    path.lineTo(width(), height());
    path.closeSubpath();
    p.fillPath(path, fill);
}

// A tap the content's controls leave untaken reaches the sheet; taking the
// press makes the release come here too.
void BottomSheet::mousePressEvent(QMouseEvent* event) { event->accept(); }

void BottomSheet::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!options_.tapOnSheetCloses || !rect().contains(event->position().toPoint())) return;
    if (QWidget* focus = window()->focusWidget()) focus->clearFocus();
    close();
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    // The shade under the sheet covers the window and follows its size.
    if (watched == parentWidget() && event->type() == QEvent::Resize) fitInto(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

BottomSheet* showBottomSheet(QWidget* content, const BottomSheetOptions& options) {
    WidgetFeedback* feedback = WidgetFeedback::current();
    DialogHost* host = feedback ? feedback->dialogHost() : nullptr;
    if (!host || !feedback->window()) {
        delete content;
        return nullptr;
    }
    auto* sheet = new BottomSheet(content, options);
    const QRect area = feedback->window()->rect();
    sheet->fitInto(area);
    DialogHost::Options dialog;
    dialog.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    dialog.tapOutsideCloses = options.tapOutsideCloses;
    dialog.backCloses = options.backCloses;
    host->open(sheet, dialog);
    // The host placed it by its size; the sheet sits flush on the bottom edge
    // and keeps to the window from here on.
    sheet->fitInto(area);
    if (QWidget* shade = sheet->parentWidget()) shade->installEventFilter(sheet);
    return sheet;
}

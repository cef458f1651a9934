/*
 * Supplies the common parts of the settings and printer dialogs: sizes, texts, title bar, checkbox
 * rows, and opening and closing. A caller builds its content with the helpers, hands it to
 * openDialog together with a size or a size function, and keeps the guarded page pointer for
 * closeDialog. With a size function the frame can work out its size again for another window. The
 * widgets hold no settings of their own: a row shows the state it was given and reports a tap, and
 * the caller changes the state and rebuilds.
 */
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/tap_on_release.h"
#include "common/components/text_view.h"
#include "common/components/theme_check_box.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/services/app_flags.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// The resource lives in the static library; name it so the linker keeps it.
static void initSettingsDialogResources() { Q_INIT_RESOURCE(settings_dialogs); }

namespace {

// A picture that runs an action when tapped and keeps the tap for itself.
class ClosePicture : public TapOnRelease<QLabel> {
public:
    ClosePicture(std::function<void()> onTap, QWidget* parent) : TapOnRelease<QLabel>(std::move(onTap), parent) {
        setPixmap(AppIcons::asset(AppIcons::kCloseAsset, QSize(36, 36), AppColors::muted()));
        setFixedSize(36, 36);
    }
};

} // namespace

namespace settings_dialogs {

// The scroll area takes ownership of content. Content follows the width of the view, so nothing
// needs to scroll sideways and that bar is turned off. Give content its layout before calling
// this, as Qt asks for setWidget.
QScrollArea* verticalScroll(QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

void ensureIcons() {
    // The static value makes the registration run once, however often a title bar is built. The
    // call goes through a function outside all namespaces because Q_INIT_RESOURCE can't be used
    // inside one.
    static const bool done = [] {
        initSettingsDialogResources();
        return true;
    }();
    Q_UNUSED(done);
}

QSizeF settingsDialogSize(QSize window, bool mobile) {
    const double w = window.width();
    if (mobile) return {w * 0.9, window.height() * 0.6};
    // Above 1500 wide the dialog is square, below it is wider than high, and both sides come from
    // the width alone. A window 1600 wide gives 640 x 640, and one 1400 wide gives 840 x 770.
    // Exactly 1500 still takes the second case.
    return w > 1500 ? QSizeF(w * 0.4, w * 0.4) : QSizeF(w * 0.6, w * 0.55);
}

QSizeF printerDetailSize(QSize window, bool mobile) {
    const double w = window.width();
    if (mobile) return {w * 0.9, window.height() * 0.65 + 109};
    // Only the narrower case follows the window's height: 1400 x 900 gives 840 x 882, while 1600
    // wide gives 1040 x 800 at any height. On mobile 400 x 800 gives 360 x 629.
    return w > 1500 ? QSizeF(w * 0.65, w * 0.5) : QSizeF(w * 0.6, window.height() * 0.98);
}

QSizeF currentSettingsDialogSize() { return settingsDialogSize(ViewMetrics::windowSize(), appIsMobile()); }
QSizeF currentPrinterDetailSize() { return printerDetailSize(ViewMetrics::windowSize(), appIsMobile()); }

TextView* text(const QString& value, int size, int weight, const QColor& color, QWidget* parent) {
    auto* view = new TextView(value, parent);
    view->setStyleSource([=](const ThemeData& theme) {
        ThemeTextStyle style{size, weight, color};
        // An invalid colour, such as QColor(), means "take the theme's body colour". It is looked
        // up each time the style is asked for, so such a text follows a change of theme.
        if (!color.isValid()) style.color = theme.bodyMedium.color;
        return style;
    });
    view->setMaxLines(2);
    view->setElide(true);
    view->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return view;
}

TextView* heading(const QString& value, QWidget* parent) {
    auto* view = text(value, 16, 600, QColor(), parent);
    view->setObjectName(QStringLiteral("dialogHeading"));
    return view;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain widget paints no background by itself; without this the palette colour set below
    // wouldn't show.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AppColors::muted().lighter(130));
    line->setPalette(pal);
    return line;
}

QWidget* titleBar(const QString& icon, const QString& title, std::function<void()> onClose, QWidget* parent) {
    // The resources are registered before the first icon of the bar is made.
    ensureIcons();
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("dialogTitleBar"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(10);
    auto* glyph = new IconView(icon, 28, AppColors::mainBlue(), bar);
    glyph->setObjectName(QStringLiteral("dialogIcon"));
    row->addWidget(glyph);
    auto* titleView = text(title, 20, 600, QColor(), bar);
    titleView->setObjectName(QStringLiteral("dialogTitle"));
    row->addWidget(titleView, 1);
    auto* close = new ClosePicture(std::move(onClose), bar);
    close->setObjectName(QStringLiteral("dialogClose"));
    row->addWidget(close);
    column->addLayout(row);
    column->addWidget(divider(bar));
    return bar;
}

QPointer<QWidget> openDialog(QWidget* content, QSizeF size) {
    AlertFrame frame;
    frame.tapOutsideCloses = false;
    frame.width = qRound(size.width());
    frame.height = qRound(size.height());
    frame.radius = 12;
    return QPointer<QWidget>(alert(content, frame));
}

QPointer<QWidget> openDialog(QWidget* content, DialogSize sizeOf) {
    AlertFrame frame;
    frame.tapOutsideCloses = false;
    const QSize size = sizeOf(ViewMetrics::windowSize(), appIsMobile()).toSize();
    frame.width = size.width();
    frame.height = size.height();
    frame.radius = 12;
    // The later size judges mobile by the window it is handed, not by the state at opening, so a
    // resize across that limit picks the other proportions.
    frame.sizeFor = [sizeOf](QSize window) {
        return sizeOf(window, CommonController::isMobileSize(window)).toSize();
    };
    return QPointer<QWidget>(alert(content, frame));
}

void closeDialog(const QPointer<QWidget>& page) {
    WidgetFeedback* f = WidgetFeedback::current();
    // Without a feedback object or a dialog host, or with a page that is already gone, nothing
    // happens, so closing twice does no harm.
    if (f && f->dialogHost() && page) f->dialogHost()->close(page);
}

QWidget* checkRow(const QString& label, bool checked, const QString& name, std::function<void()> onFlip) {
    // The row runs the action when tapped anywhere outside its checkbox.
    auto* row = new TapOnRelease<QWidget>(onFlip);
    row->setObjectName(name + QStringLiteral("Row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 4, 2);
    auto* title = text(label, 15, 500);
    title->setObjectName(name + QStringLiteral("Name"));
    // The label lets the mouse through, so a tap on the text reaches the row and runs its action.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(title, 1);
    auto* box = new ThemeCheckBox(row);
    box->setObjectName(name + QStringLiteral("Check"));
    box->setChecked(checked);
    QObject::connect(box, &QCheckBox::clicked, row, [box, checked, onFlip] {
        // Qt has already flipped the box when clicked arrives, so it is set back and the caller's
        // state stays the only truth. setChecked doesn't emit clicked, so this can't call itself.
        // onFlip comes last because it may have the row rebuilt, and box must not be used after
        // that.
        box->setChecked(checked); // the row is rebuilt from the state it shows
        onFlip();
    });
    line->addWidget(box);
    return row;
}

} // namespace settings_dialogs

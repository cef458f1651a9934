/*
 * Puts toasts and dialogs on the application window by building their widgets and handing them to
 * a ToastHost or a DialogHost. The dialogs share one path: showAlert, showAlertToast and
 * topGradientAlert build their content and pass it to alert, which wraps it in a card and a scroll
 * area and opens that page. Their close actions are made before the page exists, so they share a
 * holder that is filled in once alert returns. The free functions at the end forward to the
 * current WidgetFeedback, and delete the content when there is none.
 */
#include "common/components/widget_feedback.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/tap_on_release.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/texts.h"
#include "common/controllers/common_controller.h"
#include "common/services/app_flags.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "platform/translator.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QApplication>
#include <QTimer>
#include <coroutine>

namespace {
QColor withOpacity(QColor c, qreal opacity) {
    c.setAlphaF(opacity);
    return c;
}

// How a toast comes in: nearly the whole way at once, then slowly settling
// into place.
QEasingCurve quickThenSettling() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // A spline segment takes two control points and an end point, and the last end point has to be
    // (1, 1). Halfway along this segment the time is about 0.21 and the progress 0.875, so the
    // toast has covered seven eighths of its way in a fifth of the time.
    curve.addCubicBezierSegment(QPointF(0.18, 1.0), QPointF(0.04, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Waits at least the given time. The coroutine resumes from a one-shot
// timer the toolkit owns, so the waiting frame may be destroyed right after
// it resumes without pulling a live timer or connection from under itself.
struct SleepAtLeast {
    std::chrono::microseconds wait;
    // With nothing to wait for, the coroutine goes straight on without a trip through the event
    // loop.
    bool await_ready() const noexcept { return wait.count() <= 0; }
    void await_suspend(std::coroutine_handle<> handle) const {
        // Rounded up, since the timer counts whole milliseconds: 800005 microseconds become 801
        // ms, where plain division would give 800 and wake too early.
        const int ms = int((wait.count() + 999) / 1000);
        // The application object is the timer's context, not a widget, so closing a dialog or
        // toast during the wait does not stop the coroutine from resuming.
        QTimer::singleShot(ms, Qt::PreciseTimer, qApp, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

// Text with a fixed look: size, weight and colour are captured by value and the theme is ignored,
// so it reads the same on light and dark. A maxLines of 0 sets no limit.
TextView* plainText(const QString& text, int size, int weight, const QColor& color, int maxLines, QWidget* parent) {
    auto* view = new TextView(text, parent);
    view->setStyleSource([=](const ThemeData&) { return ThemeTextStyle{size, weight, color}; });
    view->setMaxLines(maxLines);
    view->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return view;
}

// A picture that runs an action when tapped.
class TapPicture : public TapOnRelease<QLabel> {
public:
    TapPicture(const QPixmap& pm, std::function<void()> onTap, QWidget* parent)
        : TapOnRelease<QLabel>(std::move(onTap), parent) {
        setPixmap(pm);
    }
};

// The coloured toast: icon, title and text, with a close icon in the top
// corner at the end of the reading direction. It is 80 high; a title or text
// too long for its width wraps and the toast grows to show it whole, since
// the end of a message ("... is incorrect") is often what matters.
class OkToastView : public BoxView {
public:
    static constexpr int kHeight = 80;
    static constexpr int kTitleLines = 2;
    static constexpr int kTextLines = 4;
    // Raised this far above the window's bottom edge.
    static constexpr int kBottomOffset = 30;

    OkToastView(const OkToast& toast, int width, std::function<void(QWidget*)> dismiss) {
        setObjectName(QStringLiteral("OkToast"));
        const bool rtl = layoutIsRightToLeft();
        setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        setPadding(Spacing::all(15));
        setRadius(8);
        setShadows({});
        const QColor base = toast.type == ToastType::SUCCESS ? AppColors::confirmGreen() : AppColors::dangerRed();
        setFill(withOpacity(base, 0.9));
        auto* row = bodyLayout();
        row->addWidget(new IconView(toast.type == ToastType::SUCCESS ? AppIcons::kCheckCircle : AppIcons::kWarningRounded,
                                    40, AppColors::white(), body()));
        row->addSpacing(10);
        auto* column = new QVBoxLayout();
        column->setSpacing(0);
        column->addStretch();
        auto* title = plainText(toast.title, 16, 700, AppColors::white(), kTitleLines, body());
        title->setObjectName(QStringLiteral("toastTitle"));
        column->addWidget(title);
        column->addSpacing(5);
        auto* text = plainText(toast.text, 14, 500, AppColors::white(), kTextLines, body());
        text->setObjectName(QStringLiteral("toastText"));
        column->addWidget(text);
        column->addStretch();
        row->addLayout(column, 1);
        title_ = title;
        text_ = text;
        rtl_ = rtl;
        // A child of the toast itself and in no layout, so it can sit in the corner over the
        // padding; fitTo has to place it by hand.
        close_ = new TapPicture(AppIcons::icon(AppIcons::kCloseRounded, 18, AppColors::white()),
                                [this, dismiss] { dismiss(this); }, this);
        close_->setObjectName(QStringLiteral("toastClose"));
        close_->setFixedSize(18, 18);
        // Comes last because fitTo measures title_ and text_ and places close_ by rtl_, which all
        // have to be set by then.
        fitTo(width);
    }

    // The toast is a share of its window's width: a window made narrower or
    // wider while it shows gets it at the new share, its close icon whole.
    void followWindow(QWidget* window) {
        // The window is kept in a QPointer and Qt drops the event filter when the toast is
        // destroyed, so either of the two may go first.
        window_ = window;
        if (window) window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (window_ && watched == window_ && event->type() == QEvent::Resize) {
            // The same 0.7 share that showOKtoast uses for the first width; the two have to stay
            // equal, or the toast jumps at the first resize. A window 1000 wide gives a toast 700
            // wide, placed at x 150.
            fitTo(int(window_->width() * 0.7));
            // Bottom centre, raised as the toast host placed it.
            move((window_->width() - width()) / 2, window_->height() - height() - kBottomOffset);
        }
        // The event is only watched, not consumed, so the window still handles its own resize.
        return BoxView::eventFilter(watched, event);
    }

private:
    // Sets the toast's size for a given width and puts the close icon back in its corner. The
    // height is the padding, both texts and the gap of 5 between them, but at least kHeight. A
    // title 20 high and a text 18 high need 73, so the toast stays at 80; a text wrapped to 54
    // makes it 109. The numbers repeat the padding, icon size and spacings set in the constructor
    // and must change together with them.
    void fitTo(int width) {
        // Padding on both sides, the icon and the gap leave the texts' width.
        const int textWidth = qMax(1, width - 2 * 15 - 40 - 10);
        const int needed = 2 * 15 + title_->heightForWidth(textWidth) + 5 + text_->heightForWidth(textWidth);
        const int height = qMax(kHeight, needed);
        setBoxSize(width, height);
        setFixedSize(width, height);
        // The icon is 18 wide, so width - 22 leaves 4 free at the right edge, matching the 4 at
        // the left edge in right to left.
        close_->move(rtl_ ? 4 : width - 22, 4);
    }

    QLabel* close_ = nullptr;
    QWidget* title_ = nullptr;
    QWidget* text_ = nullptr;
    bool rtl_ = false;
    QPointer<QWidget> window_;
};

// The blue title bar of topGradientAlert.
class GradientBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, AppColors::titleBarStart());
        g.setColorAt(1, AppColors::titleBarEnd());
        p.fillRect(rect(), g);
    }
};

} // namespace

WidgetFeedback::WidgetFeedback(QWidget* window, ToastHost* toasts, DialogHost* dialogs)
    : window_(window), toasts_(toasts), dialogs_(dialogs) {}

// Null when no feedback is installed and also when the installed one is of another kind, so
// callers have to test the result.
WidgetFeedback* WidgetFeedback::current() { return dynamic_cast<WidgetFeedback*>(Feedback::instance()); }

void WidgetFeedback::showOKtoast(const OkToast& toast) {
    if (!toasts_ || !window_) return;
    if (toast.isEmpty) {
        // An empty toast takes the place of whatever is showing and shows nothing.
        toasts_->dismissAll();
        return;
    }
    // The close icon is tapped long after this method has returned, so the callback holds the host
    // weakly and does nothing once the host is gone.
    QPointer<ToastHost> host(toasts_);
    auto* view = new OkToastView(toast, int(window_->width() * 0.7), [host](QWidget* w) {
        if (host) host->dismiss(w);
    });
    ToastHost::Options options;
    options.placement = ToastHost::Placement::BottomCenter;
    options.offset = OkToastView::kBottomOffset;
    options.durationMs = toast.durationMs;
    options.dismissOthers = true;
    options.animationMs = kToastAnimationMs;
    options.easing = quickThenSettling();
    toasts_->show(view, options);
    // Only resizes after this point are followed; the first position comes from the toast host.
    view->followWindow(window_);
}

// Takes over content in every case: it ends up inside the opened page, or is deleted at once when
// there is no window or dialog host. After a null result the caller must not touch content or
// anything inside it. The returned page is what has to be passed to the dialog host to close this
// dialog.
QWidget* WidgetFeedback::alert(QWidget* content, const AlertFrame& f) {
    if (!dialogs_ || !window_) {
        delete content;
        return nullptr;
    }
    auto* card = new CardView({.margin = f.margin,
                               .padding = f.padding,
                               .height = f.height,
                               .radius = qreal(f.radius),
                               .width = f.width,
                               .shadow = {},
                               .child = content,
                               .color = f.color,
                               .clip = true,
                               .borderRadius = {}});
    auto* page = new QScrollArea();
    page->setObjectName(QStringLiteral("AlertPage"));
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area becomes the card's owner here and switches the card's background fill on, so
    // the fill can only be turned off after this call.
    page->setWidget(card);
    // The scroll view is see-through: only the card is drawn.
    card->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    page->viewport()->setAutoFillBackground(false);
    // The card takes its final size first, and the page then copies it; the other way round the
    // page would keep a size from before the layout.
    card->adjustSize();
    page->resize(card->size());
    DialogHost::Options options;
    options.alignment = f.alignment;
    // Without a colour of its own the dialog keeps the host's default barrier.
    if (f.barrierColor) options.barrierColor = *f.barrierColor;
    options.tapOutsideCloses = f.tapOutsideCloses;
    options.backCloses = f.backCloses;
    // Only a frame with sizeFor follows the window; the others keep the size they opened with. A
    // negative height from sizeFor means that only the width follows: a result of 984 by -1 sets
    // the width to 984 and keeps the frame's height.
    if (f.sizeFor) {
        const int height = CardView::heightFor(f.height);
        // Card and page are held weakly because the host may call this for as long as it keeps the
        // options, and sizeFor is copied because the frame is gone by then.
        options.followWindow = [card = QPointer<CardView>(card), page = QPointer<QScrollArea>(page),
                                sizeFor = f.sizeFor, height](QSize window) {
            if (!card || !page) return;
            const QSize size = sizeFor(window);
            card->setBoxSize(qMax(0, size.width()), size.height() < 0 ? height : size.height());
            card->adjustSize();
            page->resize(card->size());
        };
    }
    dialogs_->open(page, options);
    return page;
}

// Builds a title, a line, the text and one or two buttons, and shows them through alert. The ok
// button runs onOk and nothing else, so closing the dialog is up to that callback. The cancel
// button closes the dialog only when no onCancel is given; an onCancel replaces the closing rather
// than adding to it.
void WidgetFeedback::showAlert(const TwoButtonAlert& a) {
    if (!dialogs_) return;
    // The buttons need the page, but it exists only after alert has returned. The shared holder
    // lets closeThis be copied into a button now and find the page later, and its QPointer turns
    // null when the page is destroyed.
    auto page = std::make_shared<QPointer<QWidget>>();
    QPointer<DialogHost> host(dialogs_);
    auto closeThis = [host, page] {
        if (host && *page) host->close(*page);
    };
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("TwoButtonAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A given size wins over a title colour: the title keeps body medium's colour.
    auto* title = new BodyTextWithPadding(
        {.text = a.title, .padding = Spacing::hv(20, 8), .color = a.colorTitle, .maxLine = 1, .fontSize = 18}, content);
    title->setObjectName(QStringLiteral("alertTitle"));
    column->addWidget(title);
    auto* divider = new QWidget(content);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, AppColors::muted());
    divider->setPalette(pal);
    column->addWidget(divider);
    // The whole text is shown: a warning cut at its third line hides what the
    // buttons do (the dialog grows past its height for it, below).
    auto* text = new BodyTextWithPadding({.text = a.text, .padding = Spacing::hv(20, 5), .color = {}, .maxLine = 0, .fontSize = 16}, content);
    text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    column->addWidget(text, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->setSpacing(0);
    buttons->addStretch();
    if (!a.hideCancel) {
        auto* cancel = new SecondaryColoredButton({.height = 40,
                                                   .radius = 8,
                                                   .fontSize = {},
                                                   .text = a.cancelText.isEmpty() ? trKey(QStringLiteral("cancel_label")) : a.cancelText,
                                                   .maxLine = {},
                                                   .padding = Spacing::h(20),
                                                   .margin = {},
                                                   .color = AppColors::dangerRed(),
                                                   .textColor = {},
                                                   .onClick = a.onCancel ? a.onCancel : std::function<void()>(closeThis)},
                                                  content);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        buttons->addWidget(cancel);
    }
    buttons->addSpacing(20);
    // The exact text "ok" stands for the translated label; any other okText is shown as it was
    // given.
    auto* ok = new SecondaryColoredButton({.height = 40,
                                           .radius = 8,
                                           .fontSize = {},
                                           .text = a.okText == QLatin1String("ok") ? trKey(QStringLiteral("ok_label")) : a.okText,
                                           .maxLine = {},
                                           .padding = Spacing::h(20),
                                           .margin = {},
                                           .color = AppColors::confirmGreen(),
                                           .textColor = {},
                                           .onClick = a.onOk},
                                          content);
    ok->setObjectName(QStringLiteral("okButton"));
    buttons->addWidget(ok);
    column->addLayout(buttons);
    if (a.child) {
        // The factory may answer null, which adds nothing. A widget it returns is owned by the
        // dialog from here on.
        if (QWidget* child = a.child()) {
            child->setParent(content);
            column->addWidget(child);
        }
    }
    constexpr int kAlertWidth = 300;
    // Measured only now that every part is in the layout, at the width the dialog will have. The
    // larger of this and the requested height is used: with 180 requested and 230 needed, the
    // dialog is 230 high.
    const int needed = content->hasHeightForWidth() ? content->heightForWidth(kAlertWidth) : content->sizeHint().height();
    *page = alert(content, {.alignment = Qt::AlignCenter,
                            .barrierColor = {},
                            .tapOutsideCloses = a.tapOutsideCloses,
                            .color = {},
                            .height = std::max(a.height, needed),
                            .margin = {},
                            .padding = {},
                            .radius = 10,
                            .width = kAlertWidth});
}

// Shows a banner at the top of the window. For a failure the task ends as soon as the banner is
// up; otherwise it ends after durationMs, when it closes the banner. t is last read as the wait
// begins, so it has to live until then but not through the wait.
QCoro::Task<> WidgetFeedback::showAlertToast(const AlertToast& t) {
    if (!dialogs_ || !window_) co_return;
    const bool failed = t.type == ToastType::FAILED;
    const QColor fill = failed ? withOpacity(AppColors::dangerRed(), 0.3) : AppColors::confirmGreen();
    // A width given as a share of the window follows it when it changes size,
    // so the toast and its close icon stay whole at every width.
    std::function<QSize(QSize)> sizeFor;
    // Both shares answer -1 for the height, so alert keeps t.height while the width follows. In a
    // window 1024 wide kFullWidth gives 994, which is the window less the margin of 15 on each
    // side, and another negative width gives 984. A width of 0 or more that is not kFullWidth
    // leaves sizeFor empty, and the banner then keeps that width.
    if (t.width == AlertToast::kFullWidth) // the whole width inside the margins
        sizeFor = [](QSize w) { return QSize(w.width() - 30, -1); };
    else if (t.width < 0)
        sizeFor = [](QSize w) { return QSize(w.width() - 40, -1); };
    const int width = sizeFor ? sizeFor(window_->size()).width() : t.width;
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("AlertToast"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    auto* bell = new QLabel(content);
    bell->setFixedSize(24, 24);
    bell->setPixmap(AppIcons::asset(AppIcons::kNotificationAsset, QSize(24, 24), AppColors::white()));
    row->addWidget(bell, 0, Qt::AlignVCenter);
    row->addWidget(new BodyTextWithPadding({.text = t.text, .padding = Spacing::hv(10, 5), .color = AppColors::white(), .maxLine = 5, .fontSize = 16},
                                           content),
                   1, Qt::AlignVCenter);
    // A failure stays until it is dismissed. A PC has no back key to hand,
    // so the toast carries its own close icon: nothing can lock the till.
    auto pageHolder = std::make_shared<QPointer<QWidget>>();
    if (failed) {
        QPointer<DialogHost> host(dialogs_);
        auto* close = new TapPicture(AppIcons::icon(AppIcons::kCloseRounded, 24, AppColors::white()),
                                     [host, pageHolder] {
                                         if (host && *pageHolder) host->close(*pageHolder);
                                     },
                                     content);
        close->setObjectName(QStringLiteral("alertToastClose"));
        close->setFixedSize(24, 24);
        row->addWidget(close, 0, Qt::AlignVCenter);
    }
    // Held weakly because a tap beside the banner may close and destroy it while the coroutine
    // below is still waiting.
    QPointer<QWidget> page = alert(content, {.alignment = Qt::AlignTop | Qt::AlignHCenter,
                                             .barrierColor = {},
                                             .tapOutsideCloses = !failed,
                                             .color = fill,
                                             .height = t.height,
                                             .margin = Spacing::all(15),
                                             .padding = {},
                                             .radius = 10,
                                             .width = width,
                                             .sizeFor = sizeFor});
    *pageHolder = page;
    // A failure stays until the back action or its close icon closes it.
    if (failed || !page) co_return;
    // Taken before the wait so that the code after it uses only the coroutine's own variables, not
    // the members of this object, which may be gone by then.
    QPointer<DialogHost> host(dialogs_);
    co_await SleepAtLeast{std::chrono::milliseconds(t.durationMs)};
    // Only this toast, and only when the cashier has not closed it already.
    if (host && page) host->close(page);
}

// Shows a plain bar near the bottom edge. Its duration is set by the snack constants, while the
// task's own wait is fixed, so the task ending says nothing about the bar having gone.
QCoro::Task<> WidgetFeedback::showToast(const QString& text) {
    if (toasts_ && window_) {
        auto* bar = new BoxView();
        bar->setObjectName(QStringLiteral("SnackBar"));
        bar->setFill(AppColors::lightPanel());
        bar->setRadius(15);
        bar->setPadding(Spacing::all(20));
        bar->bodyLayout()->addWidget(plainText(text, 14, 300, AppColors::black(), 0, bar->body()), 1);
        ToastHost::Options options;
        options.placement = ToastHost::Placement::BottomCenter;
        options.offset = 30;
        // Leaves 30 free on each side: a window 1300 wide gets a bar of 1240. The width is taken
        // once and does not follow the window.
        options.width = window_->width() - 60;
        options.durationMs = kSnackAnimationMs + kSnackShowMs;
        options.animationMs = kSnackAnimationMs;
        options.easing = QEasingCurve::OutCirc;
        toasts_->show(bar, options);
    }
    // Outside the condition, so whoever awaits this waits the same time when there is no host or
    // window to show the text on.
    co_await SleepAtLeast{std::chrono::microseconds(800005)};
}

// Names no page, unlike the closeThis callbacks, which close their own dialog even when another
// one has been opened over it.
void WidgetFeedback::closeDialog() {
    if (dialogs_) dialogs_->closeTop();
}

bool WidgetFeedback::isDialogOpen() const { return dialogs_ && dialogs_->isOpen(); }

// A given width wins and is not limited here. Otherwise the width is a share of the window, cut to
// a whole number: 1600 gives 1040, 1366 gives 819, and a mobile window of 400 gives 360. Exactly
// 1500 still takes the smaller share and gives 900.
int WidgetFeedback::gradientAlertWidth(std::optional<int> width, QSize window, bool isMobile) {
    if (width) return *width;
    const double share = isMobile ? 0.9 : (window.width() > 1500 ? 0.65 : 0.6);
    return int(window.width() * share);
}

// Such a popup may be raised over any page and stay while the cashier makes
// the window narrow or wide: a share of the window follows it, a width given
// keeps at most the window's width, so the close icon is never cut off.
std::function<QSize(QSize)> WidgetFeedback::gradientAlertSize(std::optional<int> width) {
    return [width](QSize window) {
        // Whether the size counts as mobile is asked again for each window size, so the share
        // changes when the window crosses that limit while the popup is open.
        const int share = gradientAlertWidth(width, window, CommonController::isMobileSize(window));
        // A given width of 900 becomes 800 in a window 800 wide. The -1 tells alert to keep the
        // popup's height.
        return QSize(std::min(share, window.width()), -1);
    };
}

// Wraps content in a frame with a title bar and a close icon, then shows it through alert. A null
// content is allowed and leaves the box empty. The content belongs to the dialog from here on, or
// is deleted when there is nothing to show it on, so the caller may only use it while the returned
// page lives.
QWidget* WidgetFeedback::topGradientAlert(QWidget* content, const QString& title, int height, const GradientAlert& o) {
    if (!dialogs_ || !window_) {
        delete content;
        return nullptr;
    }
    const bool mobile = appIsMobile();
    auto page = std::make_shared<QPointer<QWidget>>();
    QPointer<DialogHost> host(dialogs_);
    auto closeThis = [host, page] {
        if (host && *page) host->close(*page);
    };
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("GradientAlert"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new GradientBar(frame);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(70);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    // The icon is handed over with the options: when shown it becomes the bar's child, and when
    // isIcon is off it is deleted here, so the caller must not use it afterwards.
    if (o.isIcon && o.leadingIcon) {
        const int size = mobile ? 35 : 50;
        o.leadingIcon->setParent(bar);
        o.leadingIcon->setFixedSize(size, size);
        row->addSpacing(15);
        row->addWidget(o.leadingIcon);
        row->addSpacing(15);
    } else if (o.leadingIcon) {
        delete o.leadingIcon;
    }
    row->addStretch();
    // The title's size is worked out from the window as the popup opens and captured by value, so
    // it stays the same when the popup's width later follows the window.
    auto* titleView = plainText(title, gradientTitleSize(window_->size()), 400, AppColors::white(), 1, bar);
    titleView->setObjectName(QStringLiteral("gradientTitle"));
    row->addWidget(titleView);
    row->addStretch();
    row->addSpacing(15);
    // An onCloseClick replaces the closing, so such a callback has to close the popup itself if it
    // should go away.
    auto* close = new TapPicture(AppIcons::asset(AppIcons::kCloseAsset, QSize(45, 44)),
                                 o.onCloseClick ? o.onCloseClick : std::function<void()>(closeThis), bar);
    close->setObjectName(QStringLiteral("gradientClose"));
    close->setFixedSize(45, 44);
    close->setScaledContents(true);
    row->addWidget(close);
    row->addSpacing(15);
    column->addWidget(bar);
    auto* holder = new QWidget(frame);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(o.padding.margins());
    auto* box = new QWidget(holder);
    // Of the 100 taken off, the title bar uses 70 and 30 are left for the padding around the box.
    // A height of 500 gives a box of 400, and one below 100 gives 0 rather than a negative height.
    box->setFixedHeight(std::max(0, height - 100));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    if (content) {
        content->setParent(box);
        boxLayout->addWidget(content);
    }
    holderLayout->addWidget(box);
    column->addWidget(holder);
    column->addStretch();
    *page = alert(frame, {.alignment = Qt::AlignCenter,
                          .barrierColor = {},
                          .tapOutsideCloses = o.tapOutsideCloses,
                          .color = withOpacity(AppColors::muted(), 0.4),
                          .height = height,
                          .margin = {},
                          .padding = {},
                          .radius = 20,
                          .width = gradientAlertWidth(o.width, window_->size(), mobile),
                          .sizeFor = gradientAlertSize(o.width)});
    // Null when alert could not open the page, in which case frame and everything placed in it
    // have been deleted.
    return *page;
}

// Keeps the ownership rule of the method it forwards to: content is taken over even when there is
// no WidgetFeedback, so a caller never has to delete it after a null result.
QWidget* alert(QWidget* content, const AlertFrame& frame) {
    if (auto* f = WidgetFeedback::current()) return f->alert(content, frame);
    delete content;
    return nullptr;
}

QWidget* topGradientAlert(QWidget* content, const QString& title, int height, const WidgetFeedback::GradientAlert& options) {
    if (auto* f = WidgetFeedback::current()) return f->topGradientAlert(content, title, height, options);
    delete content;
    return nullptr;
}

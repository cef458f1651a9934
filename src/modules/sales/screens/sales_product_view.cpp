/*
 * Shows the catalogue as a bar of group buttons between two arrows, with the chosen group's page
 * under it. A rebuild region runs build whenever "sales-products" is announced, and build picks
 * the error screen, the loader or the bar with its page from the controller's state. The bar is
 * made new each time, but the pages are costly and are kept in a stack owned by the view; build
 * moves that stack out of the old content and into the new. A group button changes the
 * controller's index and announces the same id, which leads back into build. Scanned codes go
 * straight to the controller.
 */
#include "modules/sales/screens/sales_product_view.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "common/screens/no_internet_screen.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/category.h"
#include "platform/barcode_listener.h"
#include "platform/registry.h"
#include "utils/theme_settings/app_theme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace {

// An arrow of the group bar: a pointing glyph, mirrored in a right-to-left layout.
BoxView* arrowButton(const char* objectName, const QString& glyph, int width, std::function<void()> onTap,
                     QWidget* parent) {
    auto* box = new BoxView(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setBoxSize(width, SalesProductView::kBarHeight);
    box->setFill(QColor(Qt::transparent));
    box->setShadows({});
    QBoxLayout* layout = box->bodyLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new IconView(glyph, 20, AppTheme::instance().current().icon, box->body()), 0,
                      Qt::AlignCenter);
    box->setOnTap(std::move(onTap));
    return box;
}

// Binds the controller's scroll of the group strip to the strip's scroll
// bar. A strip that is gone leaves an animator that does nothing, until the
// next strip binds itself.
void bindStrip(QPointer<SalesController> sales, QScrollArea* area) {
    QScrollBar* bar = area->horizontalScrollBar();
    // The area is the context of both connections and owns the bar, so the plain bar pointer held
    // here is not used after the bar is gone.
    auto report = [sales, bar] {
        if (sales) sales->categoryStripScroll.setExtents(bar->minimum(), bar->maximum(), bar->pageStep());
    };
    QObject::connect(bar, &QScrollBar::rangeChanged, area, report);
    QObject::connect(bar, &QScrollBar::valueChanged, area, [sales](int v) {
        if (sales) sales->categoryStripScroll.setPosition(v);
    });
    QPointer<QScrollBar> guard(bar);
    sales->categoryStripScroll.animator = [guard](double target, std::chrono::milliseconds duration,
                                                  const QEasingCurve& curve) {
        if (!guard) return;
        // The bar is the animation's parent, so a rebuild in the middle of a scroll ends the
        // animation together with the strip; otherwise it deletes itself when it stops.
        auto* animation = new QVariantAnimation(guard);
        animation->setStartValue(guard->value());
        animation->setEndValue(int(target));
        animation->setDuration(int(duration.count()));
        animation->setEasingCurve(curve);
        QObject::connect(animation, &QVariantAnimation::valueChanged, guard,
                         [guard](const QVariant& v) { guard->setValue(v.toInt()); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    };
    // The signal tells only of later changes, so the range the bar has now is reported once by
    // hand.
    report();
    bar->setValue(int(sales->categoryStripScroll.position()));
}

} // namespace

SalesProductView::SalesProductView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesProductView"));
    SalesController::registerFactory();
    viewWidth_ = viewWidthFor(ViewMetrics::windowSize());
    setFocusPolicy(Qt::ClickFocus);

    // The stack is made before the region, whose builder uses it, and belongs to the view and not
    // to any content, so that the pages outlive a rebuild.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("categoryPages"));
    pages_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SalesController* sales = registered<SalesController>();
    region_ = new RebuildRegion(
        sales, {QStringLiteral("sales-products")}, [this] { return build(); }, this);
    layout->addWidget(region_);

    QPointer<SalesController> controller(sales);
    // The listener may outlive the controller, so the pointer is guarded; an empty code starts no
    // search.
    scanner_ = new BarcodeKeyboardListener(this, [controller](const QString& code) {
        if (controller && !code.isEmpty())
            sales_reply::detach(controller->findItemWithScanerDeviceRestuarant(code), "a scanned code");
    });
}

SalesProductView::~SalesProductView() = default;

// A square window counts as tall here. An upright 800 by 1280 gives 790, a wide 1366 by 768 gives
// 819, the fraction being cut off.
int SalesProductView::viewWidthFor(QSize window) {
    return window.height() >= window.width() ? window.width() - 10 : int(window.width() * 0.6);
}

// Null while the loader or the error screen is up, since the stack is hidden then even though it
// still has a current page; null as well while the whole view is not visible.
Category* SalesProductView::currentPage() const {
    return pages_ && pages_->isVisible() ? qobject_cast<Category*>(pages_->currentWidget()) : nullptr;
}

void SalesProductView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

QWidget* SalesProductView::build() {
    // The kept pages leave the content that is going.
    pages_->hide();
    // Qt deletes children with their parent, so a stack left in the old content would be destroyed
    // with it. This has to stay ahead of every return below, because each of them replaces that
    // content.
    pages_->setParent(this);
    SalesController* sales = registered<SalesController>();
    if (!sales) return new QWidget();
    QPointer<SalesController> controller(sales);
    // The error is tested before the loading flag and the empty list, so a failed load shows its
    // message and a way to try again instead of an endless loader.
    if (sales->productListResponse.isError) {
        auto* screen = new NoInternetScreen(
            [controller] {
                if (controller) sales_reply::detach(controller->fetchProductItems(), "the catalogue load");
            },
            sales->productListResponse.message);
        screen->setObjectName(QStringLiteral("catalogueError"));
        return screen;
    }
    const bool empty = !sales->productListResponse.data || sales->productListResponse.data->isEmpty();
    // A reload with the old catalogue still present shows the loader too, but keeps the hidden
    // pages, so that groups whose entries do not change need no new page.
    if (sales->productsLoading || empty) {
        // The pages of a catalogue that is gone go with it now: kept hidden,
        // they held its memory until the next catalogue was shown, and their
        // freeing then delayed that catalogue's page.
        if (empty) syncPages();
        auto* loader = new LodingScreen(15);
        loader->setObjectName(QStringLiteral("catalogueLoader"));
        return loader;
    }

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildBar());
    // The pages are brought up to date while the stack is still hidden, so no page of the old
    // entries is seen in the new content.
    syncPages();
    pages_->setParent(content);
    const QSize window = ViewMetrics::windowSize();
    // 260 of the window's height is left to what stands around the page: 768 gives 508, and a
    // window lower than 260 gives 0, never a negative size.
    pages_->setFixedSize(viewWidth_, std::max(0, window.height() - 260));
    column->addWidget(pages_);
    column->addStretch();
    // Needed after every move: Qt hides a widget when its parent changes, and build has hidden the
    // stack itself as well.
    pages_->show();
    return content;
}

QWidget* SalesProductView::buildBar() {
    SalesController* sales = registered<SalesController>();
    const QSize window = ViewMetrics::windowSize();
    const bool portrait = window.height() >= window.width();
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("groupBar"));
    bar->setFixedSize(viewWidth_, kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QPointer<SalesController> controller(sales);
    // An upright window 400 wide has a bar of 390 and a strip of 350, so each arrow gets 20. A
    // wide one of 1366 has 819 and 719, which leaves 50 for each arrow, cut to kArrowWidth if that
    // is less.
    const int stripWidth = portrait ? window.width() - 50 : viewWidth_ - 100;
    // The arrows share what the strip leaves of the bar, so that neither is
    // cut at the window's edge (on a phone the strip leaves 40 of it).
    const int arrowWidth = std::clamp((viewWidth_ - stripWidth) / 2, 0, kArrowWidth);
    // In a right-to-left layout the bar starts at the right: the back arrow
    // stands there and points that way.
    row->addWidget(arrowButton(
        "groupsBack", QStringLiteral("chevron_left"), arrowWidth,
        [controller] {
            if (controller) controller->scrollList(false);
        },
        bar));
    auto* strip = new QScrollArea(bar);
    strip->setObjectName(QStringLiteral("groupStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedSize(stripWidth, kBarHeight);
    strip->setAutoFillBackground(false);
    auto* buttons = new QWidget();
    buttons->setAutoFillBackground(false);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    for (int i = 0; i < sales->categoryTabs.size(); ++i) {
        const bool selected = i == sales->selectedCategoryIndex;
        auto* button = new SecondaryButton(
            {.height = kButtonHeight,
             .radius = 8,
             .text = sales->categoryTabs[i].text(),
             .padding = Spacing::h(14),
             .margin = Spacing::hv(8, 7),
             .color = selected ? std::optional<QColor>(AppColors::mainBlue()) : std::nullopt,
             .textColor = selected ? std::optional<QColor>(AppColors::white()) : std::nullopt,
             .onClick =
                 [controller, i] {
                     if (!controller) return;
                     // The index is set before the update, because the rebuild reads it both to
                     // colour the buttons and to choose the page.
                     controller->selectedCategoryIndex = i;
                     controller->changeTabview(i);
                     controller->update({QStringLiteral("sales-products")});
                 }},
            buttons);
        button->setObjectName(QStringLiteral("groupButton%1").arg(i));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setProperty("selected", selected);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();
    strip->setWidget(buttons);
    bindStrip(controller, strip);
    row->addWidget(strip, 1);
    row->addWidget(arrowButton(
        "groupsForward", QStringLiteral("chevron_right"), arrowWidth,
        [controller] {
            if (controller) controller->scrollList(true);
        },
        bar));
    return bar;
}

// Matches the kept pages with the controller's groups and makes the chosen page current. The
// controller must be registered, which build has checked before it calls this. Pages are held by
// guarded pointers, and deleting one also takes it out of the stack.
void SalesProductView::syncPages() {
    SalesController* sales = registered<SalesController>();
    const QList<CatalogueEntries>& source = sales->categoryPages;
    if (pageSources_.size() != source.size()) {
        // The pages past the new end go; the others stay while their entries
        // do (the first group's page, shown before the rest had come).
        for (qsizetype i = source.size(); i < pageWidgets_.size(); ++i) delete pageWidgets_[i].data();
        pageSources_.resize(source.size());
        pageWidgets_.resize(source.size());
    }
    for (qsizetype i = 0; i < source.size(); ++i) {
        // A page whose entries the controller replaced is made again.
        if (pageWidgets_[i] && !pageSources_[i].isSharedWith(source[i])) {
            delete pageWidgets_[i].data();
            pageWidgets_[i] = nullptr;
        }
        // The kept copy shares its buffer with the controller's list, so the test above compares
        // identity and not the entries one by one. Because the copy is held, a later write by the
        // controller detaches its list and the page counts as replaced; the old buffer also cannot
        // be freed and its address taken by new entries.
        pageSources_[i] = source[i];
    }
    // Must come before the clamp, whose upper bound would be -1 for an empty list.
    if (source.isEmpty()) return;
    // An index left from a longer catalogue falls back to the last group: 5 with three groups
    // becomes 2.
    const int index = std::clamp(sales->selectedCategoryIndex, 0, int(source.size()) - 1);
    // Only the chosen group's page is made; the others wait until they are first chosen, which
    // keeps the first showing of a large catalogue short.
    if (!pageWidgets_[index]) {
        auto* page = new Category(source[index], index);
        // The offline copy of a catalogue just loaded waits for its page.
        page->holdUntilDrawn(sales->holdOfflineCopy());
        pageWidgets_[index] = page;
        pages_->addWidget(page);
    }
    pages_->setCurrentWidget(pageWidgets_[index]);
}

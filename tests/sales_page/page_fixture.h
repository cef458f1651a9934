#pragma once

// The desktop sales page of a signed-in restaurant cashier against the
// backend double: an open day, the home controller, a window with the
// widget feedback (so the page's dialogs open) that records its toasts, and
// the catalogue's pictures served by the backend.

#include "support/test_support.h"
#include "support/sales_till_fixture.h"

#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/services/installation_settings.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>
#include <ostream>

// One printer of texts per program, whichever fixture comes first.
#ifndef TILL_TEST_QSTRING_PRINTTO
#define TILL_TEST_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
#endif

// The widget feedback of the page's window; its toasts are recorded as
// "title / text" (failed) or the text (snack bar) instead of being shown.
class PageFeedback : public WidgetFeedback {
public:
    using WidgetFeedback::WidgetFeedback;
    void showOKtoast(const OkToast& toast) override {
        if (toast.type == ToastType::FAILED)
            failed << toast.title + " / " + toast.text;
        else
            succeeded << toast.text;
    }
    QCoro::Task<> showToast(const QString& text) override {
        snacks << text;
        co_return;
    }
    QStringList failed, succeeded, snacks;
};

// Counts the self-order loads the page asks for.
class CountingSelfOrders : public SelfOrderController {
public:
    int loads = 0;
    QCoro::Task<> getSelfOrdersList() override {
        ++loads;
        co_return;
    }
};

class SalesPageTest : public SalesTillTest<SalesController> {
protected:
    void beforeSales() override {
        auto& registry = Registry::instance();
        home = registry.put<HomeController>(new HomeController());
        terminal = registry.put<TerminalController>(new TerminalController());
        CurrentShift shift;
        shift.posShiftManagementId = QStringLiteral("SH-1");
        shift.openingUser = QStringLiteral("501");
        terminal->currentShift = shift;
        terminal->terminalId = QStringLiteral("1");
        runTask(terminal->updateLocalDataTerminal());
        auth->useItems = QStringLiteral("C");
        auth->permissionCodes = {368, 728, 729, 730, 731};
        common->isMobile = false;
        common->firstViewSize = [] { return QSize(1366, 768); };
    }

    void SetUp() override {
        SalesTillTest::SetUp();
        if (HasFatalFailure()) return;
        // The catalogue's pictures and the default one come from the backend.
        InstallationSettings::instance().defaultPictureUrl = backend->baseUrl() + "images/qrcode.png";
        for (auto& group : backend->state()["sales_masters"]["groups"])
            for (auto& item : group["itemList"])
                for (auto& image : item["itemImages"])
                    image["imgUrl"] = (backend->baseUrl() + "images/items/coffee.png").toStdString();
        window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
        dialogs = new DialogHost(window.get());
        pageFeedback = std::make_unique<PageFeedback>(window.get(), toasts, dialogs);
        Feedback::setInstance(pageFeedback.get());
        useLanguage(QStringLiteral("en_EN"));
    }

    void TearDown() override {
        window.reset();
        flush();
        ViewMetrics::setWindowSizeOverride(QSize());
        QApplication::setLayoutDirection(Qt::LeftToRight);
        SalesTillTest::TearDown();
        pageFeedback.reset();
    }

    static void useLanguage(const QString& locale) {
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(locale.startsWith(QStringLiteral("ar")) ? Qt::RightToLeft
                                                                                 : Qt::LeftToRight);
    }

    // The catalogue view on its first group, made in locale's language (a
    // template, so that only the tests that show it need its header).
    template <typename CatalogueView> CatalogueView* showFirstGroupIn(const QString& locale) {
        useLanguage(locale);
        sales->selectedCategoryIndex = 0;
        sales->changeTabview(0);
        return show<CatalogueView>();
    }
    // Shows a view made now in a window of size (views read the window's size when made).
    template <typename W> W* show(QSize size = QSize(1366, 768)) {
        ViewMetrics::setWindowSizeOverride(size);
        window->resize(size);
        auto* view = new W();
        window->layout()->addWidget(view);
        window->show();
        flush();
        return view;
    }
    // Removes the shown views.
    void clearWindow() {
        dialogs->closeTop();
        while (QLayoutItem* item = window->layout()->takeAt(0)) {
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
        flush();
    }

    // Lets rebuilt regions go: what they replaced is deleted later.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The grouped catalogue, loaded as the page's first build asks for it.
    void loadCatalogue() {
        runTask(sales->fetchProductItems());
        ASSERT_FALSE(sales->productListResponse.isError) << sales->productListResponse.message.toStdString();
        ASSERT_FALSE(sales->categoryPages.isEmpty());
    }

    // Taps a widget found by object name under root.
    template <typename W = QWidget> void tap(QWidget* root, const QString& name) {
        flush();
        W* w = shownChild<W>(root, name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }

    // The shown widget of that name under root (a rebuilt region's old
    // content may wait to be deleted beside it).
    template <typename W = QWidget> W* shownChild(QWidget* root, const QString& name) const {
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(window.get())) return w;
        return nullptr;
    }

    QList<TestBackend::Json> bodies(const QString& path) const {
        QList<TestBackend::Json> out;
        for (const auto& r : backend->requestsTo(path))
            out << r.json();
        return out;
    }

    // The texts of the shown text views under root, in layout order of creation.
    static QStringList texts(QWidget* root) {
        QStringList out;
        for (TextView* t : root->findChildren<TextView*>())
            if (t->isVisibleTo(root)) out << t->text();
        return out;
    }

    void saveGallery(const QString& name) {
        flush();
        EXPECT_TRUE(window->grab().save(galleryDir() + "/" + name + ".png"));
    }

    static QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }

    HomeController* home = nullptr;
    TerminalController* terminal = nullptr;
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<PageFeedback> pageFeedback;
};

#pragma once

// The payment screens over a saved order against the backend double, in the
// language of the test's parameter, with helpers that find and tap what a
// cashier sees.

#include "support/test_support.h"
#include "payment/payment_fixture.h"

#include "common/components/common_button.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "modules/payment/components/payment_currency_view.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "utils/number_text.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace screens_test {

inline QString t(const char* key) {
    return trKey(QString::fromLatin1(key));
}

// The visible child of that name, or null.
template <typename T = QWidget> T* shown(const QWidget& root, const QString& name) {
    for (T* w : root.findChildren<T*>(name))
        if (w->isVisibleTo(root.window()) && w->isVisible()) return w;
    return nullptr;
}

inline void tap(QWidget* w) {
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QApplication::processEvents();
}

inline QString textOf(const QWidget& root, const char* name) {
    auto* view = shown<TextView>(root, QString::fromLatin1(name));
    return view ? view->text() : QStringLiteral("<none>");
}

inline CurrencyListResponseModal note(double value) {
    CurrencyListResponseModal m;
    m.currencyType = QStringLiteral("N");
    m.noteValue = value;
    m.currencyColor = QStringLiteral("#");
    return m;
}

inline void saveGallery(QWidget& view, const QString& name) {
    EXPECT_TRUE(view.grab().save(galleryDir() + "/" + name + ".png"));
}

// Relative luminance and contrast ratio of two colours, as readability
// guidelines measure them.
inline double luminance(const QColor& c) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
inline double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How readable a widget's text is as the window paints it: the colour most of
// its area shows is its background, the pixel that stands out most from that
// is the core of its letters.
inline double paintedContrast(QWidget& window, QWidget* widget) {
    const QImage shot = window.grab(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() <= most) continue;
        most = it.value();
        background = it.key();
    }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(QColor(it.key()), QColor(background)));
    return best;
}

} // namespace screens_test

class PaymentScreenTest : public PaymentTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        PaymentTest::SetUp();
        if (HasFatalFailure()) return;
        english = QString::fromLatin1(GetParam()) == QLatin1String("en_EN");
        Translator::instance().setLocale(QString::fromLatin1(GetParam()));
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        ViewMetrics::setWindowSizeOverride(QSize(1280, 800));
        terminal = registered<TerminalController>();
        ASSERT_TRUE(terminal);
    }
    void TearDown() override {
        view.reset();
        ViewMetrics::setWindowSizeOverride(QSize());
        QApplication::setLayoutDirection(Qt::LeftToRight);
        PaymentTest::TearDown();
    }
    // Opens the order, gives the cash tile notes of 50 and 10 and shows the screen.
    template <typename Screen> void showScreen(QSize size = {1000, 720}) {
        openOrder();
        if (HasFatalFailure()) return;
        // The session's language controller took its stored language meanwhile.
        Translator::instance().setLocale(QString::fromLatin1(GetParam()));
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        payment->currencyResponse.data = QList<CurrencyListResponseModal>{screens_test::note(50), screens_test::note(10)};
        payment->paymentRequest.amountToBeCollected = 0.0;
        view = std::make_unique<Screen>();
        view->resize(size);
        view->show();
        QApplication::processEvents();
    }
    QString lang() const { return english ? "en" : "ar"; }
    QWidget* kind(const char* key) { return screens_test::shown(*view, QStringLiteral("kind_") + key); }
    bool payShown() { return screens_test::shown(*view, "makePaymentButton") != nullptr; }
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
        return out;
    }

    bool english = false;
    TerminalController* terminal = nullptr;
    std::unique_ptr<QWidget> view;
};
